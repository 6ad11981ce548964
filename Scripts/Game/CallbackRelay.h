#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace TouchGame
{
// Relays the kit's click on its object to one callback (nothing when none is set).
class CallbackRelay : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(CallbackRelay, OrvelEngine::MonoBehaviour);

public:
    using Callback = calvex::Delegate<void()>;

    calvex::Ref<calvex::DelegateList> callback;

    void SetCallback(const Callback& relayed) { callback = relayed.List(); }
    void OnClick();
};
} // namespace TouchGame

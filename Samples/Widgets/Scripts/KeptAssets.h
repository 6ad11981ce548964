#pragma once

#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace Widgets
{
// Keeps the shared assets the later scenes use loaded across scene changes:
// its object survives every load and holds them, so the unused-asset sweep
// after a scene change (which takes a swept asset out of its file for good)
// never sweeps them and the later scenes' references find them.
class KeptAssets : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(KeptAssets, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::List<calvex::Ref<OrvelEngine::Object>>> assets;

    void Awake();
};
} // namespace Widgets

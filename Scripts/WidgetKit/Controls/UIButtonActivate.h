#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Activates (or, with activeState false, deactivates) a target object when
// its own object is clicked; no target does nothing.
class UIButtonActivate : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIButtonActivate, OrvelEngine::MonoBehaviour);

    calvex::Ref<OrvelEngine::GameObject> target;
    bool activeState;

    void Ctor();
    void OnClick();
};
} // namespace WidgetKit

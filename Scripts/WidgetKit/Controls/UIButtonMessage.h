#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>

namespace WidgetKit
{
// Sends a named engine message (no receiver required, the sender's object as
// argument) to a target, or to it and its active descendants, on one chosen
// interaction: click, hover entering or leaving, press, release or double
// click. The target is the own object when none is set.
class UIButtonMessage : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIButtonMessage, OrvelEngine::MonoBehaviour);

    enum class MessageTrigger : int32_t
    {
        Click = 0,
        HoverEnter = 1,
        HoverExit = 2,
        Press = 3,
        Release = 4,
        DoubleClick = 5,
    };

    calvex::Ref<OrvelEngine::GameObject> target;
    calvex::Ref<calvex::String> messageName;
    MessageTrigger trigger;
    bool includeChildren;
    bool started;

    void Start();
    void OnEnable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool isSelected);
    void OnClick();
    void OnDoubleClick();

private:
    void Send();
};
} // namespace WidgetKit

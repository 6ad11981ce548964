#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"

namespace WidgetKit
{
// Scales a target transform (the own one when none is set) component-wise by
// hoverOffset while hovered and by pressedOffset while pressed, each change an
// ease-in-out tween of `duration` seconds from where the target is. The
// start value is taken once, at start or at the first hover or press before
// it; disabling snaps the target back to it.
class UIButtonScale : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIButtonScale, OrvelEngine::MonoBehaviour);

    using Vector3 = OrvelEngine::Vector3;

    calvex::Ref<OrvelEngine::Transform> target;
    Vector3 hoverOffset;
    Vector3 pressedOffset;
    float duration;
    Vector3 startValue;
    bool started;

    void Ctor();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnPress(bool isPressed);
    void OnHover(bool isOver);
    void OnSelect(bool isSelected);

private:
    void TweenTo(Vector3 offset);
};
} // namespace WidgetKit

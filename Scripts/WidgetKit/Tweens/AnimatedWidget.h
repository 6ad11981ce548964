#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

namespace WidgetKit
{
// Copies width and height, which an animation clip animates, into the
// object's widget (the nearest whole units, halves to even) on enable and
// after every frame's animation.
class AnimatedWidget : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(AnimatedWidget, OrvelEngine::MonoBehaviour);

    float width;
    float height;
    calvex::Ref<UIWidget> widget;

    void Ctor();
    void OnEnable();
    void LateUpdate();
};
} // namespace WidgetKit

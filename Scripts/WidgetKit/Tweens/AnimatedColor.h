#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

namespace WidgetKit
{
// Copies color, which an animation clip animates, into the object's widget
// on enable and after every frame's animation.
class AnimatedColor : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(AnimatedColor, OrvelEngine::MonoBehaviour);

    OrvelEngine::Color color;
    calvex::Ref<UIWidget> widget;

    void Ctor();
    void OnEnable();
    void LateUpdate();
};
} // namespace WidgetKit

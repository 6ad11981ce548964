#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

namespace WidgetKit
{
// Copies alpha, which an animation clip animates, into the object's widget
// and panel (each when present) on enable and after every frame's animation.
class AnimatedAlpha : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(AnimatedAlpha, OrvelEngine::MonoBehaviour);

    float alpha;
    calvex::Ref<UIWidget> widget;
    calvex::Ref<UIPanel> panel;

    void Ctor();
    void OnEnable();
    void LateUpdate();
};
} // namespace WidgetKit

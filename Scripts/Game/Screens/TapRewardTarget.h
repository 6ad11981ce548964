#pragma once

#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UITweener;
class UIWidget;
} // namespace WidgetKit

namespace TouchGame
{
class MainGameController;

// The main screen's one-shot tap target. Arm (wired in the scene) shows the marker and stops the idle
// tween; the next tap earns one coin with the character's reaction, bounces the widget to 300 and back,
// plays the tap sound and disarms; when the bounce ends the marker hides and the idle tween starts over.
// The target disarms before anything that may fail, so a broken scene never pays twice for one arming.
class TapRewardTarget : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TapRewardTarget, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::UITweener> idleTween;
    calvex::Ref<MainGameController> controller;
    calvex::Ref<OrvelEngine::AudioClip> tapClip;
    calvex::Ref<WidgetKit::UIWidget> widget;
    int32_t restWidth;
    calvex::Ref<OrvelEngine::Component> marker;
    calvex::Ref<OrvelEngine::AnimationCurve> bounceCurve;
    bool armed;

    void Start();
    void Arm();
    void OnClick();
    void Restore();
};
} // namespace TouchGame

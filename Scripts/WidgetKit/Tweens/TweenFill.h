#pragma once

#include "Scripts/WidgetKit/Core/UISpriteBase.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
// Changes the fill amount of the object's image widget (found once), which
// keeps it in 0..1. Without one the value reads 1 and writes go nowhere.
class TweenFill : public UITweener
{
    CALVEX_CLASS(TweenFill, UITweener);

    float from;
    float to;
    bool lookedUp;
    Ref<UISpriteBase> sprite;

    void Ctor();

    float get_value();
    void set_value(float value);

    void UpdateValue(float value, bool finished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }

    // From the current fill amount to the amount over the duration.
    static Ref<TweenFill> Begin(const Ref<OrvelEngine::GameObject>& object, float duration, float amount);

private:
    Ref<UISpriteBase> Sprite();
};
} // namespace WidgetKit

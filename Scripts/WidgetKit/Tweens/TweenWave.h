#pragma once

#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
// Pulses the object's rect alpha (x) and widget width (y, truncated to whole
// units) together. The pair it reads is the one it captured at its first
// use, not the live one. A missing rect or widget leaves that half alone.
class TweenWave : public UITweener
{
    CALVEX_CLASS(TweenWave, UITweener);

    using Vector2 = OrvelEngine::Vector2;

    Vector2 from;
    Vector2 to;
    bool lookedUp;
    Ref<UIRectBase> rect;
    Ref<UIWidget> widget;
    Vector2 captured;

    void Ctor();

    Vector2 get_value();
    void set_value(Vector2 value);

    void UpdateValue(float value, bool finished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }

    // From the captured pair (or from) to the pair over the duration.
    static Ref<TweenWave> Begin(const Ref<OrvelEngine::GameObject>& object, float duration, Vector2 to);
    static Ref<TweenWave> Begin(const Ref<OrvelEngine::GameObject>& object, float duration, Vector2 from,
                                Vector2 to);

private:
    void LookUp();
};
} // namespace WidgetKit

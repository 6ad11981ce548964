#pragma once

#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
// Resizes the object's widget's width in whole units (the nearest, halves
// to even) through its width setter, so minimum sizes, anchors and aspect
// rules apply. Without a widget the value reads 0 and writes go nowhere.
class TweenWidth : public UITweener
{
    CALVEX_CLASS(TweenWidth, UITweener);

    int32_t from;
    int32_t to;
    Ref<UIWidget> widget;

    void Ctor();

    int32_t get_value();
    void set_value(int32_t value);

    void UpdateValue(float value, bool finished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }

    // From the widget's current width to the width over the duration.
    static Ref<TweenWidth> Begin(const Ref<UIWidget>& widget, float duration, int32_t width);
    // The same with the curve the eased factor passes through.
    static Ref<TweenWidth> Begin(const Ref<UIWidget>& widget, float duration, int32_t width,
                                 const Ref<OrvelEngine::AnimationCurve>& curve);

private:
    Ref<UIWidget> Widget();
};
} // namespace WidgetKit

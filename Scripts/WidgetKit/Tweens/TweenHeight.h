#pragma once

#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
// Resizes the object's widget's height in whole units (the nearest, halves
// to even) through its height setter, so minimum sizes, anchors and aspect
// rules apply. Without a widget the value reads 0 and writes go nowhere.
class TweenHeight : public UITweener
{
    CALVEX_CLASS(TweenHeight, UITweener);

    int32_t from;
    int32_t to;
    Ref<UIWidget> widget;

    void Ctor();

    int32_t get_value();
    void set_value(int32_t value);

    void UpdateValue(float value, bool finished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }

    // From the widget's current height to the height over the duration.
    static Ref<TweenHeight> Begin(const Ref<UIWidget>& widget, float duration, int32_t height);

private:
    Ref<UIWidget> Widget();
};
} // namespace WidgetKit

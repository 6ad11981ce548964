/*
 * Animates a widget's height in whole units, with UpdateValue blending in floating point and
 * rounding before set_value passes the height on.
 */
#include "Scripts/WidgetKit/Tweens/TweenHeight.h"

#include "Scripts/WidgetKit/Tweens/TweenMath.h"

using calvex::Ref;

namespace WidgetKit
{
void TweenHeight::Reflect(calvex::ClassBuilder<TweenHeight>& r)
{
    r.Field("from", &TweenHeight::from, calvex::FA::Public);
    r.Field("to", &TweenHeight::to, calvex::FA::Public);
    r.Field("widget", &TweenHeight::widget, calvex::FA::Private);
    r.Method(".ctor", &TweenHeight::Ctor);
    r.Method("get_value", &TweenHeight::get_value);
    r.Method("set_value", &TweenHeight::set_value);
    r.Method("Begin",
             static_cast<Ref<TweenHeight> (*)(const Ref<UIWidget>&, float, int32_t)>(&TweenHeight::Begin));
}

void TweenHeight::Ctor()
{
    from = 100;
    to = 100;
    UITweener::Ctor();
}

Ref<UIWidget> TweenHeight::Widget()
{
    // Searches again whenever the stored widget no longer exists, so a replacement on the same
    // object is picked up.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(widget.Get())))
        widget = GetComponent<UIWidget>();
    return widget;
}

int32_t TweenHeight::get_value()
{
    const Ref<UIWidget> target = Widget();
    return target.IsNull() ? 0 : target->GetHeight();
}

void TweenHeight::set_value(int32_t value)
{
    const Ref<UIWidget> target = Widget();
    if (!target.IsNull())
        target->SetHeight(value);
}

void TweenHeight::UpdateValue(float value, bool)
{
    // From 100 to 103, half way is 101.5 and becomes 102; from 100 to 105 it is 102.5 and also
    // becomes 102. Overshoot is kept.
    set_value(TweenMath::Nearest(TweenMath::Mix(static_cast<float>(from), static_cast<float>(to), value)));
}

Ref<TweenHeight> TweenHeight::Begin(const Ref<UIWidget>& widget, float duration, int32_t height)
{
    // The widget is used before any check, so it must not be null.
    const Ref<TweenHeight> tween = UITweener::Begin<TweenHeight>(widget->get_gameObject(), duration);
    if (tween.IsNull())
        return tween;
    tween->from = widget->GetHeight();
    tween->to = height;
    tween->FinishIfInstant(duration);
    return tween;
}
} // namespace WidgetKit

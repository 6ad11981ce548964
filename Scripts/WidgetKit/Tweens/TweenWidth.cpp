/*
 * Animates a widget's width in whole units. The base class's factor is mixed between the two ends
 * in floating point, rounded, and handed to the widget's own setter. Begin takes the widget itself
 * and puts the tween on that widget's object, so the later component search happens on the same
 * object.
 */
#include "Scripts/WidgetKit/Tweens/TweenWidth.h"

#include "Scripts/WidgetKit/Tweens/TweenMath.h"

using calvex::Ref;

namespace WidgetKit
{
void TweenWidth::Reflect(calvex::ClassBuilder<TweenWidth>& r)
{
    r.Field("from", &TweenWidth::from, calvex::FA::Public);
    r.Field("to", &TweenWidth::to, calvex::FA::Public);
    r.Field("widget", &TweenWidth::widget, calvex::FA::Private);
    r.Method(".ctor", &TweenWidth::Ctor);
    r.Method("get_value", &TweenWidth::get_value);
    r.Method("set_value", &TweenWidth::set_value);
    r.Method("Begin",
             static_cast<Ref<TweenWidth> (*)(const Ref<UIWidget>&, float, int32_t)>(&TweenWidth::Begin));
    r.Method("Begin",
             static_cast<Ref<TweenWidth> (*)(const Ref<UIWidget>&, float, int32_t,
                                             const Ref<OrvelEngine::AnimationCurve>&)>(&TweenWidth::Begin));
}

void TweenWidth::Ctor()
{
    from = 100;
    to = 100;
    UITweener::Ctor();
}

Ref<UIWidget> TweenWidth::Widget()
{
    // Searches again when nothing is cached or the cached widget has been destroyed.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(widget.Get())))
        widget = GetComponent<UIWidget>();
    return widget;
}

int32_t TweenWidth::get_value()
{
    const Ref<UIWidget> target = Widget();
    return target.IsNull() ? 0 : target->GetWidth();
}

void TweenWidth::set_value(int32_t value)
{
    const Ref<UIWidget> target = Widget();
    if (!target.IsNull())
        target->SetWidth(value);
}

void TweenWidth::UpdateValue(float value, bool)
{
    // Mixing in whole numbers would lose the steps between units. From 100 to 105, a factor of 0.5
    // gives 102.5, which rounds to 102.
    set_value(TweenMath::Nearest(TweenMath::Mix(static_cast<float>(from), static_cast<float>(to), value)));
}

Ref<TweenWidth> TweenWidth::Begin(const Ref<UIWidget>& widget, float duration, int32_t width)
{
    // The widget is used before any check, so it must not be null.
    const Ref<TweenWidth> tween = UITweener::Begin<TweenWidth>(widget->get_gameObject(), duration);
    if (tween.IsNull())
        return tween;
    // Read from the passed widget directly, with no component search.
    tween->from = widget->GetWidth();
    tween->to = width;
    tween->FinishIfInstant(duration);
    return tween;
}

Ref<TweenWidth> TweenWidth::Begin(const Ref<UIWidget>& widget, float duration, int32_t width,
                                  const Ref<OrvelEngine::AnimationCurve>& curve)
{
    const Ref<TweenWidth> tween = UITweener::Begin<TweenWidth>(widget->get_gameObject(), duration);
    if (tween.IsNull())
        return tween;
    tween->from = widget->GetWidth();
    tween->to = width;
    // Set before FinishIfInstant, whose sample also goes through the curve: one that returns 0.5
    // at 1 would leave the width halfway. A null curve leaves the eased factor as it is.
    tween->curve = curve;
    tween->FinishIfInstant(duration);
    return tween;
}
} // namespace WidgetKit

/*
 * Drives two values with one factor: a rect's alpha and a widget's width, carried together in a
 * two-part vector. The first read or write looks up both components and stores their values. Later
 * reads return that stored pair, while writes go to the components and leave it unchanged.
 */
#include "Scripts/WidgetKit/Tweens/TweenWave.h"

#include "Scripts/WidgetKit/Tweens/TweenMath.h"

using calvex::Ref;
using OrvelEngine::Vector2;

namespace WidgetKit
{
void TweenWave::Reflect(calvex::ClassBuilder<TweenWave>& r)
{
    r.Field("from", &TweenWave::from, calvex::FA::Public);
    r.Field("to", &TweenWave::to, calvex::FA::Public);
    r.Native(&TweenWave::lookedUp);
    r.Field("rect", &TweenWave::rect, calvex::FA::Private);
    r.Field("widget", &TweenWave::widget, calvex::FA::Private);
    r.Field("captured", &TweenWave::captured, calvex::FA::Private);
    r.Method(".ctor", &TweenWave::Ctor);
    r.Method("get_value", &TweenWave::get_value);
    r.Method("set_value", &TweenWave::set_value);
    r.Method("Begin",
             static_cast<Ref<TweenWave> (*)(const Ref<OrvelEngine::GameObject>&, float, Vector2, Vector2)>(
                 &TweenWave::Begin));
    r.Method("Begin", static_cast<Ref<TweenWave> (*)(const Ref<OrvelEngine::GameObject>&, float, Vector2)>(
                          &TweenWave::Begin));
}

void TweenWave::Ctor()
{
    from = Vector2{0, 0};
    to = Vector2{0, 0};
    captured = Vector2{0, 0};
    UITweener::Ctor();
}

void TweenWave::LookUp()
{
    // Set even if nothing is found, so the search is made once; a rect or widget added to the
    // object afterwards is not picked up.
    lookedUp = true;
    rect = GetComponent<UIRectBase>();
    widget = GetComponent<UIWidget>();
    // A missing half is stored as 0, which set_value then has nowhere to write.
    captured = Vector2{rect.IsNull() ? 0.0f : rect->GetAlpha(),
                       widget.IsNull() ? 0.0f : static_cast<float>(widget->GetWidth())};
}

Vector2 TweenWave::get_value()
{
    if (!lookedUp)
        LookUp();
    return captured;
}

void TweenWave::set_value(Vector2 value)
{
    // Looking up before the first write makes the stored pair hold the values from before the
    // tween touched them.
    if (!lookedUp)
        LookUp();
    if (!rect.IsNull())
        rect->SetAlpha(value.x);
    // The cast drops the fraction: 99.9 becomes 99.
    if (!widget.IsNull())
        widget->SetWidth(static_cast<int32_t>(value.y));
}

void TweenWave::UpdateValue(float value, bool)
{
    // From (1, 200) to (0, 100), a factor of 0.25 gives alpha 0.75 and width 175.
    set_value(
        Vector2{TweenMath::ClampedLerp(from.x, to.x, value), TweenMath::ClampedLerp(from.y, to.y, value)});
}

Ref<TweenWave> TweenWave::Begin(const Ref<OrvelEngine::GameObject>& object, float duration, Vector2 to)
{
    const Ref<TweenWave> tween = UITweener::Begin<TweenWave>(object, duration);
    if (tween.IsNull())
        return tween;
    // As writes do not change the stored pair, starting again on the same component begins from
    // the same values, not from where the last run stopped.
    tween->from = tween->get_value();
    tween->to = to;
    tween->FinishIfInstant(duration);
    return tween;
}

Ref<TweenWave> TweenWave::Begin(const Ref<OrvelEngine::GameObject>& object, float duration, Vector2 from,
                                Vector2 to)
{
    const Ref<TweenWave> tween = UITweener::Begin<TweenWave>(object, duration);
    if (tween.IsNull())
        return tween;
    // The given start is used as it is; components are then looked up at the first write.
    tween->from = from;
    tween->to = to;
    tween->FinishIfInstant(duration);
    return tween;
}
} // namespace WidgetKit

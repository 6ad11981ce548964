/*
 * Animates a panel's base clip region between two four-part vectors. Progress enters through
 * UpdateValue, which blends the parts and hands the result to set_value; Begin prepares the two
 * ends. Reads and writes both reach the panel through Panel(), which searches a single time and
 * remembers the result.
 */
#include "Scripts/WidgetKit/Tweens/TweenClip.h"

#include "Scripts/WidgetKit/Tweens/TweenMath.h"

using calvex::Ref;
using OrvelEngine::Vector4;

namespace WidgetKit
{
void TweenClip::Reflect(calvex::ClassBuilder<TweenClip>& r)
{
    r.Field("from", &TweenClip::from, calvex::FA::Public);
    r.Field("to", &TweenClip::to, calvex::FA::Public);
    r.Native(&TweenClip::lookedUp);
    r.Field("panel", &TweenClip::panel, calvex::FA::Private);
    r.Method(".ctor", &TweenClip::Ctor);
    r.Method("get_value", &TweenClip::get_value);
    r.Method("set_value", &TweenClip::set_value);
    r.Method("Begin", static_cast<Ref<TweenClip> (*)(const Ref<OrvelEngine::GameObject>&, float, Vector4)>(
                          &TweenClip::Begin));
    r.Method("Begin",
             static_cast<Ref<TweenClip> (*)(const Ref<OrvelEngine::GameObject>&, float, Vector4, Vector4)>(
                 &TweenClip::Begin));
}

void TweenClip::Ctor()
{
    from = Vector4{0, 0, 0, 0};
    to = Vector4{0, 0, 0, 0};
    UITweener::Ctor();
}

Ref<UIPanel> TweenClip::Panel()
{
    if (!lookedUp)
    {
        // Marked before the search, so a missing panel is also remembered and later calls cost no
        // further GetComponent.
        lookedUp = true;
        panel = GetComponent<UIPanel>();
    }
    return panel;
}

Vector4 TweenClip::get_value()
{
    const Ref<UIPanel> target = Panel();
    return target.IsNull() ? Vector4{0, 0, 0, 0} : target->GetBaseClipRegion();
}

void TweenClip::set_value(Vector4 value)
{
    const Ref<UIPanel> target = Panel();
    if (!target.IsNull())
        target->SetBaseClipRegion(value);
}

void TweenClip::UpdateValue(float value, bool)
{
    // Each part is blended on its own with the same clamped progress: a width going from 100 to
    // 200 is 125 at 0.25, and stays 200 at 1.1, so an overshooting curve cannot push the region
    // past its ends.
    set_value(
        Vector4{TweenMath::ClampedLerp(from.x, to.x, value), TweenMath::ClampedLerp(from.y, to.y, value),
                TweenMath::ClampedLerp(from.z, to.z, value), TweenMath::ClampedLerp(from.w, to.w, value)});
}

Ref<TweenClip> TweenClip::Begin(const Ref<OrvelEngine::GameObject>& object, float duration, Vector4 region)
{
    const Ref<TweenClip> tween = UITweener::Begin<TweenClip>(object, duration);
    if (tween.IsNull())
        return tween;
    // Reads the region before anything is changed, so the move starts without a jump.
    tween->from = tween->get_value();
    tween->to = region;
    tween->FinishIfInstant(duration);
    return tween;
}

Ref<TweenClip> TweenClip::Begin(const Ref<OrvelEngine::GameObject>& object, float duration, Vector4 from,
                                Vector4 region)
{
    const Ref<TweenClip> tween = UITweener::Begin<TweenClip>(object, duration);
    if (tween.IsNull())
        return tween;
    // The region jumps to the given start when the first value is applied; the current one is not
    // read.
    tween->from = from;
    tween->to = region;
    tween->FinishIfInstant(duration);
    return tween;
}
} // namespace WidgetKit

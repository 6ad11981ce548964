/*
 * Interpolates an object's local scale between two vectors. The base class passes the eased factor
 * to UpdateValue, which mixes the ends and writes through the transform cached on first use.
 */
#include "Scripts/WidgetKit/Tweens/TweenScale.h"

#include "Scripts/WidgetKit/Tweens/TweenMath.h"

using calvex::Ref;
using OrvelEngine::Vector3;

namespace WidgetKit
{
void TweenScale::Reflect(calvex::ClassBuilder<TweenScale>& r)
{
    r.Field("from", &TweenScale::from, calvex::FA::Public);
    r.Field("to", &TweenScale::to, calvex::FA::Public);
    r.Field("cachedTransform", &TweenScale::cachedTransform, calvex::FA::Private);
    r.Method(".ctor", &TweenScale::Ctor);
    r.Method("get_value", &TweenScale::get_value);
    r.Method("set_value", &TweenScale::set_value);
    r.Method("Begin", &TweenScale::Begin);
}

void TweenScale::Ctor()
{
    // Both ends start at full size, so a tween whose ends were not set does not shrink the object
    // to nothing.
    from = Vector3{1, 1, 1};
    to = Vector3{1, 1, 1};
    UITweener::Ctor();
}

Ref<OrvelEngine::Transform> TweenScale::CachedTransform()
{
    if (cachedTransform.IsNull())
        cachedTransform = get_transform();
    return cachedTransform;
}

Vector3 TweenScale::get_value()
{
    return CachedTransform()->get_localScale();
}

void TweenScale::set_value(Vector3 value)
{
    CachedTransform()->set_localScale(value);
}

void TweenScale::UpdateValue(float value, bool)
{
    set_value(TweenMath::Mix(from, to, value));
}

Ref<TweenScale> TweenScale::Begin(const Ref<OrvelEngine::GameObject>& object, float duration, Vector3 scale)
{
    const Ref<TweenScale> tween = UITweener::Begin<TweenScale>(object, duration);
    if (tween.IsNull())
        return tween;
    // Read before any sample is written, so the tween starts from the scale the object has now.
    tween->from = tween->get_value();
    tween->to = scale;
    // With no duration this applies the scale immediately, so to must already be set.
    tween->FinishIfInstant(duration);
    return tween;
}
} // namespace WidgetKit

/*
 * Interpolates an object's local rotation, as Euler angles or as quaternions. The base class calls
 * UpdateValue with the eased factor, which writes through set_value to a transform looked up on
 * first use. Begin takes the start angles from that same transform.
 */
#include "Scripts/WidgetKit/Tweens/TweenRotation.h"

#include "Scripts/WidgetKit/Tweens/TweenMath.h"

using calvex::Ref;
using OrvelEngine::Quaternion;
using OrvelEngine::Vector3;

namespace WidgetKit
{
void TweenRotation::Reflect(calvex::ClassBuilder<TweenRotation>& r)
{
    r.Field("from", &TweenRotation::from, calvex::FA::Public);
    r.Field("to", &TweenRotation::to, calvex::FA::Public);
    r.Field("useSlerp", &TweenRotation::useSlerp, calvex::FA::Public);
    r.Field("cachedTransform", &TweenRotation::cachedTransform, calvex::FA::Private);
    r.Method(".ctor", &TweenRotation::Ctor);
    r.Method("get_value", &TweenRotation::get_value);
    r.Method("set_value", &TweenRotation::set_value);
    r.Method("Begin", &TweenRotation::Begin);
}

void TweenRotation::Ctor()
{
    from = Vector3{0, 0, 0};
    to = Vector3{0, 0, 0};
    UITweener::Ctor();
}

Ref<OrvelEngine::Transform> TweenRotation::CachedTransform()
{
    if (cachedTransform.IsNull())
        cachedTransform = get_transform();
    return cachedTransform;
}

Quaternion TweenRotation::get_value()
{
    return CachedTransform()->get_localRotation();
}

void TweenRotation::set_value(Quaternion value)
{
    CachedTransform()->set_localRotation(value);
}

void TweenRotation::UpdateValue(float value, bool)
{
    if (useSlerp)
    {
        // Slerp gets a clamped factor because a custom curve can return values outside 0..1.
        set_value(Quaternion::Slerp(Quaternion::FromEulerDegrees(from), Quaternion::FromEulerDegrees(to),
                                    TweenMath::Clamp01(value)));
        return;
    }
    // From 0 to 270 on one axis, a factor of 0.5 gives 135 degrees; the slerp branch would pass
    // through -45 instead.
    set_value(Quaternion::FromEulerDegrees(Vector3{TweenMath::ClampedLerp(from.x, to.x, value),
                                                   TweenMath::ClampedLerp(from.y, to.y, value),
                                                   TweenMath::ClampedLerp(from.z, to.z, value)}));
}

Ref<TweenRotation> TweenRotation::Begin(const Ref<OrvelEngine::GameObject>& object, float duration,
                                        Quaternion rotation)
{
    const Ref<TweenRotation> tween = UITweener::Begin<TweenRotation>(object, duration);
    if (tween.IsNull())
        return tween;
    // A quaternion holds no whole turns, so a full 360 degree spin cannot be asked for here; set
    // from and to directly for that.
    tween->from = tween->get_value().GetEulerDegrees();
    tween->to = rotation.GetEulerDegrees();
    // Must follow both ends, since a zero duration writes the end value at once.
    tween->FinishIfInstant(duration);
    return tween;
}
} // namespace WidgetKit

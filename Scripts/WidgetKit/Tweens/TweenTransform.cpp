/*
 * Moves, turns and scales an object towards a target transform. Each update reads the target, and
 * from when there is one, afresh, so ends that move are followed. Without from, the object's own
 * pose, stored at the first update that has a target, serves as the start.
 */
#include "Scripts/WidgetKit/Tweens/TweenTransform.h"

#include "Scripts/WidgetKit/Tweens/TweenMath.h"

using calvex::Ref;
using OrvelEngine::Quaternion;
using OrvelEngine::Transform;
using OrvelEngine::Vector3;

namespace WidgetKit
{
void TweenTransform::Reflect(calvex::ClassBuilder<TweenTransform>& r)
{
    r.Field("from", &TweenTransform::from, calvex::FA::Public);
    r.Field("to", &TweenTransform::to, calvex::FA::Public);
    r.Field("reparentOnFinish", &TweenTransform::reparentOnFinish, calvex::FA::Public);
    r.Field("cachedTransform", &TweenTransform::cachedTransform, calvex::FA::Private);
    r.Field("startPosition", &TweenTransform::startPosition, calvex::FA::Private);
    r.Field("startRotation", &TweenTransform::startRotation, calvex::FA::Private);
    r.Field("startScale", &TweenTransform::startScale, calvex::FA::Private);
    r.Method(".ctor", &TweenTransform::Ctor);
    r.Method("Begin", static_cast<Ref<TweenTransform> (*)(const Ref<OrvelEngine::GameObject>&, float,
                                                          const Ref<Transform>&)>(&TweenTransform::Begin));
    r.Method("Begin", static_cast<Ref<TweenTransform> (*)(const Ref<OrvelEngine::GameObject>&, float,
                                                          const Ref<Transform>&, const Ref<Transform>&)>(
                          &TweenTransform::Begin));
}

void TweenTransform::Ctor()
{
    startPosition = Vector3{0, 0, 0};
    startRotation = Quaternion::Identity();
    startScale = Vector3{1, 1, 1};
    UITweener::Ctor();
}

void TweenTransform::UpdateValue(float value, bool finished)
{
    if (to.IsNull())
        return;
    // The empty cache doubles as the mark that no start pose is stored yet. The pose has to be
    // read before the writes below, or the start would already be a moved one.
    if (cachedTransform.IsNull())
    {
        cachedTransform = get_transform();
        startPosition = cachedTransform->get_position();
        startRotation = cachedTransform->get_rotation();
        startScale = cachedTransform->get_localScale();
    }
    // Chosen on each update. With an own start at x 0 and the target at x 10, a factor of 0.25
    // gives 2.5; if the target then moves to 20, a factor of 0.5 gives 10.
    const bool own = from.IsNull();
    const Vector3 position = own ? startPosition : from->get_position();
    const Vector3 scale = own ? startScale : from->get_localScale();
    const Quaternion rotation = own ? startRotation : from->get_rotation();
    cachedTransform->set_position(TweenMath::Mix(position, to->get_position(), value));
    cachedTransform->set_localScale(TweenMath::Mix(scale, to->get_localScale(), value));
    // Only the rotation's factor is clamped here; position and scale pass on what the curve
    // returned.
    cachedTransform->set_rotation(Quaternion::Slerp(rotation, to->get_rotation(), TweenMath::Clamp01(value)));
    // Comes after the last pose is written. Looping and ping-pong tweens are sampled with finished
    // false, so they do not reparent on their regular updates.
    if (finished && reparentOnFinish)
        cachedTransform->set_parent(to);
}

Ref<TweenTransform> TweenTransform::Begin(const Ref<OrvelEngine::GameObject>& object, float duration,
                                          const Ref<Transform>& to)
{
    // The empty from selects the object's own start pose.
    return Begin(object, duration, Ref<Transform>(), to);
}

Ref<TweenTransform> TweenTransform::Begin(const Ref<OrvelEngine::GameObject>& object, float duration,
                                          const Ref<Transform>& from, const Ref<Transform>& to)
{
    const Ref<TweenTransform> tween = UITweener::Begin<TweenTransform>(object, duration);
    if (tween.IsNull())
        return tween;
    tween->from = from;
    tween->to = to;
    tween->FinishIfInstant(duration);
    return tween;
}
} // namespace WidgetKit

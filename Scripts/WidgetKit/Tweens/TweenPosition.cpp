/*
 * Moves an object between two positions in local or world space. UpdateValue blends the ends and
 * set_value applies the result, either to the transform or, for an anchored rect in local space,
 * by shifting the rect. The flag useWorldSpace decides how both get_value and set_value read the
 * numbers, so from and to must be in the space it names.
 */
#include "Scripts/WidgetKit/Tweens/TweenPosition.h"

#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Tweens/TweenMath.h"

using calvex::Ref;
using OrvelEngine::Vector3;

namespace WidgetKit
{
void TweenPosition::Reflect(calvex::ClassBuilder<TweenPosition>& r)
{
    r.Field("from", &TweenPosition::from, calvex::FA::Public);
    r.Field("to", &TweenPosition::to, calvex::FA::Public);
    r.Field("useWorldSpace", &TweenPosition::useWorldSpace, calvex::FA::Public);
    r.Field("cachedTransform", &TweenPosition::cachedTransform, calvex::FA::Private);
    r.Field("rect", &TweenPosition::rect, calvex::FA::Private);
    r.Method(".ctor", &TweenPosition::Ctor);
    r.Method<&TweenPosition::Awake>("Awake");
    r.Method("get_value", &TweenPosition::get_value);
    r.Method("set_value", &TweenPosition::set_value);
    r.Method("Begin",
             static_cast<Ref<TweenPosition> (*)(const Ref<OrvelEngine::GameObject>&, float, Vector3)>(
                 &TweenPosition::Begin));
    r.Method("Begin",
             static_cast<Ref<TweenPosition> (*)(const Ref<OrvelEngine::GameObject>&, float, Vector3, bool)>(
                 &TweenPosition::Begin));
}

void TweenPosition::Ctor()
{
    from = Vector3{0, 0, 0};
    to = Vector3{0, 0, 0};
    UITweener::Ctor();
}

void TweenPosition::Awake()
{
    // The only place the rect is looked up; without one, set_value writes straight to the
    // transform.
    rect = GetComponent<UIRectBase>();
}

Vector3 TweenPosition::get_value()
{
    return useWorldSpace ? CachedTransform()->get_position() : CachedTransform()->get_localPosition();
}

void TweenPosition::set_value(Vector3 value)
{
    if (!useWorldSpace && !rect.IsNull() && rect->HasAnyAnchor())
    {
        // The shift takes a difference, not a position: at x 10 with a goal of 14, the rect moves
        // by 4. Only x and y are passed on; z plays no part here.
        const Vector3 now = CachedTransform()->get_localPosition();
        WidgetMath::ShiftRect(rect, value.x - now.x, value.y - now.y);
    }
    else if (useWorldSpace)
    {
        CachedTransform()->set_position(value);
    }
    else
    {
        CachedTransform()->set_localPosition(value);
    }
}

void TweenPosition::UpdateValue(float value, bool)
{
    // Not clamped, so an overshooting curve carries the object past its goal: x from 0 to 100 is
    // 110 at 1.1.
    set_value(TweenMath::Mix(from, to, value));
}

Ref<TweenPosition> TweenPosition::Begin(const Ref<OrvelEngine::GameObject>& object, float duration,
                                        Vector3 position)
{
    const Ref<TweenPosition> tween = UITweener::Begin<TweenPosition>(object, duration);
    if (tween.IsNull())
        return tween;
    // This overload leaves useWorldSpace alone, so a reused tween keeps the space set earlier and
    // the position is taken in that space.
    tween->from = tween->get_value();
    tween->to = position;
    tween->FinishIfInstant(duration);
    return tween;
}

Ref<TweenPosition> TweenPosition::Begin(const Ref<OrvelEngine::GameObject>& object, float duration,
                                        Vector3 position, bool worldSpace)
{
    const Ref<TweenPosition> tween = UITweener::Begin<TweenPosition>(object, duration);
    if (tween.IsNull())
        return tween;
    // Must come before get_value, which picks the local or world position by this flag; otherwise
    // from and to could be in different spaces.
    tween->useWorldSpace = worldSpace;
    tween->from = tween->get_value();
    tween->to = position;
    tween->FinishIfInstant(duration);
    return tween;
}
} // namespace WidgetKit

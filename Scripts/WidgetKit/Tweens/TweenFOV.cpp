/*
 * Animates a camera's field of view, with Begin taking the current angle as the start and
 * UpdateValue writing each blended angle through set_value.
 */
#include "Scripts/WidgetKit/Tweens/TweenFOV.h"

#include "Scripts/WidgetKit/Tweens/TweenMath.h"

using calvex::Ref;

namespace WidgetKit
{
void TweenFOV::Reflect(calvex::ClassBuilder<TweenFOV>& r)
{
    r.Field("from", &TweenFOV::from, calvex::FA::Public);
    r.Field("to", &TweenFOV::to, calvex::FA::Public);
    r.Field("camera", &TweenFOV::camera, calvex::FA::Private);
    r.Method(".ctor", &TweenFOV::Ctor);
    r.Method("get_value", &TweenFOV::get_value);
    r.Method("set_value", &TweenFOV::set_value);
    r.Method("Begin", &TweenFOV::Begin);
}

void TweenFOV::Ctor()
{
    from = 45.0f;
    to = 45.0f;
    UITweener::Ctor();
}

Ref<OrvelEngine::Camera> TweenFOV::Camera()
{
    // The stored camera is kept only while Exists accepts it; otherwise the object is searched
    // again, so a camera added after an earlier failed search is still found.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(camera.Get())))
        camera = GetComponent<OrvelEngine::Camera>();
    return camera;
}

float TweenFOV::get_value()
{
    const Ref<OrvelEngine::Camera> target = Camera();
    return target.IsNull() ? 0.0f : target->get_fieldOfView();
}

void TweenFOV::set_value(float value)
{
    const Ref<OrvelEngine::Camera> target = Camera();
    if (!target.IsNull())
        target->set_fieldOfView(value);
}

void TweenFOV::UpdateValue(float value, bool)
{
    // Not clamped, so a curve may overshoot: from 40 to 60, a progress of 1.1 gives 62.
    set_value(TweenMath::Mix(from, to, value));
}

Ref<TweenFOV> TweenFOV::Begin(const Ref<OrvelEngine::GameObject>& object, float duration, float fieldOfView)
{
    const Ref<TweenFOV> tween = UITweener::Begin<TweenFOV>(object, duration);
    if (tween.IsNull())
        return tween;
    tween->from = tween->get_value();
    tween->to = fieldOfView;
    tween->FinishIfInstant(duration);
    return tween;
}
} // namespace WidgetKit

/*
 * Animates a camera's orthographic size, with Begin taking the current size as the start and
 * UpdateValue writing each blended size through set_value.
 */
#include "Scripts/WidgetKit/Tweens/TweenOrthoSize.h"

#include "Scripts/WidgetKit/Tweens/TweenMath.h"

using calvex::Ref;

namespace WidgetKit
{
void TweenOrthoSize::Reflect(calvex::ClassBuilder<TweenOrthoSize>& r)
{
    r.Field("from", &TweenOrthoSize::from, calvex::FA::Public);
    r.Field("to", &TweenOrthoSize::to, calvex::FA::Public);
    r.Field("camera", &TweenOrthoSize::camera, calvex::FA::Private);
    r.Method(".ctor", &TweenOrthoSize::Ctor);
    r.Method("get_value", &TweenOrthoSize::get_value);
    r.Method("set_value", &TweenOrthoSize::set_value);
    r.Method("Begin", &TweenOrthoSize::Begin);
}

void TweenOrthoSize::Ctor()
{
    from = 1.0f;
    to = 1.0f;
    UITweener::Ctor();
}

Ref<OrvelEngine::Camera> TweenOrthoSize::Camera()
{
    // The result is not remembered as missing: while there is no live camera, each read or write
    // searches the object again.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(camera.Get())))
        camera = GetComponent<OrvelEngine::Camera>();
    return camera;
}

float TweenOrthoSize::get_value()
{
    const Ref<OrvelEngine::Camera> target = Camera();
    return target.IsNull() ? 0.0f : target->get_orthographicSize();
}

void TweenOrthoSize::set_value(float value)
{
    const Ref<OrvelEngine::Camera> target = Camera();
    if (!target.IsNull())
        target->set_orthographicSize(value);
}

void TweenOrthoSize::UpdateValue(float value, bool)
{
    // Not clamped, so a curve that dips below zero moves the size away from its goal first: from 5
    // to 10, a progress of -0.1 gives 4.5.
    set_value(TweenMath::Mix(from, to, value));
}

Ref<TweenOrthoSize> TweenOrthoSize::Begin(const Ref<OrvelEngine::GameObject>& object, float duration,
                                          float size)
{
    const Ref<TweenOrthoSize> tween = UITweener::Begin<TweenOrthoSize>(object, duration);
    if (tween.IsNull())
        return tween;
    // Read before FinishIfInstant, while the camera still has its old size.
    tween->from = tween->get_value();
    tween->to = size;
    tween->FinishIfInstant(duration);
    return tween;
}
} // namespace WidgetKit

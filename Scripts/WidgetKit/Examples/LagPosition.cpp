/*
 * Makes an object trail behind its parent by keeping its own world position between frames.
 * ResetPosition captures the local offset and the world position, from Start and on later enables;
 * Update then moves the kept position towards the parent's current place for that offset. Awake
 * must run first, since the other steps go through the cached transform without testing it.
 */
#include "Scripts/WidgetKit/Examples/LagPosition.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Core/Transform.h"

#include <algorithm>

using calvex::Ref;
using OrvelEngine::Vector3;

namespace WidgetKit
{
void LagPosition::Reflect(calvex::ClassBuilder<LagPosition>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("speed", &LagPosition::speed, Public);
    r.Field("ignoreTimeScale", &LagPosition::ignoreTimeScale, Public);
    r.Field("mTrans", &LagPosition::cachedTransform, runTime);
    r.Field("mRelative", &LagPosition::relative, runTime);
    r.Field("mAbsolute", &LagPosition::absolute, runTime);
    r.Field("mStarted", &LagPosition::started, runTime);
    r.Method(".ctor", &LagPosition::Ctor);
    r.Method<&LagPosition::Awake>("Awake");
    r.Method<&LagPosition::OnEnable>("OnEnable");
    r.Method<&LagPosition::Start>("Start");
    r.Method<&LagPosition::Update>("Update");
    r.Method<&LagPosition::SnapToTarget>("SnapToTarget");
}

void LagPosition::Ctor()
{
    speed = Vector3{10.0f, 10.0f, 10.0f};
    OrvelEngine::MonoBehaviour::Ctor();
}

void LagPosition::Awake()
{
    cachedTransform = get_transform();
}

void LagPosition::OnEnable()
{
    // The first enable comes before Start, which does the capture itself; later enables capture
    // again so that the object does not glide in from where it was when disabled.
    if (started)
        ResetPosition();
}

void LagPosition::Start()
{
    started = true;
    ResetPosition();
}

void LagPosition::ResetPosition()
{
    absolute = cachedTransform->get_position();
    relative = cachedTransform->get_localPosition();
}

void LagPosition::Update()
{
    Interpolate(ignoreTimeScale ? OrvelEngine::Time::get_unscaledDeltaTime()
                                : OrvelEngine::Time::get_deltaTime());
}

void LagPosition::Interpolate(float delta)
{
    Ref<OrvelEngine::Transform> parent = cachedTransform->get_parent();
    if (parent.IsNull())
        return;
    // The offset is turned with the parent but not scaled by it.
    const Vector3 target = Vector3::Add(
        parent->get_position(), OrvelEngine::Quaternion::RotateVector(parent->get_rotation(), relative));
    // The share of the gap closed is clamped to 1, so a long frame lands on the target and never
    // overshoots. Speed 10 and a delta of 0.02 close 0.2 of the gap; SnapToTarget's delta of 1000
    // closes it whole for any speed from 0.001 up.
    const auto step = [delta](float from, float to, float rate)
    { return from + (to - from) * std::clamp(delta * rate, 0.0f, 1.0f); };
    absolute.x = step(absolute.x, target.x, speed.x);
    absolute.y = step(absolute.y, target.y, speed.y);
    absolute.z = step(absolute.z, target.z, speed.z);
    // The transform has already been carried along by its parent, so the lag exists only in
    // `absolute`, which is written back here.
    cachedTransform->set_position(absolute);
}
} // namespace WidgetKit

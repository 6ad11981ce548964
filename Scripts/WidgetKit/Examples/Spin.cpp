/*
 * Rotates an object at a steady rate, by its transform or by its rigid body. Start looks up both;
 * Update and FixedUpdate then run opposite tests on the body, so only one of them drives the
 * rotation at a time. Both end in ApplyDelta, which turns elapsed time into an angle.
 */
#include "Scripts/WidgetKit/Examples/Spin.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Core/Transform.h"

using calvex::Ref;
using OrvelEngine::Quaternion;
using OrvelEngine::Vector3;

namespace WidgetKit
{
void Spin::Reflect(calvex::ClassBuilder<Spin>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("rotationsPerSecond", &Spin::rotationsPerSecond, Public);
    r.Field("ignoreTimeScale", &Spin::ignoreTimeScale, Public);
    r.Field("mRb", &Spin::body, runTime);
    r.Field("mTrans", &Spin::cachedTransform, runTime);
    r.Method(".ctor", &Spin::Ctor);
    r.Method<&Spin::Start>("Start");
    r.Method<&Spin::Update>("Update");
    r.Method<&Spin::FixedUpdate>("FixedUpdate");
    r.Method<&Spin::ApplyDelta>("ApplyDelta");
}

void Spin::Ctor()
{
    rotationsPerSecond = Vector3{0.0f, 0.1f, 0.0f};
    OrvelEngine::MonoBehaviour::Ctor();
}

void Spin::Start()
{
    cachedTransform = get_transform();
    body = GetComponent<OrvelEngine::Rigidbody>();
}

void Spin::Update()
{
    // The body is tested on each call, so if it is destroyed later the rotation carries on through
    // the transform.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(body.Get())))
        ApplyDelta(ignoreTimeScale ? OrvelEngine::Time::get_unscaledDeltaTime()
                                   : OrvelEngine::Time::get_deltaTime());
}

void Spin::FixedUpdate()
{
    // With a body, `ignoreTimeScale` is not consulted.
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(body.Get())))
        ApplyDelta(OrvelEngine::Time::get_deltaTime());
}

void Spin::ApplyDelta(float delta)
{
    // Turns per second become degrees: the default 0.1 about y over 0.02 s gives 0.1 * 0.02 * 360
    // = 0.72 degrees.
    const Quaternion turn =
        Quaternion::FromEulerDegrees(Vector3::Multiply(rotationsPerSecond, delta * 360.0f));
    // The turn is multiplied on the right, so it is about the object's own axes as they stand now,
    // not the world's.
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(body.Get())))
        body->MoveRotation(Quaternion::Multiply(body->get_rotation(), turn));
    else if (!cachedTransform.IsNull())
        cachedTransform->set_rotation(Quaternion::Multiply(cachedTransform->get_rotation(), turn));
}
} // namespace WidgetKit

/*
 * Adds a small turn to the local rotation in each Update, scaled by the frame's duration so the
 * rate does not depend on the frame rate.
 */
#include "Scripts/Samples/Spinner.h"

#include "Scripts/EngineAPI/Core/Time.h"

void Spinner::Ctor()
{
    speed = 90.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void Spinner::Update()
{
    using OrvelEngine::Quaternion;
    calvex::Ref<OrvelEngine::Transform> transform = get_transform();
    // At speed 90, a frame of 0.02 seconds turns 1.8 degrees.
    const Quaternion step =
        Quaternion::FromEulerDegrees(0.0f, speed * OrvelEngine::Time::get_deltaTime(), 0.0f);
    transform->set_localRotation(Quaternion::Multiply(transform->get_localRotation(), step));
}

void Spinner::Reflect(calvex::ClassBuilder<Spinner>& r)
{
    r.Field("speed", &Spinner::speed, calvex::FA::Public);
    r.Method(".ctor", &Spinner::Ctor);
    r.Method<&Spinner::Update>("Update");
}

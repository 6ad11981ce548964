#include "Scripts/Samples/Spinner.h"

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Scene/Transform.h"
#include "Scripts/Samples/SampleEngine.h"

void Spinner::Ctor()
{
    speed = 90.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void Spinner::Update()
{
    Transform& transform = SampleEngine::TransformOf(*this);
    const float radians = speed * SampleEngine::DeltaTime() * (3.14159265f / 180.0f);
    const Quaternionf step = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), radians);
    transform.SetLocalRotation(NormalizeSafe(transform.GetLocalRotation() * step));
}

void Spinner::Reflect(calvex::ClassBuilder<Spinner>& r)
{
    r.Field("speed", &Spinner::speed, calvex::FA::Public);
    r.Method(".ctor", &Spinner::Ctor);
    r.Method("Update", &Spinner::Update);
}

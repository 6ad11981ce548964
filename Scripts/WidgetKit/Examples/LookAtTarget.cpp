/*
 * Eases an object's rotation so that its forward axis points at a target. Start caches the
 * transform, and LateUpdate does the turning once the frame's Update calls are over, so it sees
 * the target where those calls left it.
 */
#include "Scripts/WidgetKit/Examples/LookAtTarget.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Core/Transform.h"

#include <algorithm>
#include <cmath>

using calvex::Ref;
using OrvelEngine::Quaternion;
using OrvelEngine::Vector3;

namespace WidgetKit
{
void LookAtTarget::Reflect(calvex::ClassBuilder<LookAtTarget>& r)
{
    r.Field("target", &LookAtTarget::target, calvex::FA::Public);
    r.Field("speed", &LookAtTarget::speed, calvex::FA::Public);
    r.Field("mTrans", &LookAtTarget::cachedTransform, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &LookAtTarget::Ctor);
    r.Method<&LookAtTarget::Start>("Start");
    r.Method<&LookAtTarget::LateUpdate>("LateUpdate");
}

void LookAtTarget::Ctor()
{
    speed = 8.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void LookAtTarget::Start()
{
    cachedTransform = get_transform();
}

void LookAtTarget::LateUpdate()
{
    // The target may be unset or destroyed while this component lives on, so it is tested on each
    // call.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(target.Get())) || cachedTransform.IsNull())
        return;
    const Vector3 from = cachedTransform->get_position();
    const Vector3 to = target->get_position();
    const Vector3 dir{to.x - from.x, to.y - from.y, to.z - from.z};
    // A target at almost the same place gives no usable direction to look along; the rotation is
    // then left alone.
    if (std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z) <= 0.001f)
        return;
    // Speed 8 and a frame of 0.02 s turn 0.16 of the remaining angle; the clamp stops a long frame
    // from turning past the target.
    const float t = std::clamp(speed * OrvelEngine::Time::get_deltaTime(), 0.0f, 1.0f);
    cachedTransform->set_rotation(
        Quaternion::Slerp(cachedTransform->get_rotation(), Quaternion::LookRotation(dir), t));
}
} // namespace WidgetKit

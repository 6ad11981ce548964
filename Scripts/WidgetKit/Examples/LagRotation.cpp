/*
 * Makes an object's rotation trail behind its parent's. Start records the rotation relative to the
 * parent and the world rotation; Update eases the recorded world rotation towards the parent's
 * current one combined with the relative part, on scaled or unscaled time.
 */
#include "Scripts/WidgetKit/Examples/LagRotation.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Core/Transform.h"

using calvex::Ref;
using OrvelEngine::Quaternion;

namespace WidgetKit
{
void LagRotation::Reflect(calvex::ClassBuilder<LagRotation>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("speed", &LagRotation::speed, Public);
    r.Field("ignoreTimeScale", &LagRotation::ignoreTimeScale, Public);
    r.Field("mTrans", &LagRotation::cachedTransform, runTime);
    r.Field("mRelative", &LagRotation::relative, runTime);
    r.Field("mAbsolute", &LagRotation::absolute, runTime);
    r.Method(".ctor", &LagRotation::Ctor);
    r.Method<&LagRotation::Start>("Start");
    r.Method<&LagRotation::Update>("Update");
    r.Method<&LagRotation::SnapToTarget>("SnapToTarget");
}

void LagRotation::Ctor()
{
    speed = 10.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void LagRotation::Start()
{
    cachedTransform = get_transform();
    relative = cachedTransform->get_localRotation();
    absolute = cachedTransform->get_rotation();
}

void LagRotation::Update()
{
    Interpolate(ignoreTimeScale ? OrvelEngine::Time::get_unscaledDeltaTime()
                                : OrvelEngine::Time::get_deltaTime());
}

void LagRotation::Interpolate(float delta)
{
    // SnapToTarget can be called before Start has cached the transform; it then does nothing.
    if (cachedTransform.IsNull())
        return;
    Ref<OrvelEngine::Transform> parent = cachedTransform->get_parent();
    if (parent.IsNull())
        return;
    // Parent first, then relative: that order turns a local rotation into a world one. The blend
    // starts from the kept `absolute`, not from the transform, which has already turned with its
    // parent. At speed 10 a delta of 0.02 gives a blend factor of 0.2.
    absolute =
        Quaternion::Slerp(absolute, Quaternion::Multiply(parent->get_rotation(), relative), delta * speed);
    cachedTransform->set_rotation(absolute);
}
} // namespace WidgetKit

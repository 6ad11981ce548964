#include "Runtime/Lighting/ReflectionProbeLookup.h"

#include "Runtime/Scene/Transform.h"

bool FindProbeForNode(const PPtr<Transform>& anchor, AABB& bounds, ReflectionProbeHit& hit)
{
    if (const Object* object = DereferenceInstanceIDOfClass(anchor.GetInstanceID(), Transform::kClassID))
        bounds.m_Center = static_cast<const Transform*>(object)->GetPosition();
    hit = ReflectionProbeHit();
    return false;
}

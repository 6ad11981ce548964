/*
 * Resolves a node's anchor and asks the ReflectionProbes manager for the one box probe the node
 * samples.
 */
#include "Runtime/Lighting/ReflectionProbeLookup.h"

#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Scene/Transform.h"

bool FindProbeForNode(const PPtr<Transform>& anchor, AABB& bounds, ReflectionProbeHit& hit)
{
    const Transform* transform = static_cast<const Transform*>(
        DereferenceInstanceIDOfClass(anchor.GetInstanceID(), Transform::kClassID));
    hit = ReflectionProbeHit();
    const ReflectionProbes* manager = GetReflectionProbes();
    if (manager == nullptr)
    {
        if (transform != nullptr)
            bounds.m_Center = transform->GetPosition();
        return false;
    }
    const int32_t index = manager->FindNodeProbe(bounds, transform);
    if (index < 0)
        return false;
    // Going through uint32_t stops sign extension: an ID of -1 becomes 0xFFFFFFFF, which still
    // differs from the 64-bit all-ones value of an empty hit.
    hit.texture = uint64_t(uint32_t(manager->GetBoxTextureID(index)));
    hit.index = index;
    return true;
}

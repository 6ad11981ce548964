/*
 * Forwards a script's release of a culling group to the one function pointer currently installed.
 */
#include "Runtime/Lighting/CullingGroupRelease.h"

namespace
{
CullingGroupReleaseFunction s_Release = nullptr;
}

void SetCullingGroupReleaseFunction(CullingGroupReleaseFunction release)
{
    s_Release = release;
}

void ReleaseCullingGroup(void* group)
{
    if (group != nullptr && s_Release != nullptr)
        s_Release(group);
}

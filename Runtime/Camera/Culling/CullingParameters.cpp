/*
 * Clamps the plane count to 0 to 12, copies that many, then packs the stored planes so both forms
 * agree.
 */
#include "Runtime/Camera/Culling/CullingParameters.h"

#include <algorithm>

void CullingParameters::SetCullingPlanes(const Plane* planes, int32_t count)
{
    cullingPlaneCount = std::clamp(count, 0, kMaxCullingPlanes);
    std::copy(planes, planes + cullingPlaneCount, cullingPlanes);
    PackPlanesForSimd(cullingPlanes, cullingPlaneCount, packedPlanes);
}

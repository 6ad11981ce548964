#pragma once

#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Quaternionf.h"

#include <vector>

namespace LightCullingTesting
{
// Light blocks made without a light, released with the set.
class LightBlocks
{
public:
    LightBlocks() = default;
    LightBlocks(const LightBlocks&) = delete;
    LightBlocks& operator=(const LightBlocks&) = delete;
    ~LightBlocks()
    {
        for (SharedLightData* block : m_Blocks)
            block->Release();
    }

    // A light of the type at the position facing forward, settings of a new light otherwise.
    SharedLightData& Make(int32_t type, const Vector3f& position, const Vector3f& forward = {0, 0, 1},
                          float range = 2.0f, float intensity = 1.0f)
    {
        SharedLightData* block = SharedLightData::Create(kMemVertexData);
        block->Reset();
        block->m_Type = type;
        block->m_Range = range;
        block->m_Intensity = intensity;
        Place(*block, position, forward);
        m_Blocks.push_back(block);
        return *block;
    }
    static void Place(SharedLightData& block, const Vector3f& position, const Vector3f& forward)
    {
        Quaternionf rotation;
        const Vector3f up = std::fabs(forward.y) > 0.9f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
        LookRotationToQuaternion(Normalize(forward), up, rotation);
        block.localToWorld.SetTRS(position, rotation, Vector3f(1, 1, 1));
        InvertMatrix4x4Full(block.localToWorld, block.worldToLocal);
        block.Precalc();
    }
    std::vector<SharedLightData*> Pointers() const { return m_Blocks; }

private:
    std::vector<SharedLightData*> m_Blocks;
};

// A camera at the origin looking along +z: 60 degrees, square, near 0.3, far 100.
struct TestLightCamera
{
    TestLightCamera()
    {
        Matrix4x4f projection, view;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
        view.SetScale(Vector3f(1, 1, -1));
        data.worldToClip = projection * view;
        ExtractProjectionPlanes(data.worldToClip, planes);
        data.planes = planes;
        data.planeCount = 6;
        data.position = Vector3f(0, 0, 0);
        data.forward = Vector3f(0, 0, 1);
        data.nearClip = 0.3f;
        data.farClip = 100.0f;
        data.shadow = &shadow;
    }
    TestLightCamera(const TestLightCamera&) = delete;

    // The point 'outside' beyond the left plane, level with the view's axis at depth z.
    Vector3f OutsideLeft(float outside, float z) const
    {
        const Plane& left = planes[0];
        const Vector3f onAxis(0, 0, z);
        return onAxis - left.normal * (left.GetDistanceToPoint(onAxis) + outside);
    }

    Plane planes[6];
    ShadowCullData shadow;
    CameraLightCullingData data;
};

} // namespace LightCullingTesting

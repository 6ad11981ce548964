/*
 * Does the light evaluation behind a solve: direct light at a system's points, the environment's
 * projection to nine terms a channel, and the encoding of finished texels. A SystemSolveState
 * builds its Embree scene and ray offset once, from the view and the visibility triangles;
 * DirectAt then calls Occluded light by light, which shoots from the offset point into that scene.
 * Both are const and write only locals, so several threads can evaluate points of one system
 * together.
 */
#include "Platform/LightingKitLinux/SolveState.h"

#include "Platform/LightingKitLinux/KitRays.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lkit
{
namespace
{
// The normalised distances the host's 16 samples are taken at.
constexpr float kFalloffDistances[16] = {
    1.0f,  1.0f,       0.68138516f, 0.5345225f, 0.44320264f, 0.37796447f, 0.32732683f,  0.2857143f,
    0.25f, 0.2182179f, 0.18898223f, 0.1611646f, 0.13363062f, 0.10482848f, 0.071428575f, 0.0f};

// Each face's two texel axes and the way it looks.
constexpr float kFaceAxes[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
};

// Answers null when there is no device or no triangle, which Occluded takes as nothing in the way.
// The caller owns the returned scene.
RTCScene MakeVisibilityScene(RTCDevice device, const void* visibility)
{
    uint32_t count = 0;
    const float* triangles = GetVisibilityTriangles(visibility, count);
    if (device == nullptr || triangles == nullptr || count == 0)
        return nullptr;
    RTCScene scene = rtcNewScene(device);
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* positions = static_cast<float*>(rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), size_t(count) * 3));
    auto* indices = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(uint32_t), count));
    if (positions != nullptr && indices != nullptr)
    {
        // Each triangle brings its own three corners, nine floats, so no vertex is shared and the
        // indices simply count up: triangle 2 uses 6, 7 and 8.
        std::copy(triangles, triangles + size_t(count) * 9, positions);
        for (uint32_t i = 0; i < count * 3; ++i)
            indices[i] = i;
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(scene, geometry);
    }
    // The scene holds its own reference once the geometry is attached, so this drops only the
    // local one. The scene is committed after the attachment, as Embree needs before rays are
    // traced.
    rtcReleaseGeometry(geometry);
    rtcCommitScene(scene);
    return scene;
}

// Takes one ten-thousandth of the diagonal of the points' bounding box, at least 1e-5: a diagonal
// of 20 gives 0.002. Point 0 is read unconditionally, so the view must hold at least one point.
float RayOffset(const SystemView& view)
{
    Vec3 low = ToVec3(view.m_Points[0].m_Position);
    Vec3 high = low;
    for (int32_t i = 1; i < view.m_PointCount; ++i)
    {
        const Vec3 p = ToVec3(view.m_Points[i].m_Position);
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    return std::max(1e-5f, Length(high - low) * 1e-4f);
}
} // namespace

// Finds the pair of sample distances around d and interpolates linearly between their samples. For
// 0.5 these are samples 3 and 4, at 0.5345 and 0.4432, with t about 0.378. The distances fall as
// the index rises, so t grows towards the light. Sample 0 is not read.
float EvaluateFalloff(const LightFalloffTable& table, float normalisedDistance)
{
    if (normalisedDistance >= 1.0f)
        return 0.0f;
    const float d = std::max(0.0f, normalisedDistance);
    for (int i = 1; i < 15; ++i)
        if (d >= kFalloffDistances[i + 1])
        {
            const float span = kFalloffDistances[i] - kFalloffDistances[i + 1];
            const float t = span > 0 ? (kFalloffDistances[i] - d) / span : 1.0f;
            return table.m_Samples[i] + (table.m_Samples[i + 1] - table.m_Samples[i]) * t;
        }
    return table.m_Samples[15];
}

SystemSolveState::SystemSolveState(const SystemView& view, RTCDevice device, const void* visibility)
    : m_View(view), m_Scene(MakeVisibilityScene(device, visibility)), m_RayOffset(RayOffset(view)),
      m_Previous(size_t(view.m_PointCount)), m_Current(size_t(view.m_PointCount)),
      m_Incident(size_t(view.m_PointCount)), m_Direct(size_t(view.m_PointCount)),
      m_Texels(size_t(view.m_Width) * size_t(view.m_Height) * 4)
{
}

SystemSolveState::~SystemSolveState()
{
    if (m_Scene != nullptr)
        rtcReleaseScene(m_Scene);
}

bool SystemSolveState::Occluded(int32_t point, Vec3 direction, float distance) const
{
    if (m_Scene == nullptr)
        return false;
    const InputPoint& p = m_View.m_Points[point];
    // The origin is lifted along the normal so that the ray does not hit the surface the point
    // lies on.
    const Vec3 origin = ToVec3(p.m_Position) + ToVec3(p.m_Normal) * m_RayOffset;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRay ray = MakeKitRay(origin, direction, distance);
    rtcOccluded1(m_Scene, &context, &ray);
    // Embree reports a hit by setting tfar to minus infinity.
    return ray.tfar < 0.0f;
}

Vec3 SystemSolveState::DirectAt(int32_t point, const KitVector<SolverLight>& lights) const
{
    const InputPoint& p = m_View.m_Points[point];
    const Vec3 position = ToVec3(p.m_Position);
    const Vec3 normal = ToVec3(p.m_Normal);
    Vec3 sum;
    for (const SolverLight& light : lights)
    {
        Vec3 toLight;
        float distance = std::numeric_limits<float>::infinity();
        float attenuation = 1.0f;
        if (light.m_Kind == DirectionalLight)
            toLight = Normalized(light.m_Direction * -1.0f);
        else
        {
            const Vec3 offset = light.m_Position - position;
            distance = Length(offset);
            // The first test also keeps the reciprocal below from dividing by zero.
            if (distance <= 0.0f || distance >= light.m_Range)
                continue;
            toLight = offset * (1.0f / distance);
            if (light.m_HasFalloff)
                attenuation = EvaluateFalloff(light.m_Falloff, distance / light.m_Range);
            if (light.m_Kind == Spotlight)
            {
                // m_Direction leads away from the light and toLight leads to it, hence the minus.
                // With cosines of 0.5 outer and 1 inner, a cosine of 0.75 gives half strength;
                // equal cosines give a hard edge instead of a division by zero.
                const float cosAngle = -Dot(toLight, Normalized(light.m_Direction));
                const float span = light.m_CosInner - light.m_CosOuter;
                attenuation *= span > 0 ? std::clamp((cosAngle - light.m_CosOuter) / span, 0.0f, 1.0f)
                                        : (cosAngle >= light.m_CosOuter ? 1.0f : 0.0f);
            }
        }
        const float cosine = Dot(normal, toLight);
        // The cheap tests come first, so a ray is traced only for a light that could contribute.
        if (cosine <= 0.0f || attenuation <= 0.0f || Occluded(point, toLight, distance))
            continue;
        sum = sum + light.m_Colour * (cosine * attenuation);
    }
    return sum;
}

void ProjectEnvironment(const float* texels, int32_t resolution, float out[3][9])
{
    // Clearing comes before the input check, so a missing or badly sized environment yields black.
    for (int c = 0; c < 3; ++c)
        std::fill(out[c], out[c] + 9, 0.0f);
    if (texels == nullptr || resolution <= 0 || resolution > 4096)
        return;
    double total = 0;
    double sums[3][9] = {};
    for (int face = 0; face < 6; ++face)
    {
        const Vec3 first{kFaceAxes[face][0][0], kFaceAxes[face][0][1], kFaceAxes[face][0][2]};
        const Vec3 second{kFaceAxes[face][1][0], kFaceAxes[face][1][1], kFaceAxes[face][1][2]};
        const Vec3 forward{kFaceAxes[face][2][0], kFaceAxes[face][2][1], kFaceAxes[face][2][2]};
        for (int32_t y = 0; y < resolution; ++y)
            for (int32_t x = 0; x < resolution; ++x)
            {
                const float u = 2.0f * (float(x) + 0.5f) / float(resolution) - 1.0f;
                const float v = 2.0f * (float(y) + 0.5f) / float(resolution) - 1.0f;
                const float r2 = 1.0f + u * u + v * v;
                // A face spans 2 by 2, so a texel covers 4/N² of it, and dividing by the cubed
                // distance to the centre gives its solid angle. The limit of 4096 keeps N² at
                // 16,777,216, well within int32_t.
                const float solidAngle = 4.0f / float(resolution * resolution) / (r2 * std::sqrt(r2));
                float basis[9];
                EvaluateL2Basis(Normalized(forward + first * u + second * v), basis);
                const float* texel =
                    texels +
                    ((size_t(face) * size_t(resolution) + size_t(y)) * size_t(resolution) + size_t(x)) * 4;
                for (int c = 0; c < 3; ++c)
                    for (int k = 0; k < 9; ++k)
                        sums[c][k] += double(texel[c]) * basis[k] * solidAngle;
                total += solidAngle;
            }
    }
    // The texels' solid angles sum to a little off 4π; scale so a uniform sky is exact.
    const double scale = 4.0 * 3.14159265358979 / total;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k)
            out[c][k] = float(sums[c][k] * scale);
}

void EncodeRGBM(const float rgb[3], uint8_t out[4])
{
    constexpr float kRange = 5.0f;
    const float peak = std::max({rgb[0], rgb[1], rgb[2], 0.0f});
    if (!(peak > 0.0f))
    {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    // Rounding alpha up keeps the channel quotients from passing 1 until the peak exceeds 5, where
    // they clip. A peak of 2.5 gives 127.5, so alpha becomes 128/255 and the peak channel stores
    // 254.
    const float alpha = std::clamp(std::ceil(peak / kRange * 255.0f), 1.0f, 255.0f) / 255.0f;
    for (int c = 0; c < 3; ++c)
        out[c] = uint8_t(std::lround(std::clamp(rgb[c] / (kRange * alpha), 0.0f, 1.0f) * 255.0f));
    out[3] = uint8_t(std::lround(alpha * 255.0f));
}
} // namespace lkit

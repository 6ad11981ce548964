/*
 * Narrows a scene's renderers to those whose shadows can reach what a camera sees.
 * PrepareShadowCullData first describes the camera's range; ScheduleShadowCasterCulling then
 * builds a plane volume per light and starts block jobs that fill that light's visible lists. The
 * lists may be read only after the light's fence is synced, and the jobs keep pointers to the
 * light records and their ShadowedLight until then. For a directional light,
 * CullShadowCastersPerCascade afterwards turns the casters' bounds into cascade masks. The planes
 * point inwards: a positive distance is inside.
 */
#include "Runtime/Lighting/ShadowCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr float kNearFractionShare = 0.4f;
constexpr float kShadowFadeShare = 0.2f;
// A sphere that holds any scene, until the fitted one replaces it.
constexpr float kUnboundedSphereRadius = 2.4405224e19f;
// A far corner this close (as a share of its edge, squared) to the near
// corner's ray keeps the camera's own projection as the shadow range's.
constexpr float kStandardProjectionTolerance = 0.01f;
// A point or spot light this close to a plane lies on it.
constexpr float kPlaneOnLightDistance = 0.01f;
// The smallest sine of the angle between an edge and a directional light. Below it the two are
// nearly parallel and their cross product gives no dependable plane normal.
constexpr float kMinEdgeCross = 0.001f;
constexpr float kMinClipW = 1e-7f;
constexpr float kSpotCullingNear = 0.0001f;
constexpr int32_t kSoftShadows = 2;
constexpr int32_t kStableFit = 1;

// These values index the plane arrays, the facing and skip flags and kCanonicalDirections, so all
// of them must keep this order.
enum FrustumPlane : int32_t
{
    kLeft = 0,
    kRight = 1,
    kBottom = 2,
    kTop = 3,
    kNear = 4,
    kFar = 5,
};
// The side planes in ring order: each meets the next along an edge.
constexpr int32_t kSideRing[4] = {kLeft, kBottom, kRight, kTop};
// Outward directions of the clip cube's faces, by FrustumPlane. Adding two gives the middle of
// their shared edge, and adding or subtracting a third gives its ends: left + bottom - far is (-1,
// -1, -1), a near corner.
const Vector3f kCanonicalDirections[6] = {{-1, 0, 0}, {1, 0, 0},  {0, -1, 0},
                                          {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};

const QualitySetting* CurrentQuality()
{
    const QualitySettings* settings = GetQualitySettingsIfExists();
    return settings != nullptr ? &settings->GetCurrent() : nullptr;
}

// Without quality settings this is 0, which the callers take as no fitted projection and so no
// culling sphere.
int32_t ShadowProjection()
{
    const QualitySetting* quality = CurrentQuality();
    return quality != nullptr ? quality->shadowProjection : 0;
}

Vector3f ClipToWorldPoint(const Matrix4x4f& clipToWorld, const Vector3f& p)
{
    const float w = clipToWorld.Get(3, 0) * p.x + clipToWorld.Get(3, 1) * p.y + clipToWorld.Get(3, 2) * p.z +
                    clipToWorld.Get(3, 3);
    // Dividing by a w this close to zero would give huge or infinite coordinates, so such a point
    // becomes the world origin instead.
    if (std::fabs(w) <= kMinClipW)
        return Vector3f(0, 0, 0);
    return clipToWorld.MultiplyPoint3(p) / w;
}

// The inputs and the output cursor of one CalculateShadowCasterCullingPlanes call. It holds
// references and borrowed pointers, so it must not outlive that call.
struct CasterPlaneBuilder
{
    bool orthographic;
    const Plane* frustum;
    const Matrix4x4f& clipToWorld;
    Vector3f cameraPosition;
    bool directional;
    Vector3f light;
    float nearFraction;
    float farFraction;
    Plane* out;
    int32_t count = 0;

    bool Full() const { return count >= kMaxShadowCasterPlanes; }
    // Does no bounds check: the caller tests Full after each plane and stops there, which keeps
    // the write inside the output array.
    void Add(const Plane& plane) { out[count++] = plane; }

    Vector3f EdgeCorner(const Vector3f& ndc) const
    {
        const Vector3f corner = ClipToWorldPoint(clipToWorld, ndc);
        if (orthographic)
            return corner;
        // Scaling about the eye slides a corner along its own ray, so its view depth scales by the
        // same factor. With a far clip of 1000 and a fraction of 0.15, the far corner lands at
        // depth 150. Orthographic edges do not meet at the eye, so their corners were returned
        // unscaled above.
        const float fraction = ndc.z < 0.0f ? nearFraction : farFraction;
        return cameraPosition + (corner - cameraPosition) * fraction;
    }

    // The plane through the edge of planes i and j (the edge's ends found
    // with the third plane k) that holds the light.
    void AddEdgePlane(int32_t i, int32_t j, int32_t k)
    {
        const Vector3f side = kCanonicalDirections[i] + kCanonicalDirections[j];
        const Vector3f a = EdgeCorner(side - kCanonicalDirections[k]);
        const Vector3f b = EdgeCorner(side + kCanonicalDirections[k]);
        Vector3f normal;
        // A directional light's plane contains the edge and the light's direction. The edge is
        // normalised first so that, with a unit light direction, the cross product's length is the
        // sine tested against kMinEdgeCross. A zero-length edge adds no plane.
        if (directional)
        {
            const Vector3f edge = b - a;
            const float length = Magnitude(edge);
            if (!(length > 0.0f))
                return;
            const Vector3f cross = Cross(edge / length, light);
            const float crossLength = Magnitude(cross);
            if (crossLength < kMinEdgeCross)
                return;
            normal = cross / crossLength;
        }
        else
        {
            // For a light with a position, the plane passes through the edge's two ends and the
            // light. The cross product is zero when the light lies on the edge's line, and the
            // negated test also turns away a NaN.
            const Vector3f cross = Cross(b - a, light - a);
            const float crossLength = Magnitude(cross);
            if (!(crossLength > 0.0f))
                return;
            normal = cross / crossLength;
        }
        // The cross product's sign depends on the edge's direction. The sum of the two inward
        // normals points into the frustum, so matching it makes the new plane face inwards as
        // well.
        if (Dot(normal, frustum[i].normal + frustum[j].normal) < 0.0f)
            normal = -normal;
        Add(Plane{normal, -Dot(normal, a)});
    }
};

// The one vector whose meaning depends on the light's type: a direction for directional lights, a
// position for the rest. The plane code branches on the same type.
Vector3f LightVector(const SharedLightData& light)
{
    return light.m_Type == kLightDirectional ? light.GetWorldForward() : light.GetWorldPosition();
}

// A block of one list: the nodes passing every caster test, written from
// the block's first slot on.
void CullCasterBlock(void* userData, uint32_t block)
{
    auto& job = *static_cast<ShadowedLight::ListJob*>(userData);
    ShadowedLight& shadowed = *job.owner;
    const RendererCullData& list = shadowed.parameters.culling.renderers[job.list];
    // For a list of 10000 nodes, block 1 covers 4096 to 8191 and block 2 covers 8192 to 9999, with
    // 1808 slots. The slices never overlap, so the blocks can write the shared index array without
    // a lock.
    const int32_t first = int32_t(block) * kShadowCasterBlockSize;
    const int32_t end = std::min(first + kShadowCasterBlockSize, list.count);
    IndexList slice;
    slice.indices = shadowed.output.visible[job.list].indices + first;
    slice.reservedSize = end - first;
    FrustumCullRange(list.bounds, first, end, shadowed.parameters.culling, slice);
    ShadowCasterList(list.nodes, list.bounds, shadowed.parameters, slice);
    if (job.light->type == kLightSpot)
        SpotLightCasterList(list.nodes, list.bounds, shadowed.parameters, shadowed.spot, slice);
    else if (job.light->type == kLightPoint)
    {
        const Vector4f& p = job.light->positionAndRange;
        PointLightCasterList(list.nodes, list.bounds, shadowed.parameters, Sphere{{p.x, p.y, p.z}, p.w},
                             slice);
    }
    // Each block writes its own element, and CombineCasterBlocks reads the counts once the blocks
    // are done.
    job.blockCounts[block] = slice.size;
}

// Closes the gaps the blocks left. With counts of 100, 50 and 20, block 1 moves to slot 100, block
// 2 to slot 150, and the size becomes 170. The blocks must be taken in ascending order: the write
// position is then never past the block being read, so no unread index is overwritten.
void CombineCasterBlocks(void* userData)
{
    auto& job = *static_cast<ShadowedLight::ListJob*>(userData);
    IndexList& list = job.owner->output.visible[job.list];
    int32_t size = 0;
    for (size_t block = 0; block < job.blockCounts.size(); ++block)
    {
        const int32_t* source = list.indices + block * size_t(kShadowCasterBlockSize);
        // A nearly full block moves by less than its own length, so source and target can overlap,
        // which memmove allows and memcpy does not.
        if (list.indices + size != source)
            std::memmove(list.indices + size, source, size_t(job.blockCounts[block]) * sizeof(int32_t));
        size += job.blockCounts[block];
    }
    list.size = size;
}

void PrepareSpotCulling(const SharedLightData& light, ShadowedLight& shadowed)
{
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.spotCotangent, kSpotCullingNear, light.m_Range);
    Matrix4x4f flip;
    // The projection looks down negative z while the light shines along its local positive z, so z
    // is mirrored before projecting.
    flip.SetScale(Vector3f(1, 1, -1));
    shadowed.spot.projection = projection;
    shadowed.spot.view = flip * light.worldToLocal;
    ExtractProjectionPlanes(projection * shadowed.spot.view, shadowed.spotPlanes);
    // Points into the same ShadowedLight, which is one reason that object must stay at its address
    // and cannot be copied.
    shadowed.spot.planes = shadowed.spotPlanes;
    shadowed.spot.planeCount = 6;
}

void ScheduleLightCasterCulling(const ActiveLight& light, int32_t index, const ShadowCullData& data,
                                ShadowedLight& shadowed)
{
    shadowed.lightIndex = index;
    // The scene's parameters are copied first because PrepareLightShadowCulling then replaces the
    // planes in this light's copy. The renderer lists come from the copy, while the scene's own
    // planes stay as they were.
    shadowed.parameters.culling = *data.scene;
    PrepareLightShadowCulling(light, data, shadowed);
    if (light.type == kLightSpot)
        PrepareSpotCulling(*light.light, shadowed);
    const RendererCullData* lists = shadowed.parameters.culling.renderers;
    shadowed.output.AllocateVisibleLists(lists);
    uint32_t nonEmpty = 0;
    for (int32_t list = 0; list < kCullingListCount; ++list)
        nonEmpty += lists[list].count > 0 ? 1u : 0u;
    shadowed.fence.Begin(nonEmpty);
    const JobFence none;
    for (int32_t list = 0; list < kCullingListCount; ++list)
    {
        if (lists[list].count <= 0)
            continue;
        ShadowedLight::ListJob& job = shadowed.jobs[list];
        job.owner = &shadowed;
        job.light = &light;
        job.list = list;
        // Rounds up so that a partial block still gets a job: 4096 nodes make 1 block, 4097 make
        // 2.
        const int32_t blocks = (lists[list].count + kShadowCasterBlockSize - 1) / kShadowCasterBlockSize;
        // Without room for the counts the list stays empty: no casters.
        if (!job.blockCounts.resize(size_t(blocks), 0))
            continue;
        // The combine step is passed along with the blocks because it may run only after all of
        // them have stored their counts.
        shadowed.fence.AddJobForEachDepends(&CullCasterBlock, &job, uint32_t(blocks), none,
                                            &CombineCasterBlocks);
    }
    shadowed.fence.Schedule();
}
} // namespace

bool DeviceSupportsShadows()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderTextures && caps.hasDepthTextures && caps.hasShadowCompare;
}

bool ShadowsSupported(uint32_t query)
{
    const BuildSettings* build = GetBuildSettingsIfExists();
    const QualitySetting* quality = CurrentQuality();
    if (build == nullptr || !build->hasShadows || !DeviceSupportsShadows() || quality == nullptr ||
        quality->shadows == 0)
        return false;
    // The distance is checked only when the query asks for it, so a caller using kShadowsQueryAny
    // can get true with a shadow distance of 0.
    return (query & kShadowsQueryNeedsDistance) == 0 || quality->shadowDistance > 0.0f;
}

bool SoftShadowsPossible()
{
    const BuildSettings* build = GetBuildSettingsIfExists();
    const QualitySetting* quality = CurrentQuality();
    return build != nullptr && build->hasShadows && build->hasSoftShadows && DeviceSupportsShadows() &&
           quality != nullptr && quality->shadows >= kSoftShadows && quality->shadowDistance > 0.0f;
}

float GetShadowNearFraction(const Camera& camera)
{
    if (camera.GetOrthographic())
        return kNearFractionShare;
    // A field of view of 60 degrees gives 0.4 x (1 - 60 / 180), about 0.267. A wider view gives a
    // smaller fraction, so the sphere's centre moves nearer the camera and its radius grows.
    return kNearFractionShare * std::clamp(1.0f - camera.GetFov() / 180.0f, 0.0f, 1.0f);
}

bool CalculateShadowCullingSphere(const Camera& camera, float shadowDistance, Vector3f& center, float& radius)
{
    if (ShadowProjection() == 0)
        return false;
    const float fraction = GetShadowNearFraction(camera);
    // The camera looks along its negative z axis, hence the subtraction. At 60 degrees and a
    // distance of 150, the centre is 40 ahead and the radius 110, so the sphere's far end sits
    // exactly at 150.
    center = camera.GetPosition() - camera.GetCameraToWorldMatrix().GetAxisZ() * (fraction * shadowDistance);
    radius = (1.0f - fraction) * shadowDistance;
    return true;
}

void GetShadowCullingSphere(const Camera& camera, Vector4f& centerAndFlag, float& shadowDistance,
                            float& radius)
{
    float farPlane = 0.0f;
    camera.GetShadowDistanceAndFar(shadowDistance, farPlane);
    // The radius and centre are set beforehand because CalculateShadowCullingSphere leaves them
    // alone when it returns false.
    radius = shadowDistance;
    Vector3f center = camera.GetPosition();
    const bool sphere = CalculateShadowCullingSphere(camera, shadowDistance, center, radius);
    centerAndFlag = Vector4f{center.x, center.y, center.z, sphere ? 1.0f : 0.0f};
}

Vector4f CalculateLightShadowFade(const Camera& camera, float strength, float distance, float fadeDistance)
{
    if (!(fadeDistance > 0.0f))
        return Vector4f{1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f};
    // With D and F both 100 the span is 20, z is 0.05 and w is -4. Then d x z + w is 0 at distance
    // 80 and 1 at 100, the two ends of the fade. The distance must not be 0 here, as it is a
    // divisor.
    const float span = kShadowFadeShare * distance;
    return Vector4f{1.0f - strength, camera.GetProjectionFar() / distance, 1.0f / span,
                    -(fadeDistance - span) / span};
}

void PrepareShadowCullData(const Camera& camera, const Vector3f& cullingPosition,
                           bool excludeLightmappedCasters, const CullingParameters* scene,
                           ShadowCullData& data)
{
    // Resets every field first, so nothing from a previous camera survives in a reused struct.
    data = ShadowCullData();
    data.camera = &camera;
    data.position = cullingPosition;
    const Vector3f forward = -camera.GetCameraToWorldMatrix().GetAxisZ();
    const float length = Magnitude(forward);
    data.viewDirection = length >= 0.00001f ? forward / length : Vector3f(0, 0, 0);
    float farPlane = 0.0f;
    camera.GetShadowDistanceAndFar(data.shadowDistance, farPlane);
    data.nearClip = camera.GetProjectionNear();
    data.farClip = farPlane;
    data.distanceOverFar = farPlane > 0.0f ? data.shadowDistance / farPlane : 0.0f;
    const Rectf viewport = camera.GetScreenViewportRect();
    data.viewportWidth = viewport.width;
    data.viewportHeight = viewport.height;
    data.projection = camera.GetProjectionMatrix();

    // A script's oblique or skewed projection would bend the shadow range:
    // such a camera's range is the plain projection of its clip planes.
    Matrix4x4f clipToWorld;
    InvertMatrix4x4Full(camera.GetWorldToClipMatrix(), clipToWorld);
    Vector3f corners[8];
    FrustumCornersFromClipToWorld(clipToWorld, corners);
    bool standard = data.nearClip > 0.0f;
    const Vector3f eye = camera.GetPosition();
    for (int32_t i = 0; i < 4 && standard; ++i)
    {
        // In a plain perspective view the far corner lies on the eye's ray through the near
        // corner, far / near times as far out. Parallel orthographic edges generally miss that
        // point, and a near clip of 0 or less skips the test, so both take the implicit
        // projection.
        const Vector3f expected = eye + (corners[i] - eye) * (data.farClip / data.nearClip);
        const float edge = SqrMagnitude(corners[i + 4] - corners[i]);
        // Both sides are squared lengths, so a tolerance of 0.01 lets the corner stray by up to a
        // tenth of the edge's length.
        standard = SqrMagnitude(corners[i + 4] - expected) <= kStandardProjectionTolerance * edge;
    }
    data.worldToClip = standard ? camera.GetWorldToClipMatrix()
                                : camera.GetImplicitProjection(data.nearClip, data.farClip) *
                                      camera.GetWorldToCameraMatrix();
    // Must follow the choice above: the edge corners are unprojected with this inverse and have to
    // agree with the planes taken from worldToClip.
    InvertMatrix4x4Full(data.worldToClip, data.clipToWorld);

    data.viewAxisOffset = Dot(data.position, data.viewDirection);
    ExtractProjectionPlanes(data.worldToClip, data.shadowPlanes);
    // Near and far are rebuilt from the view axis so that they sit at exact distances. With an
    // axis offset of 10, a near clip of 1 and a shadow distance of 50, their distances are -11 and
    // 60; a point at 40 along the axis is 29 and 20 inside them.
    data.shadowPlanes[kNear] = Plane{data.viewDirection, -(data.viewAxisOffset + data.nearClip)};
    data.shadowPlanes[kFar] = Plane{-data.viewDirection, data.viewAxisOffset + data.shadowDistance};
    std::copy(std::begin(data.shadowPlanes), std::end(data.shadowPlanes), data.cameraPlanes);
    data.cameraPlanes[kFar].distance = data.viewAxisOffset + data.farClip;

    Vector3f center(0, 0, 0);
    float radius = kUnboundedSphereRadius;
    data.useSphereCulling = CalculateShadowCullingSphere(camera, data.shadowDistance, center, radius);
    data.cullingSphere = Sphere{center, radius};
    // Without a fitted sphere this square exceeds the float range and becomes infinity, which
    // still compares above any finite squared distance.
    data.cullingSphereRadiusSquared = radius * radius;
    data.distanceTest.spherical = data.useSphereCulling;
    data.distanceTest.sphere = data.cullingSphere;
    data.distanceTest.plane = data.shadowPlanes[kFar];

    std::copy(camera.GetLayerCullDistances(), camera.GetLayerCullDistances() + 32, data.layerCullDistances);
    data.layerCullSpherical = camera.GetLayerCullSpherical();
    data.excludeLightmappedCasters = excludeLightmappedCasters;
    data.scene = scene;
}

// Builds the volume swept from the frustum towards the light. Frustum planes that still bound it
// are kept; where a kept plane meets a dropped one, their edge is on the silhouette and gets a
// plane through the light. Stopping early at the limit is harmless to correctness: fewer planes
// enclose a larger volume, so extra casters may pass but none is lost.
int32_t CalculateShadowCasterCullingPlanes(bool orthographic, const Plane frustum[6],
                                           const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                                           int32_t lightType, const Vector3f& lightVector,
                                           Plane out[kMaxShadowCasterPlanes], const bool skip[6],
                                           float nearFraction, float farFraction)
{
    const bool directional = lightType == kLightDirectional;
    CasterPlaneBuilder builder{orthographic,   frustum,     clipToWorld,
                               cameraPosition, directional, lightVector,
                               nearFraction,   farFraction, out};
    bool facing[6], usable[6];
    for (int32_t i = 0; i < 6; ++i)
    {
        Plane plane = frustum[i];
        if (directional)
        {
            // Casters lie upstream of the light, so a plane bounds them if moving against the
            // light stays inside it. For light going straight down, the bottom plane (normal up,
            // dot -1) is kept, and the top plane (dot 1) is dropped because a caster above it can
            // still throw a shadow in.
            facing[i] = Dot(plane.normal, lightVector) < 0.0f;
            usable[i] = true;
        }
        else
        {
            const float s = plane.GetDistanceToPoint(lightVector);
            // With the light on a plane's inner side, everything between the light and the frustum
            // is inside too, so the plane is kept. Within 0.01 of the plane it is kept but not
            // usable: an edge plane built from it would nearly repeat it. At s = -0.005 the plane
            // moves out by 0.005 to touch the light.
            facing[i] = s > -kPlaneOnLightDistance;
            usable[i] = !facing[i] || s >= kPlaneOnLightDistance;
            // A plane just off the light moves through it.
            if (s < 0.0f)
                plane.distance -= s;
        }
        if (facing[i] && !skip[i])
        {
            builder.Add(plane);
            if (builder.Full())
                return builder.count;
        }
    }
    for (int32_t k = 0; k < 4; ++k)
    {
        const int32_t p = kSideRing[k], q = kSideRing[(k + 1) % 4];
        // A side edge is on the silhouette when only one of its two planes faces the light.
        // Testing p's skip flag alone relies on the four side planes sharing one flag, as they do
        // in both calls in this file.
        if (facing[p] != facing[q] && usable[p] && usable[q] && !skip[p])
        {
            builder.AddEdgePlane(p, q, kFar);
            if (builder.Full())
                return builder.count;
        }
    }
    for (const int32_t b : {int32_t(kNear), int32_t(kFar)})
    {
        if (skip[b])
            continue;
        // The near or far face shares an edge with each side plane. The next side in the ring
        // serves as the third plane, because it and its opposite cut that edge at its two ends.
        for (int32_t k = 0; k < 4; ++k)
        {
            const int32_t p = kSideRing[k];
            if (facing[b] != facing[p] && usable[b] && usable[p])
            {
                builder.AddEdgePlane(b, p, kSideRing[(k + 1) % 4]);
                if (builder.Full())
                    return builder.count;
            }
        }
    }
    return builder.count;
}

void ShadowedLight::WaitForCasters()
{
    SyncFence(fence.GetFence());
}

ShadowedLight::~ShadowedLight()
{
    // The jobs write to the visible lists and to members of this object, so they must finish
    // before anything is freed.
    WaitForCasters();
    output.FreeVisibleLists();
}

void PrepareLightShadowCulling(const ActiveLight& light, const ShadowCullData& data, ShadowedLight& shadowed)
{
    const SharedLightData& block = *light.light;
    const bool orthographic = data.camera != nullptr && data.camera->GetOrthographic();
    const bool noSkip[6] = {};
    Plane planes[kMaxShadowCasterPlanes];
    // The near corners stay at the near clip (fraction 1), and the far corners are pulled in from
    // the far clip to the shadow distance.
    const int32_t count = CalculateShadowCasterCullingPlanes(
        orthographic, data.shadowPlanes, data.clipToWorld, data.position, light.type, LightVector(block),
        planes, noSkip, 1.0f, data.distanceOverFar);
    shadowed.parameters.culling.SetCullingPlanes(planes, count);
    shadowed.cameraProjection = data.projection;
    shadowed.cameraPosition = data.position;
    if (light.type == kLightDirectional)
        shadowed.reversedLightDirection = -block.GetWorldForward();
    ShadowCullingParameters& parameters = shadowed.parameters;
    // Both must hold: the camera's request, and a light that is baked as well as real-time. For
    // other lights the lightmapped renderers still cast.
    parameters.excludeLightmapped =
        data.excludeLightmappedCasters && light.lightmapUse == kLightBakedAndRealtime;
    parameters.lightCullingMask = block.m_CullingMask;
    std::copy(std::begin(data.layerCullDistances), std::end(data.layerCullDistances),
              parameters.shadowCullDistances);
    parameters.sphericalShadowCull = data.layerCullSpherical;
    parameters.cameraPosition = data.position;
    // The normal and offset have the form of the shadow far plane: adding a distance L to the
    // offset gives the plane L ahead of the camera.
    parameters.shadowCullPlaneNormal = -data.viewDirection;
    parameters.shadowCullPlaneOffset = data.viewAxisOffset;
}

void ScheduleShadowCasterCulling(ActiveLights& lights, const ShadowCullData& data)
{
    if (data.scene == nullptr || !(data.shadowDistance > 0.0f))
        return;
    for (size_t i = 0; i < lights.lights.size(); ++i)
    {
        ActiveLight& light = lights.lights[i];
        // A light that already has a ShadowedLight is passed over, so a repeated call neither
        // leaks the first one nor culls twice. The jobs keep a pointer to the light's record, so
        // the records must not move until the jobs are done.
        if (!light.hasShadowsInView || light.light->m_Shadows.m_Type == 0 || light.shadowedLight != nullptr)
            continue;
        light.shadowedLight = OrvelNew<ShadowedLight>(kMemTempJobAlloc);
        ScheduleLightCasterCulling(light, int32_t(i), data, *light.shadowedLight);
    }
}

void WaitForShadowCasterCulling(ActiveLights& lights)
{
    for (ActiveLight& light : lights.lights)
        if (light.shadowedLight != nullptr)
            light.shadowedLight->WaitForCasters();
}

void CullShadowCastersPerCascade(const AABB* casterBounds, uint32_t* masks, int32_t casterCount,
                                 const ShadowCascadeCullInfo* cascades, int32_t cascadeCount,
                                 const Vector3f& lightX, const Vector3f& lightY,
                                 const Vector3f& lightDirection, const ShadowCullData& data)
{
    // At least one cascade is assumed even for a count of 0, so the array needs one valid entry,
    // and entries past the fourth are ignored. Three cascades give a full mask of 7.
    cascadeCount = std::clamp(cascadeCount, 1, 4);
    const uint32_t all = (1u << cascadeCount) - 1u;
    for (int32_t c = 0; c < casterCount; ++c)
        masks[c] = all;
    const bool stable = ShadowProjection() == kStableFit;
    if (cascadeCount == 1 && ShadowProjection() == 0)
        return;
    Plane planes[4][kMaxShadowCasterPlanes];
    int32_t planeCounts[4] = {};
    float centerX[4] = {}, centerY[4] = {};
    const bool orthographic = data.camera != nullptr && data.camera->GetOrthographic();
    for (int32_t i = 0; i < cascadeCount; ++i)
    {
        centerX[i] = Dot(lightX, cascades[i].sphere.center);
        centerY[i] = Dot(lightY, cascades[i].sphere.center);
        // A lone cascade gets no planes of its own; only the stable-fit sphere can narrow it.
        if (cascadeCount == 1)
            continue;
        Plane frustum[6];
        std::copy(std::begin(data.cameraPlanes), std::end(data.cameraPlanes), frustum);
        frustum[kNear].distance = -(data.viewAxisOffset + cascades[i].nearDistance);
        frustum[kFar].distance = data.viewAxisOffset + cascades[i].farDistance;
        // The sides and the outermost near and far planes belong to the whole range, which the
        // light's own culling covers. What remains is the split planes between cascades and their
        // silhouette edges.
        const bool skip[6] = {true, true, true, true, i == 0, i == cascadeCount - 1};
        // The fractions are relative to the clip planes because EdgeCorner starts from the clip
        // corners. With a near clip of 0.5 and a cascade from 20 to 60 before a far clip of 1000,
        // they are 40 and 0.06, so the near corners move outwards.
        const float nearFraction = data.nearClip > 0.0f ? cascades[i].nearDistance / data.nearClip : 1.0f;
        const float farFraction = data.farClip > 0.0f ? cascades[i].farDistance / data.farClip : 1.0f;
        planeCounts[i] = CalculateShadowCasterCullingPlanes(orthographic, frustum, data.clipToWorld,
                                                            data.position, kLightDirectional, lightDirection,
                                                            planes[i], skip, nearFraction, farFraction);
    }
    for (int32_t c = 0; c < casterCount; ++c)
    {
        const AABB& bounds = casterBounds[c];
        for (int32_t i = 0; i < cascadeCount; ++i)
        {
            bool reaches = true;
            if (stable)
            {
                // Distance along the light does not matter, so the test compares circles in the
                // plane across it; lightX and lightY must be perpendicular unit vectors. For a
                // radius of 10 and extents (1, 2, 2) the reach is 13: offsets of 12 and 4 give
                // 160, within 169, while 12 and 6 give 180 and miss.
                const float dx = Dot(lightX, bounds.m_Center) - centerX[i];
                const float dy = Dot(lightY, bounds.m_Center) - centerY[i];
                const float reach = cascades[i].sphere.radius + Magnitude(bounds.m_Extent);
                reaches = dx * dx + dy * dy <= reach * reach;
            }
            if (reaches && cascadeCount > 1)
                reaches = AABBInsidePlanes(bounds, planes[i], planeCounts[i]);
            // Failing cascade 1 of three turns mask 7 into 5. A mask of 0 means the caster reaches
            // no cascade.
            if (!reaches)
                masks[c] &= ~(1u << i);
        }
    }
}

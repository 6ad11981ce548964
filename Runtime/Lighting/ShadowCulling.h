#pragma once

#include "Runtime/Camera/Culling/CullingParameters.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/CombinedJobFence.h"
#include "Runtime/Lighting/RendererCulling.h"
#include "Runtime/Lighting/ShadowCullingOutput.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

class ActiveLights;
class Camera;
struct ActiveLight;

// Which renderers can throw a shadow into a camera's shadow range: the
// camera's shadow range (its planes and culling sphere), each shadowed
// light's caster volume as planes, the jobs that cull the scene's renderers
// against them, and the per-cascade narrowing of a directional light's
// casters. Preparation runs on the main thread, the caster tests on the job
// workers.

// One culling camera's shadow range, filled by PrepareShadowCullData. The
// default (shadow distance 0, no sphere) is a camera without shadows.
struct ShadowCullData
{
    const Camera* camera = nullptr;
    Matrix4x4f clipToWorld; // the inverse of worldToClip
    Matrix4x4f worldToClip; // the shadow range's view-projection
    Matrix4x4f projection;  // the camera's
    Vector3f position;      // where the camera culls from
    Vector3f viewDirection; // unit; zero for a degenerate camera
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    // The camera's layer cull distances serve as its shadow cull distances.
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    float viewAxisOffset = 0.0f; // Dot(position, viewDirection)
    // Left, right, bottom, top, near, far: the camera's frustum, and the
    // same with the far plane at the shadow distance.
    Plane cameraPlanes[6];
    Plane shadowPlanes[6];
    bool useSphereCulling = false;
    Sphere cullingSphere;
    float cullingSphereRadiusSquared = 0.0f;
    float shadowDistance = 0.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    float distanceOverFar = 0.0f;
    // Lightmapped renderers cast no real-time shadow of a light that also
    // baked them.
    bool excludeLightmappedCasters = false;
    // The renderer lists the casters are culled from; null without a scene.
    const CullingParameters* scene = nullptr;
    // The test a light's bounds must pass to shadow anything in range.
    ShadowDistanceParameters distanceTest;
};

// The device renders into depth textures and compares them for shadows.
bool DeviceSupportsShadows();
enum ShadowsQuery : uint32_t
{
    kShadowsQueryAny = 0,
    kShadowsQueryNeedsDistance = 1, // the shadow distance must be positive too
};
// The build has shadows, the device supports them and the quality level
// draws them (and, for kShadowsQueryNeedsDistance, its distance is positive).
bool ShadowsSupported(uint32_t query);
// Soft shadows are built and allowed by the device, and the quality level
// draws them ("all", 2) at a positive distance.
bool SoftShadowsPossible();

// 0.4 for an orthographic camera, else 0.4 x clamp(1 - fov / 180, 0, 1):
// where the stable-fit sphere sits along the shadow range.
float GetShadowNearFraction(const Camera& camera);
// With a fitted projection (the quality level's shadowProjection not 0):
// centre the near fraction of the distance ahead of the camera, radius the
// rest of it; true. Otherwise false and nothing changes.
bool CalculateShadowCullingSphere(const Camera& camera, float shadowDistance, Vector3f& center,
                                  float& radius);
// The camera's shadow distance, and its culling sphere as centre and flag
// (w 1 when the sphere applies; else the camera's position, w 0) and radius
// (the distance without a sphere).
void GetShadowCullingSphere(const Camera& camera, Vector4f& centerAndFlag, float& shadowDistance,
                            float& radius);
// "_LightShadowData" of a light of that strength, fading out over the last
// fifth of the distance D: x = 1 - strength; with F > 0, y = far / D,
// z = 1 / (0.2 D), w = -(F - 0.2 D) / (0.2 D); otherwise y = infinity,
// z = 0, w = 1.
Vector4f CalculateLightShadowFade(const Camera& camera, float strength, float distance, float fadeDistance);

// The camera's shadow range: its shadow distance, planes and sphere.
void PrepareShadowCullData(const Camera& camera, const Vector3f& cullingPosition,
                           bool excludeLightmappedCasters, const CullingParameters* scene,
                           ShadowCullData& data);

// The planes bounding where a caster can throw a shadow into the frustum
// given as six planes (left, right, bottom, top, near, far) for a light along
// the direction (directional) or at the position (point, spot): the frustum
// planes facing the light and the planes through the light and the
// frustum's silhouette edges, at most kMaxShadowCasterPlanes. Planes whose
// skip flag is set are not kept. A perspective frustum's edge corners are
// pulled towards the camera by the near and far fractions.
constexpr int32_t kMaxShadowCasterPlanes = 10;
int32_t CalculateShadowCasterCullingPlanes(bool orthographic, const Plane frustum[6],
                                           const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                                           int32_t lightType, const Vector3f& lightVector,
                                           Plane out[kMaxShadowCasterPlanes], const bool skip[6],
                                           float nearFraction, float farFraction);

// One shadowed light of a camera: what its casters are culled against and
// the casters found, per renderer list. Made at light culling for each active
// light with shadows in view, freed with the camera's active lights.
struct ShadowedLight
{
    ShadowedLight() = default;
    // Waits for the caster jobs, then frees the lists.
    ~ShadowedLight();
    ShadowedLight(const ShadowedLight&) = delete;
    ShadowedLight& operator=(const ShadowedLight&) = delete;

    int32_t lightIndex = -1; // the active record
    ShadowCullingParameters parameters;
    Matrix4x4f cameraProjection;
    Vector3f cameraPosition;
    Vector3f reversedLightDirection; // directional lights
    ShadowCullingOutput output;

    // One renderer list's caster jobs: each block writes its own slice of
    // the list, the combine step closes the gaps.
    struct ListJob
    {
        ShadowedLight* owner = nullptr;
        const ActiveLight* light = nullptr;
        int32_t list = 0;
        dynamic_array<int32_t> blockCounts = dynamic_array<int32_t>(kMemTempJobAlloc);
    };
    ListJob jobs[kCullingListCount];
    Plane spotPlanes[6];
    SpotLightCullData spot;
    // Done once every list is culled.
    CombinedJobFence fence;

    void WaitForCasters();
};

// A light's caster volume and test parameters for the camera's range.
void PrepareLightShadowCulling(const ActiveLight& light, const ShadowCullData& data, ShadowedLight& shadowed);

// Caster jobs cut the scene into blocks of this many nodes.
constexpr int32_t kShadowCasterBlockSize = 4096;
// A ShadowedLight for every shadowed light of the records with shadows in
// view, and its caster jobs (blocks of kShadowCasterBlockSize, one combined
// fence per light); nothing without a scene or a shadow distance.
void ScheduleShadowCasterCulling(ActiveLights& lights, const ShadowCullData& data);

// Waits for every shadowed light's caster jobs: they read the scene's
// renderers, which the handlers after culling may change.
void WaitForShadowCasterCulling(ActiveLights& lights);

// A directional light's cascade as caster culling reads it.
struct ShadowCascadeCullInfo
{
    float nearDistance = 0.0f; // along the view
    float farDistance = 0.0f;
    Sphere sphere; // world space; stable fit
};
// Clears bit i of each caster's mask (all bits of the cascades set first)
// where the caster cannot shadow cascade i: with stable fit, outside its
// sphere seen along the light (its x and y axes); with cascades, outside its caster planes.
// Nothing to do for one cascade without a fitted projection.
void CullShadowCastersPerCascade(const AABB* casterBounds, uint32_t* masks, int32_t casterCount,
                                 const ShadowCascadeCullInfo* cascades, int32_t cascadeCount,
                                 const Vector3f& lightX, const Vector3f& lightY,
                                 const Vector3f& lightDirection, const ShadowCullData& data);

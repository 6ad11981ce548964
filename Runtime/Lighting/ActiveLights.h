#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Lighting/ActiveLight.h"
#include "Runtime/Lighting/RendererCulling.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

class Light;
class SharedLightData;
struct LightListNode;

// The lights that reach one camera this frame, found while it culls: the
// directional lights (the main one first), the spot and point lights whose
// volume reaches the view with their screen rectangles, then those just
// outside it that fade in. Every record holds a reference on its light's
// block, so later jobs read one snapshot whatever the light does meanwhile.

// What light culling reads of the camera; the planes and the shadow data
// stay in place until the records are built.
struct CameraLightCullingData
{
    const Plane* planes = nullptr;
    int32_t planeCount = 0;
    Vector3f position;
    Vector3f forward;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    Matrix4x4f worldToClip;
    uint32_t cullingMask = 0xFFFFFFFFu;
    const ShadowCullData* shadow = nullptr;
};

// How a light is baked: 0 real-time only, 1 baked and real-time, 2 baked only.
enum LightmapUse : int32_t
{
    kLightRealtimeOnly = 0,
    kLightBakedAndRealtime = 1,
    kLightBakedOnly = 2,
};
int32_t GetLightmapUse(const SharedLightData& light);

// A camera's records in this order: main directional light (when there is
// one), the other directional lights, visible spot lights, visible point
// lights, off-screen spot lights, off-screen point lights; the counts split
// it. Owns the references of its records. Main thread.
class ActiveLights
{
public:
    ActiveLights() = default;
    ~ActiveLights() { Clear(); }
    ActiveLights(const ActiveLights&) = delete;
    ActiveLights& operator=(const ActiveLights&) = delete;

    // Releases every record's reference and shadowed light (waiting for its
    // caster jobs) and resets the counts.
    void Clear();
    ActiveLight& EmplaceBack();
    void Reserve(size_t count) { lights.reserve(count); }

    // Appends the main directional light first, then the others in order.
    void AddDirectionalLights(SharedLightData* const* directional, int32_t count);

    dynamic_array<ActiveLight> lights = dynamic_array<ActiveLight>(kMemTempJobAlloc);
    bool hasMainLight = false;
    int32_t directionalCount = 0;
    int32_t visibleSpotCount = 0;
    int32_t visiblePointCount = 0;
    int32_t offScreenSpotCount = 0;
    int32_t offScreenPointCount = 0;
    bool directionalShadows = false;
};

// The light's own usability for a camera with this culling mask: not an area
// light, not baked only, in the mask, bright enough and with a volume.
bool IsLightUsableForCamera(const SharedLightData& light, uint32_t cameraCullingMask);
// A point light needs a range, a spot light a range and an angle.
bool IsLightValidToRender(const SharedLightData& light);
// Intensity x the colour's luminance.
float GetLightBrightness(const SharedLightData& light);
// The index of the main directional light, -1 when none qualifies: the most
// important (shadowed lights count 16 times), never one of render mode 2,
// the earlier one on ties.
int32_t FindMainDirectionalLight(SharedLightData* const* lights, int32_t count);
// The main light among the listed directional lights (only the usable ones
// for every layer when onlyUsable is set), or null.
Light* FindBrightestDirectionalLight(const LightListNode* list, bool onlyUsable);

// A local light's screen rectangle (viewport fractions) from its volume
// clipped just in front of the near plane; false when nothing is left.
bool CalculateLightScreenRect(const CameraLightCullingData& camera, const SharedLightData& light,
                              Rectf& rect);

// A point's distance outside the planes: 0 inside them all, else the
// greatest distance behind one.
float DistanceOutsideCullingPlanes(const Vector3f& point, const Plane* planes, int32_t planeCount);

// The working arrays of one camera's light culling, sized to the light count.
struct LightScreenRect
{
    Rectf rect;
    bool onScreen = false;
};
struct CameraLightCulling
{
    dynamic_array<SharedLightData*> directional = dynamic_array<SharedLightData*>(kMemTempJobAlloc);
    dynamic_array<SharedLightData*> local = dynamic_array<SharedLightData*>(kMemTempJobAlloc);
    dynamic_array<Sphere> spheres = dynamic_array<Sphere>(kMemTempJobAlloc);
    dynamic_array<uint8_t> shadowFlags = dynamic_array<uint8_t>(kMemTempJobAlloc);
    dynamic_array<LightScreenRect> rects = dynamic_array<LightScreenRect>(kMemTempJobAlloc);
    dynamic_array<int32_t> visible = dynamic_array<int32_t>(kMemTempJobAlloc);
    dynamic_array<int32_t> offScreen = dynamic_array<int32_t>(kMemTempJobAlloc);
    dynamic_array<float> fades = dynamic_array<float>(kMemTempJobAlloc);
    JobFence fence;
};

// The steps of a camera's light culling, in this order; the caller syncs
// the culling's fence between the third and the fourth.
// 1. The lights usable by the camera: directional ones, local ones with
//    their spheres and shadow flags; an unknown type is logged and left out.
void GatherCameraLights(SharedLightData* const* lights, int32_t count, const CameraLightCullingData& camera,
                        CameraLightCulling& culling);
// 2. is ActiveLights::AddDirectionalLights.
// 3. Visibility, fade and screen rectangle of every local light, in blocks
//    of at least 16 lights on the job workers (one block on the calling
//    thread, the fence left empty); nothing without local lights.
void ScheduleLightCullingJobs(const CameraLightCullingData& camera, CameraLightCulling& culling);
// 4. The visible and off-screen records.
void AddLocalLights(const CameraLightCullingData& camera, const CameraLightCulling& culling,
                    ActiveLights& active);

// All four steps over the lights, waiting for the jobs.
void CullCameraLights(SharedLightData* const* lights, int32_t count, const CameraLightCullingData& camera,
                      ActiveLights& active);
// The blocks of the listed lights, in list order (no references taken).
void CollectListedLights(const LightListNode* list, dynamic_array<SharedLightData*>& lights);

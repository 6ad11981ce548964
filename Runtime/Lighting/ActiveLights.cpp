/*
 * Turns a list of light blocks into the records one camera uses. CullCameraLights runs the whole
 * path: lights are filtered and split into directional and local ones, directional records are
 * written without culling, and local lights are tested against the culling planes, in jobs when
 * there are enough of them. After the fence is synced, the local records are appended by
 * visibility and type. The counts in ActiveLights describe consecutive runs of that one array, so
 * the order of the appends is part of the result. Each record retains its light block until
 * ActiveLights::Clear releases it.
 */
#include "Runtime/Lighting/ActiveLights.h"

#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Math/PolygonClipping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr uint64_t kMinLightsPerCullingJob = 16;

bool HasShadows(const SharedLightData& light)
{
    return light.m_Shadows.m_Type != 0;
}

// Records only read the block; the count is the one thing they change.
SharedLightData* RetainBlock(const SharedLightData& light)
{
    auto* block = const_cast<SharedLightData*>(&light);
    block->Retain();
    return block;
}

// Takes the one reference that Clear gives back, so it runs once per record; a second call on the
// same record would leak a count.
void FillCommonFields(ActiveLight& record, const SharedLightData& light)
{
    record.light = RetainBlock(light);
    record.lightmapUse = GetLightmapUse(light);
    record.cullingMask = light.m_CullingMask;
    record.hasCookie = light.hasCookie;
    record.renderMode = light.m_RenderMode;
    record.type = light.m_Type;
    // Plain brightness, without the factor for shadows that FindMainDirectionalLight applies when
    // it ranks lights.
    record.importance = GetLightBrightness(light);
}

// A directional light reaches everywhere, so it gets infinite bounds and the full viewport, and
// its localIndex stays -1.
void AppendDirectionalRecord(ActiveLights& active, const SharedLightData& light)
{
    ActiveLight& record = active.EmplaceBack();
    FillCommonFields(record, light);
    record.hasShadowsInView = true;
    record.isLitOnScreen = true;
    const float infinity = std::numeric_limits<float>::infinity();
    record.bounds = AABB{{0, 0, 0}, {infinity, infinity, infinity}};
    record.screenRect = Rectf{0.0f, 0.0f, 1.0f, 1.0f};
    record.isOffScreen = false;
    record.fade = 1.0f;
}

// The near/far crossings, the bounds and the nearest distance along the view.
float PlaceLocalRecord(const CameraLightCullingData& camera, const SharedLightData& light, float radius,
                       ActiveLight& record)
{
    const Vector3f position = light.GetWorldPosition();
    // With this constant, Dot(forward, p) + cameraPlane is the depth of p along the view. A camera
    // at z 10 looking along +z has cameraPlane -10, so a light at z 15 has t 5.
    const float cameraPlane = -Dot(camera.forward, camera.position);
    const float t = Dot(camera.forward, position) + cameraPlane;
    if (light.m_Type == kLightPoint)
    {
        record.bounds = AABB{position, {radius, radius, radius}};
        // Both tests lean towards reporting a crossing: the radius is widened by 1.27 and the clip
        // distance moved by a thousandth. With near clip 0.3, radius 1 and t 1.5, 0.3003 >= 0.23
        // holds although the sphere itself starts at 0.5.
        record.crossesNearPlane = camera.nearClip * 1.001f >= t - 1.27f * radius;
        record.crossesFarPlane = camera.farClip * 0.999f <= t + 1.27f * radius;
        return t - radius;
    }
    // The apex comes first, then the four corners of the base; bounds and depths of a spot light
    // come from these five points.
    Vector3f points[5];
    PyramidCornerPoints(light.localToWorld, light.m_Range, light.spotCotangent, points);
    Vector3f low = points[0], high = points[0];
    float nearest = std::numeric_limits<float>::infinity();
    float farthest = -nearest;
    for (const Vector3f& point : points)
    {
        const float distance = Dot(camera.forward, point) + cameraPlane;
        nearest = std::min(nearest, distance);
        farthest = std::max(farthest, distance);
        low = Min(low, point);
        high = Max(high, point);
    }
    record.crossesNearPlane = camera.nearClip * 1.001f >= nearest;
    record.crossesFarPlane = camera.farClip * 0.999f <= farthest;
    record.bounds = AABB{(low + high) * 0.5f, (high - low) * 0.5f};
    // Sphere and pyramid each give a lower bound for the depth, and the larger is the tighter one.
    // A spot at t 10 with radius 6 that points away from the camera gets 10 from its apex, not 4
    // from the sphere.
    nearest = std::max(t - radius, nearest);
    if (nearest > camera.farClip)
    {
        // Overrides what AppendLocalRecord stored before the call, so those fields have to be set
        // first. The record itself stays in the list.
        record.isLitOnScreen = false;
        record.screenRect = Rectf();
    }
    return nearest;
}

// Judges only by distance and volume whether shadows could show; whether the light casts any is
// not asked here. The cheap depth tests come before the sphere and bounds tests.
bool ShadowsInView(const CameraLightCullingData& camera, const ActiveLight& record, const Vector3f& position,
                   float radius, float nearest)
{
    static const ShadowCullData kNoShadows;
    const ShadowCullData& shadow = camera.shadow != nullptr ? *camera.shadow : kNoShadows;
    // The light's nearest point already lies where shadows have ended, as with nearest 60 and a
    // shadow distance of 50.
    if (nearest >= shadow.shadowDistance)
        return false;
    // Shadows end before the first visible depth.
    if (shadow.shadowDistance <= camera.nearClip)
        return false;
    if (!shadow.useSphereCulling)
        return true;
    // Two spheres are apart when their centres are farther from each other than the sum of the
    // radii: radii 5 and 40 at distance 46 fail here.
    if (Magnitude(position - shadow.cullingSphere.center) > radius + shadow.cullingSphere.radius)
        return false;
    return IsInsideShadowDistance(record.bounds, shadow.distanceTest);
}

// The index addresses local, spheres and rects alike, and is kept in the record as localIndex. The
// caller does the counting.
void AppendLocalRecord(ActiveLights& active, const CameraLightCullingData& camera,
                       const CameraLightCulling& culling, int32_t index, const Rectf& rect, float fade,
                       bool offScreen)
{
    const SharedLightData& light = *culling.local[size_t(index)];
    const float radius = culling.spheres[size_t(index)].radius;
    ActiveLight& record = active.EmplaceBack();
    FillCommonFields(record, light);
    record.shadowedLight = nullptr;
    record.isLitOnScreen = !offScreen;
    record.isOffScreen = offScreen;
    record.screenRect = rect;
    record.fade = fade;
    record.localIndex = index;
    const Vector3f position = light.GetWorldPosition();
    record.positionAndRange = Vector4f{position.x, position.y, position.z, light.m_Range};
    // Runs after the flags and the rectangle are stored, because it may reset them, and before
    // ShadowsInView, which needs the bounds and the depth it finds.
    const float nearest = PlaceLocalRecord(camera, light, radius, record);
    record.hasShadowsInView = ShadowsInView(camera, record, position, radius, nearest);
    // A baked light without shadows here is in the lightmaps already.
    if (record.lightmapUse == kLightBakedAndRealtime && !record.hasShadowsInView)
    {
        // The record is still appended and counted by the calling pass; only the flag and the
        // rectangle say that it lights nothing.
        record.isLitOnScreen = false;
        record.screenRect = Rectf();
    }
}

// One block of local lights: its own visible and off-screen entries.
struct LightCullingBlock
{
    // The block covers the lights from first up to, but not including, first + count.
    uint32_t first = 0;
    uint32_t count = 0;
    // Each block has lists of its own, so workers append without locking.
    dynamic_array<int32_t> visible = dynamic_array<int32_t>(kMemTempJobAlloc);
    dynamic_array<int32_t> offScreen = dynamic_array<int32_t>(kMemTempJobAlloc);
    // Parallel to offScreen: fades[k] belongs to offScreen[k].
    dynamic_array<float> fades = dynamic_array<float>(kMemTempJobAlloc);
};

// Shared by all blocks of one split and freed by CombineLightBlocks. The camera is copied, but
// culling is only pointed to and has to stay in place until the fence is done.
struct LightCullingJobData
{
    CameraLightCullingData camera;
    CameraLightCulling* culling = nullptr;
    uint32_t blockCount = 0;
    LightCullingBlock blocks[kMaxJobsPerSplit];
};

// Visibility, fade and screen rectangle of the lights first..first+count,
// appended to the given lists in light order.
void CullLightRange(const CameraLightCullingData& camera, CameraLightCulling& culling, uint32_t first,
                    uint32_t count, dynamic_array<int32_t>& visible, dynamic_array<int32_t>& offScreen,
                    dynamic_array<float>& fades)
{
    for (uint32_t i = first; i < first + count; ++i)
    {
        // The rectangles were resized without initialization, so the flag is written for every
        // light, including those that end up in neither list.
        LightScreenRect& screen = culling.rects[i];
        screen.onScreen = false;
        const Sphere& sphere = culling.spheres[i];
        const float r = sphere.radius;
        // Zero for a centre inside all planes, so a light inside the view passes the next test.
        const float c = DistanceOutsideCullingPlanes(sphere.center, camera.planes, camera.planeCount);
        if (c < r)
        {
            visible.push_back(int32_t(i));
            // A light can touch the culling volume and still get no rectangle; it stays in
            // visible, and AddVisiblePass sorts it out.
            screen.onScreen = CalculateLightScreenRect(camera, *culling.local[i], screen.rect);
        }
        else if (c < 2.0f * r)
        {
            offScreen.push_back(int32_t(i));
            // Falls from 1 where the sphere just leaves the volume to 0 one radius farther out: r
            // 10 and c 15 give 0.5. Beyond 2r the light is dropped.
            fades.push_back(1.0f - (c - r) / r);
        }
    }
}

// Writes only its own block's lists and the rectangles of its own range, so blocks can run side by
// side.
void CullLightBlock(void* userData, uint32_t blockIndex)
{
    auto& data = *static_cast<LightCullingJobData*>(userData);
    LightCullingBlock& block = data.blocks[blockIndex];
    CullLightRange(data.camera, *data.culling, block.first, block.count, block.visible, block.offScreen,
                   block.fades);
}

// Runs once the blocks are done and joins them by block index, not by finishing order, so the
// result does not depend on thread timing.
void CombineLightBlocks(void* userData)
{
    auto* data = static_cast<LightCullingJobData*>(userData);
    CameraLightCulling& culling = *data->culling;
    culling.visible.clear();
    culling.offScreen.clear();
    culling.fades.clear();
    for (uint32_t b = 0; b < data->blockCount; ++b)
    {
        const LightCullingBlock& block = data->blocks[b];
        for (int32_t index : block.visible)
            culling.visible.push_back(index);
        for (size_t k = 0; k < block.offScreen.size(); ++k)
        {
            culling.offScreen.push_back(block.offScreen[k]);
            culling.fades.push_back(block.fades[k]);
        }
    }
    // The last use of the job data; nothing may touch it afterwards.
    OrvelDelete(data, kMemTempJobAlloc);
}

// Appends the visible lights of one type and sets count to their number. noRect is added to, not
// cleared, so it collects both types over the two calls.
void AddVisiblePass(const CameraLightCullingData& camera, const CameraLightCulling& culling, int32_t type,
                    ActiveLights& active, dynamic_array<int32_t>& noRect, int32_t& count)
{
    count = 0;
    for (int32_t index : culling.visible)
    {
        if (culling.local[size_t(index)]->m_Type != type)
            continue;
        // Three outcomes: without a rectangle the light is passed on to the off-screen pass, with
        // a usable one it gets a record, and with a sliver it gets no record at all.
        const LightScreenRect& screen = culling.rects[size_t(index)];
        if (!screen.onScreen)
        {
            noRect.push_back(index);
            continue;
        }
        // A sliver of a rectangle lights nothing.
        if (screen.rect.width > 1e-5f && screen.rect.height > 1e-5f)
        {
            AppendLocalRecord(active, camera, culling, index, screen.rect, 1.0f, false);
            ++count;
        }
    }
}

// Appends two groups of one type: lights just outside the volume with their computed fade, then
// the visible ones that had no rectangle.
void AddOffScreenPass(const CameraLightCullingData& camera, const CameraLightCulling& culling, int32_t type,
                      const dynamic_array<int32_t>& noRect, ActiveLights& active, int32_t& count)
{
    count = 0;
    for (size_t k = 0; k < culling.offScreen.size(); ++k)
    {
        const int32_t index = culling.offScreen[k];
        if (culling.local[size_t(index)]->m_Type != type)
            continue;
        // The fade is looked up by k, the position in offScreen, not by the light's index.
        AppendLocalRecord(active, camera, culling, index, Rectf(), culling.fades[k], true);
        ++count;
    }
    for (int32_t index : noRect)
    {
        if (culling.local[size_t(index)]->m_Type != type)
            continue;
        // These lights touch the culling volume, so they keep full strength.
        AppendLocalRecord(active, camera, culling, index, Rectf(), 1.0f, true);
        ++count;
    }
}
} // namespace

// The order of the tests matters: an area light is baked only even when it is not lightmapped, and
// m_Lightmapping counts only for a light that is.
int32_t GetLightmapUse(const SharedLightData& light)
{
    if (light.m_Type == kLightArea)
        return kLightBakedOnly;
    if (!light.m_ActuallyLightmapped)
        return kLightRealtimeOnly;
    return light.m_Lightmapping == 1 ? kLightBakedAndRealtime : kLightBakedOnly;
}

float GetLightBrightness(const SharedLightData& light)
{
    const ColorRGBAf& c = light.m_Color;
    // The weights add up to 1, so a white light's brightness is its intensity. Intensity 2 with
    // colour (1, 0.5, 0) gives 2 * (0.3 + 0.295) = 1.19.
    return light.m_Intensity * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
}

// The limits differ by type: a range of 0.0005 is enough for a point light but not for a spot.
// Types other than these two pass.
bool IsLightValidToRender(const SharedLightData& light)
{
    if (light.m_Type == kLightPoint)
        return light.m_Range >= 1e-8f;
    if (light.m_Type == kLightSpot)
        return light.m_Range >= 0.001f && light.m_SpotAngle >= 0.001f;
    return true;
}

bool IsLightUsableForCamera(const SharedLightData& light, uint32_t cameraCullingMask)
{
    if (light.m_Type == kLightArea)
        return false;
    // Drops what GetLightmapUse calls baked only; lights both baked and real-time go on.
    if (light.m_ActuallyLightmapped && light.m_Lightmapping != 1)
        return false;
    if ((light.m_CullingMask & cameraCullingMask) == 0)
        return false;
    // Rejects negative intensities as well.
    if (light.m_Intensity < 0.001f)
        return false;
    return IsLightValidToRender(light);
}

// Answers an index into lights, or -1 when the list is empty or every light has render mode 2.
int32_t FindMainDirectionalLight(SharedLightData* const* lights, int32_t count)
{
    int32_t best = -1;
    // Below any brightness of zero or more, so even a black light can be chosen when nothing
    // better exists.
    float bestImportance = -1.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const SharedLightData& light = *lights[i];
        if (light.m_RenderMode == 2)
            continue;
        // Shadows outweigh brightness up to a factor of 16: a white light of intensity 0.1 with
        // shadows scores 1.6 and beats one of 1.5 without.
        const float importance = GetLightBrightness(light) * (HasShadows(light) ? 16.0f : 1.0f);
        // Strictly greater, so the earlier light wins a tie.
        if (importance > bestImportance)
        {
            best = i;
            bestImportance = importance;
        }
    }
    return best;
}

// Ranks by FindMainDirectionalLight's rule, so a dimmer light with shadows can win. The answer is
// null when nothing qualifies, and no reference is taken on it.
Light* FindBrightestDirectionalLight(const LightListNode* list, bool onlyUsable)
{
    if (list == nullptr)
        return nullptr;
    dynamic_array<SharedLightData*> directional(kMemTempJobAlloc);
    dynamic_array<Light*> owners(kMemTempJobAlloc);
    // The list is circular and its head carries no light: the walk starts after the head and ends
    // on reaching it again.
    for (const LightListNode* node = list->next; node != list; node = node->next)
    {
        const SharedLightData& light = node->light->GetLightData();
        if (light.m_Type != kLightDirectional)
            continue;
        // With all mask bits set, the layer test fails only for a light whose own mask is 0.
        if (onlyUsable && !IsLightUsableForCamera(light, 0xFFFFFFFFu))
            continue;
        directional.push_back(const_cast<SharedLightData*>(&light));
        // Kept parallel to directional, so the index found below leads back to the owner.
        owners.push_back(node->light);
    }
    const int32_t main = FindMainDirectionalLight(directional.data(), int32_t(directional.size()));
    return main >= 0 ? owners[size_t(main)] : nullptr;
}

// Takes the largest distance behind any single plane, or 0 inside all of them. Near an edge this
// is less than the true distance: 3 and 4 behind two perpendicular planes give 4, not 5, so
// culling errs towards keeping a light.
float DistanceOutsideCullingPlanes(const Vector3f& point, const Plane* planes, int32_t planeCount)
{
    float outside = 0.0f;
    for (int32_t i = 0; i < planeCount; ++i)
        outside = std::max(outside, -planes[i].GetDistanceToPoint(point));
    return outside;
}

// Builds the light's hull as polygons, clips them near the camera and takes the bounds of the
// projection. The rectangle means something only when the answer is true.
bool CalculateLightScreenRect(const CameraLightCullingData& camera, const SharedLightData& light, Rectf& rect)
{
    const Vector3f position = light.GetWorldPosition();
    const float range = light.m_Range;
    // Room for the larger case, a cube of six faces with four corners each; a spot's pyramid needs
    // 4 + 4 * 3 = 16.
    Vector3f vertices[24];
    int32_t counts[6];
    int32_t faceCount = 0;
    if (light.m_Type == kLightPoint)
    {
        AABB cube{position, {range, range, range}};
        Vector3f c[8];
        cube.CornerPoints(c); // x fastest, then y, then z
        // In a corner number, bit 0 is x, bit 1 is y and bit 2 is z. Neighbours in a face differ
        // in one bit, so its corners run around the edge: 0, 2, 6, 4 is the face at the lowest x.
        const int32_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                     {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& face : faces)
        {
            for (int32_t k = 0; k < 4; ++k)
                vertices[faceCount * 4 + k] = c[face[k]];
            counts[faceCount++] = 4;
        }
    }
    else
    {
        Vector3f p[5];
        PyramidCornerPoints(light.localToWorld, range, light.spotCotangent, p);
        int32_t v = 0;
        for (int32_t k = 1; k <= 4; ++k)
            vertices[v++] = p[k];
        counts[faceCount++] = 4;
        for (int32_t k = 1; k <= 4; ++k)
        {
            vertices[v++] = p[0];
            vertices[v++] = p[k];
            // Wraps around the base: after corner 4 comes corner 1.
            vertices[v++] = p[k % 4 + 1];
            counts[faceCount++] = 3;
        }
    }
    const Vector3f& forward = camera.forward;
    const float d = Dot(camera.position + forward * camera.nearClip, forward);
    // Points behind the camera cannot be projected sensibly, so the faces are cut just beyond the
    // near clip. The margin grows with the size of the numbers to outlast rounding: range 20 and d
    // 10 give 0.003.
    const Plane clip{forward, -(d + 0.0001f * (range + std::fabs(d)))};
    const float infinity = std::numeric_limits<float>::infinity();
    // Starts inverted, so that the first point sets both ends. If clipping leaves nothing, the
    // bounds stay inverted and the final test answers false.
    MinMaxAABB bounds{{infinity, infinity, infinity}, {-infinity, -infinity, -infinity}};
    ClipAndProjectPolygonBounds(counts, faceCount, vertices, clip, camera.worldToClip, bounds);
    // Maps -1..1 to viewport fractions: a minimum of -0.5 and a maximum of 0.5 become position
    // 0.25 and size 0.5.
    rect = Rectf{(bounds.m_Min.x + 1.0f) * 0.5f, (bounds.m_Min.y + 1.0f) * 0.5f,
                 (bounds.m_Max.x - bounds.m_Min.x) * 0.5f, (bounds.m_Max.y - bounds.m_Min.y) * 0.5f};
    return bounds.m_Max.x > bounds.m_Min.x || bounds.m_Max.y > bounds.m_Min.y;
}

// Gives back what the records hold before the array is emptied, since clearing it afterwards would
// lose the pointers. The counts go too, because they describe runs of that array.
void ActiveLights::Clear()
{
    for (ActiveLight& record : lights)
    {
        if (record.shadowedLight != nullptr)
            OrvelDelete(record.shadowedLight, kMemTempJobAlloc);
        record.shadowedLight = nullptr;
        if (record.light != nullptr)
            record.light->Release();
    }
    lights.clear();
    hasMainLight = false;
    directionalCount = 0;
    visibleSpotCount = visiblePointCount = 0;
    offScreenSpotCount = offScreenPointCount = 0;
    directionalShadows = false;
}

// The reference is good only until the array grows; CullCameraLights reserves room for all records
// beforehand.
ActiveLight& ActiveLights::EmplaceBack()
{
    return *lights.emplace_back();
}

// Expects an empty list: the main light goes to the front, and directionalCount is taken from the
// size of the whole array.
void ActiveLights::AddDirectionalLights(SharedLightData* const* directional, int32_t count)
{
    directionalShadows = false;
    const int32_t main = FindMainDirectionalLight(directional, count);
    hasMainLight = main >= 0;
    if (hasMainLight)
        AppendDirectionalRecord(*this, *directional[main]);
    for (int32_t i = 0; i < count; ++i)
    {
        if (i != main)
            AppendDirectionalRecord(*this, *directional[i]);
        // Covers the main light too, although its record was written before the loop.
        directionalShadows = directionalShadows || HasShadows(*directional[i]);
    }
    directionalCount = int32_t(lights.size());
}

// Takes no references, so the blocks are valid only as long as their lights keep them.
void CollectListedLights(const LightListNode* list, dynamic_array<SharedLightData*>& lights)
{
    lights.clear();
    if (list == nullptr)
        return;
    for (const LightListNode* node = list->next; node != list; node = node->next)
        lights.push_back(const_cast<SharedLightData*>(&node->light->GetLightData()));
}

void GatherCameraLights(SharedLightData* const* lights, int32_t count, const CameraLightCullingData& camera,
                        CameraLightCulling& culling)
{
    culling.directional.clear();
    // local, spheres and shadowFlags are filled together and share one index.
    culling.local.clear();
    culling.spheres.clear();
    culling.shadowFlags.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        SharedLightData* light = lights[i];
        if (!IsLightUsableForCamera(*light, camera.cullingMask))
            continue;
        switch (light->m_Type)
        {
        case kLightDirectional:
            culling.directional.push_back(light);
            break;
        case kLightSpot:
        case kLightPoint:
        {
            // A spot's base corners lie farther away than its range, so the sphere is enlarged:
            // range 8 with an inverse cosine of 1.25 gives radius 10.
            const float scale = light->m_Type == kLightSpot ? light->spotInverseCosine : 1.0f;
            culling.local.push_back(light);
            culling.spheres.push_back(Sphere{light->GetWorldPosition(), light->m_Range * scale});
            culling.shadowFlags.push_back(HasShadows(*light) ? 1 : 0);
            break;
        }
        // Area lights were filtered out above, so only an unknown type gets here; it is logged and
        // left out.
        default:
            LogString("Unsupported light type", 0, "", __LINE__, kLogModeError, light->ownerInstanceID, 0,
                      nullptr);
            break;
        }
    }
}

// Fills visible, offScreen, fades and rects. Callers sync culling.fence before they read them and
// keep culling in place until then.
void ScheduleLightCullingJobs(const CameraLightCullingData& camera, CameraLightCulling& culling)
{
    const size_t localCount = culling.local.size();
    culling.visible.clear();
    culling.offScreen.clear();
    culling.fades.clear();
    if (localCount == 0)
        return;
    // Sized before any job starts, because workers write their entries by index.
    culling.rects.resize_uninitialized(localCount);
    culling.visible.reserve(localCount);
    culling.offScreen.reserve(localCount);
    culling.fades.reserve(localCount);
    BlockRange ranges[kMaxJobsPerSplit];
    const uint32_t blockCount = SplitIntoBlockRanges(ranges, localCount, kMinLightsPerCullingJob);
    // One block (fewer lights than two jobs' worth) is culled here, straight
    // into the lists: a worker woken for it, or blocks to combine, cost more.
    if (blockCount == 1)
    {
        SyncFence(culling.fence);
        CullLightRange(camera, culling, uint32_t(ranges[0].startIndex), uint32_t(ranges[0].itemCount),
                       culling.visible, culling.offScreen, culling.fades);
        return;
    }
    auto* data = OrvelNew<LightCullingJobData>(kMemTempJobAlloc);
    data->camera = camera;
    data->culling = &culling;
    data->blockCount = blockCount;
    for (uint32_t b = 0; b < blockCount; ++b)
    {
        LightCullingBlock& block = data->blocks[b];
        block.first = uint32_t(ranges[b].startIndex);
        block.count = uint32_t(ranges[b].itemCount);
        // A light enters at most one of visible and offScreen, so room for count entries means no
        // list grows inside a job.
        block.visible.reserve(block.count);
        block.offScreen.reserve(block.count);
        block.fades.reserve(block.count);
    }
    ScheduleJobForEach(culling.fence, &CullLightBlock, data, blockCount, &CombineLightBlocks);
}

// Lays the local records out as visible spots, visible points, off-screen spots and off-screen
// points. Both visible passes come first because they fill the noRect list that the off-screen
// passes read.
void AddLocalLights(const CameraLightCullingData& camera, const CameraLightCulling& culling,
                    ActiveLights& active)
{
    dynamic_array<int32_t> noRect(kMemTempJobAlloc);
    AddVisiblePass(camera, culling, kLightSpot, active, noRect, active.visibleSpotCount);
    AddVisiblePass(camera, culling, kLightPoint, active, noRect, active.visiblePointCount);
    AddOffScreenPass(camera, culling, kLightSpot, noRect, active, active.offScreenSpotCount);
    AddOffScreenPass(camera, culling, kLightPoint, noRect, active, active.offScreenPointCount);
}

void CullCameraLights(SharedLightData* const* lights, int32_t count, const CameraLightCullingData& camera,
                      ActiveLights& active)
{
    CameraLightCulling culling;
    GatherCameraLights(lights, count, camera, culling);
    active.Clear();
    // A light yields at most one record, so this is enough for all of them and the array does not
    // grow during the appends.
    active.Reserve(culling.directional.size() + culling.local.size());
    active.AddDirectionalLights(culling.directional.data(), int32_t(culling.directional.size()));
    ScheduleLightCullingJobs(camera, culling);
    // The jobs write into culling, which lives on this stack frame, so they have to finish before
    // it is read and before the function returns.
    SyncFence(culling.fence);
    AddLocalLights(camera, culling, active);
}

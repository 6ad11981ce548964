/*
 * Keeps the registered reflection probes, flattens them into lookup tables, picks and blends box
 * probes for objects, and renders realtime probes into textures. RebuildProbeData copies probe
 * state into the tables, so a changed probe affects the blending only after the next rebuild.
 * Renders start as requests: RequestProbeRender queues steps, ProcessProbeRenderRequests runs
 * them, and RunRequest leads through RenderFaces, two FilterFaces passes and FinishProbe, which
 * copies the pooled result out and rebuilds the tables. The steps of one probe share a pool entry,
 * so they must run in that order.
 */
#include "Runtime/Lighting/ReflectionProbes.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters/ImageFilters.h"
#include "Runtime/Camera/Passes/CubemapRendering.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/HDRDecodeValues.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// Floor for overlap and object volumes, which also keeps the divisions in GetProbeBlendInfo away
// from zero.
constexpr float kMinimumVolume = 0.00001f;
// Hidden, not saved, not editable: the manager's own objects.
constexpr uint32_t kProbeHideFlags = 61;
constexpr uint32_t kAllFaces = 63;

ReflectionProbes* s_Probes = nullptr;
// Raised only while RenderFaces has the probe camera drawing, so other code can detect a probe
// render through GetReflectionProbeRendersInProgress.
int32_t s_RendersInProgress = 0;

const Texture* ResolveTexture(int32_t instanceID)
{
    return instanceID != 0 ? ObjectCast<Texture>(DereferenceInstanceID(instanceID)) : nullptr;
}

Vector4f TextureHDRDecode(const Texture* texture, float intensity)
{
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    if (texture == nullptr)
        return ComputeHDRDecodeValuesForIntensity(0, false, intensity);
    return ComputeHDRDecodeValuesForIntensity(texture->GetUsageMode(), linear && texture->GetSRGB(),
                                              intensity);
}

int32_t CurrentFrame()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Extents are half sizes, hence the factor 8: extents (1, 2, 3) give 48, the product of the sides
// 2, 4 and 6.
float Volume(const AABB& box)
{
    return 8.0f * box.m_Extent.x * box.m_Extent.y * box.m_Extent.z;
}

// The volume both boxes hold, -1 when they do not meet.
float IntersectionVolume(const AABB& a, const AABB& b)
{
    float volume = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float low = std::max(a.m_Center[axis] - a.m_Extent[axis], b.m_Center[axis] - b.m_Extent[axis]);
        const float high = std::min(a.m_Center[axis] + a.m_Extent[axis], b.m_Center[axis] + b.m_Extent[axis]);
        // Boxes that only touch have high equal to low and pass; their zero volume is then raised
        // to the minimum, so callers testing for more than 0 count them. Spans 0 to 2 and 1 to 4
        // on an axis contribute 1.
        if (high < low)
            return -1.0f;
        volume *= high - low;
    }
    return std::max(volume, kMinimumVolume);
}

bool Inside(const AABB& inner, const AABB& outer)
{
    for (int axis = 0; axis < 3; ++axis)
        if (inner.m_Center[axis] - inner.m_Extent[axis] < outer.m_Center[axis] - outer.m_Extent[axis] ||
            inner.m_Center[axis] + inner.m_Extent[axis] > outer.m_Center[axis] + outer.m_Extent[axis])
            return false;
    return true;
}

AABB Union(const AABB& a, const AABB& b)
{
    const Vector3f low = Min(a.m_Center - a.m_Extent, b.m_Center - b.m_Extent);
    const Vector3f high = Max(a.m_Center + a.m_Extent, b.m_Center + b.m_Extent);
    return AABB{(low + high) * 0.5f, (high - low) * 0.5f};
}

// A box that may serve the object: box indexes m_Boxes, and weight is the overlap volume, or 1 for
// a probe found on the anchor's own game object.
struct Candidate
{
    int32_t box;
    float weight;
    int32_t importance;
};
} // namespace

ReflectionProbes::ReflectionProbes()
{
    RebuildProbeData();
}

// The probes are not owned and are only detached here, while their realtime textures, the pooled
// render targets and the camera object are destroyed. The pool index is reset because the pool
// goes away with the manager.
ReflectionProbes::~ReflectionProbes()
{
    for (ReflectionProbe* probe : m_Probes)
    {
        DestroyRealtimeTexture(*probe);
        probe->dataIndex = -1;
        probe->poolEntry = -1;
    }
    for (PoolEntry& entry : m_Pool)
        for (RenderTexture* texture : {entry.target, entry.filtered})
        {
            texture->Release();
            DestroyObjectInstance(texture);
        }
    if (auto* gameObject = static_cast<Orvel::GameObject*>(
            DereferenceInstanceIDOfClass(m_ProbeCameraObject, Orvel::GameObject::kClassID)))
        DestroyGameObjectHierarchyImmediate(*gameObject);
}

void ReflectionProbes::SetDefaultReflection(int32_t textureInstanceID, float intensity)
{
    m_DefaultReflection = textureInstanceID;
    m_DefaultIntensity = intensity;
    RebuildProbeData();
}

int32_t ReflectionProbes::GetDefaultReflectionTextureID() const
{
    const Texture* cube = ResolveTexture(m_DefaultReflection);
    return cube != nullptr ? cube->GetTextureID().m_ID : GetBlackCubeTextureID().m_ID;
}

Vector4f ReflectionProbes::GetDefaultReflectionHDRDecode() const
{
    return TextureHDRDecode(ResolveTexture(m_DefaultReflection), m_DefaultIntensity);
}

// Stores the pointer without taking ownership, so a probe must be unregistered before it is freed.
// A second registration is ignored, which keeps a probe from filling two table slots.
void ReflectionProbes::RegisterProbe(ReflectionProbe& probe)
{
    if (IsRegistered(probe))
        return;
    m_Probes.push_back(&probe);
    RebuildProbeData();
}

void ReflectionProbes::UnregisterProbe(ReflectionProbe& probe)
{
    auto found = std::find(m_Probes.begin(), m_Probes.end(), &probe);
    if (found == m_Probes.end())
        return;
    m_Probes.erase(found);
    ReleasePoolEntry(probe);
    DestroyRealtimeTexture(probe);
    probe.dataIndex = -1;
    probe.queued = false;
    probe.rendering = false;
    // Pending requests hold a raw pointer to the probe and RunRequest follows it unchecked, so
    // both lists must be purged.
    const auto forProbe = [&](const Request& request) { return request.probe == &probe; };
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), forProbe), m_Queue.end());
    m_Immediate.erase(std::remove_if(m_Immediate.begin(), m_Immediate.end(), forProbe), m_Immediate.end());
    RebuildProbeData();
}

bool ReflectionProbes::IsRegistered(const ReflectionProbe& probe) const
{
    return std::find(m_Probes.begin(), m_Probes.end(), &probe) != m_Probes.end();
}

// A negative size would turn the box inside out, so the absolute value is halved: size (-4, 2, 6)
// gives extents (2, 1, 3). The probe's rotation is not applied; the box stays aligned to the world
// axes.
AABB ReflectionProbes::GetProbeBox(const ReflectionProbe& probe)
{
    const Vector3f& size = probe.boxSize;
    return AABB{probe.position + probe.boxOffset,
                Vector3f(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)) * 0.5f};
}

// Planar probes are drawn into 2D textures, so the black cube that GetProbeTexture falls back to
// is swapped for the 2D black texture.
int32_t ReflectionProbes::GetPlaneTexture(const ReflectionProbe& probe) const
{
    const int32_t id = GetProbeTexture(probe);
    return id == GetBlackCubeTextureID().m_ID ? GetBlackTextureID().m_ID : id;
}

int32_t ReflectionProbes::GetProbeTexture(const ReflectionProbe& probe) const
{
    int32_t instanceID = 0;
    switch (probe.mode)
    {
    case 0:
        instanceID = probe.bakedTexture;
        break;
    case 1:
        if (!probe.hasRealtimeTexture)
            return GetBlackCubeTextureID().m_ID;
        instanceID = probe.realtimeTexture;
        break;
    case 2:
        instanceID = probe.customTexture;
        break;
    default:
        LogString(("Unknown probe mode: " + std::to_string(probe.mode)).c_str(), 0, "", __LINE__,
                  kLogModeError, 0, 0, nullptr);
        return 0;
    }
    const Texture* texture = ResolveTexture(instanceID);
    return texture != nullptr ? texture->GetTextureID().m_ID : GetBlackCubeTextureID().m_ID;
}

Vector4f ReflectionProbes::GetProbeHDRDecode(const ReflectionProbe& probe) const
{
    const int32_t instanceID = probe.mode == 0   ? probe.bakedTexture
                               : probe.mode == 2 ? probe.customTexture
                                                 : probe.realtimeTexture;
    return TextureHDRDecode(ResolveTexture(instanceID), probe.intensity);
}

// Rebuilds the default record and the tables from the registered probes. m_Boxes runs parallel to
// m_BoxProbes and m_Planes to m_PlaneTransforms, and a probe's dataIndex points into the pair for
// its kind, so an index taken before a rebuild may name another probe after it.
void ReflectionProbes::RebuildProbeData()
{
    ReflectionProbeBlendInfo& defaults = m_DefaultBlendData;
    const float infinity = std::numeric_limits<float>::infinity();
    for (ReflectionProbeRecord::Probe& entry : defaults.probes)
    {
        entry.boxCenter = Vector3f(0, 0, 0);
        entry.boxExtents = Vector3f(infinity, infinity, infinity);
        entry.textureID = GetDefaultReflectionTextureID();
        entry.hdrDecode = GetDefaultReflectionHDRDecode();
        entry.position = Vector4f{0, 0, 0, 0};
    }
    defaults.blend = 0.0f;

    m_Boxes.clear();
    m_BoxProbes.clear();
    m_PlaneTransforms.clear();
    m_Planes.clear();
    for (ReflectionProbe* probe : m_Probes)
    {
        if (probe->kind != 0)
        {
            probe->dataIndex = int32_t(m_Planes.size());
            const Vector3f x = RotateVectorByQuat(probe->rotation, Vector3f(1, 0, 0));
            const Vector3f y = RotateVectorByQuat(probe->rotation, Vector3f(0, 1, 0));
            m_PlaneTransforms.push_back(
                {probe->position, RotateVectorByQuat(probe->rotation, Vector3f(0, 0, 1))});
            // Dividing an axis by its scale makes an offset of one full scale along it give a dot
            // product of 1: with scale 4 the axis is 0.25 long, and 4 times 0.25 is 1. The floor
            // of 0.01 avoids dividing by zero and matches PlacePlaneCamera.
            m_Planes.push_back({x / std::max(probe->scale.x, 0.01f), y / std::max(probe->scale.y, 0.01f),
                                GetPlaneTexture(*probe), GetProbeHDRDecode(*probe)});
            continue;
        }
        probe->dataIndex = int32_t(m_Boxes.size());
        const Vector3f& p = probe->position;
        m_Boxes.push_back({GetProbeBox(*probe), GetProbeTexture(*probe), GetProbeHDRDecode(*probe),
                           Vector4f{p.x, p.y, p.z, probe->boxProjection ? 1.0f : 0.0f}, probe->importance});
        m_BoxProbes.push_back(probe);
    }
}

// Collects up to two boxes that overlap the object, best first, and writes them over a copy of the
// defaults; blend is the first one's share. With one candidate the second slot keeps the default
// reflection, which is what usage 2 fades to.
void ReflectionProbes::GetProbeBlendInfo(const AABB& bounds, const Transform* anchor, int32_t usage,
                                         ReflectionProbeBlendInfo& out) const
{
    out = m_DefaultBlendData;
    if (m_Boxes.empty())
        return;
    AABB object = bounds;
    Candidate candidates[2];
    int32_t count = 0;
    const auto consider = [&](const Candidate& candidate)
    {
        const auto before = [&](const Candidate& a, const Candidate& b)
        {
            if (a.importance != b.importance)
                return a.importance > b.importance;
            const float difference = a.weight - b.weight;
            // Overlaps within about 0.003 of each other count as equal, and the nearer centre
            // wins. Volumes 1.000 and 1.002 differ by 0.002, whose square 0.000004 is under the
            // limit.
            if (difference * difference > 0.00001f)
                return a.weight > b.weight;
            return SqrMagnitude(m_Boxes[a.box].box.m_Center - object.m_Center) <
                   SqrMagnitude(m_Boxes[b.box].box.m_Center - object.m_Center);
        };
        if (count < 2)
            candidates[count++] = candidate;
        else if (before(candidate, candidates[1]))
            candidates[1] = candidate;
        if (count == 2 && before(candidates[1], candidates[0]))
            std::swap(candidates[0], candidates[1]);
    };
    if (anchor != nullptr)
    {
        const int32_t gameObject =
            anchor->GetGameObject() != nullptr ? anchor->GetGameObject()->GetInstanceID() : 0;
        // A probe on the anchor's own game object wins outright, whatever its overlap or
        // importance. ID 0 stands for no game object and must not match, or probes without one
        // would be picked.
        for (size_t i = 0; i < m_BoxProbes.size() && count == 0; ++i)
            if (gameObject != 0 && m_BoxProbes[i]->gameObject == gameObject)
                candidates[count++] = {int32_t(i), 1.0f, m_BoxProbes[i]->importance};
        // Usage 3 forces a blend of 1 below. Otherwise the bounds keep their size but move to the
        // anchor, so overlap and distance are measured there.
        if (count == 1)
            usage = 3;
        else
            object.m_Center = anchor->GetPosition();
    }
    if (count == 0)
        for (size_t i = 0; i < m_Boxes.size(); ++i)
        {
            const float weight = IntersectionVolume(object, m_Boxes[i].box);
            if (weight > 0.0f)
                consider({int32_t(i), weight, m_Boxes[i].importance});
        }
    if (count == 0)
        return;

    for (int32_t k = 0; k < count; ++k)
    {
        const BoxEntry& entry = m_Boxes[candidates[k].box];
        ReflectionProbeRecord::Probe& probe = out.probes[k];
        // With box projection the box is widened to hold the object's bounds, so no part of them
        // lies outside the box handed out.
        const AABB box = entry.projection.w != 0.0f ? Union(entry.box, object) : entry.box;
        probe.boxCenter = box.m_Center;
        probe.boxExtents = box.m_Extent;
        probe.textureID = entry.textureID;
        probe.hdrDecode = entry.hdrDecode;
        probe.position = entry.projection;
    }
    const float w0 = candidates[0].weight;
    const float volume = std::max(Volume(object), kMinimumVolume);
    // The part of the object's bounds covered by the first box: extents of 1 give volume 8, so an
    // overlap of 2 gives 0.25. A flat object has both values at the floor and gets 1.
    const float ratio = w0 / volume;
    // A single box takes over fully unless usage is 2, which lets the default reflection fill what
    // the box does not cover. A more important first box gets its covered share and the second the
    // remainder.
    if (usage == 3)
        out.blend = 1.0f;
    else if (count == 1)
        out.blend = usage == 2 ? std::clamp(ratio, 0.0f, 1.0f) : 1.0f;
    else if (candidates[1].importance < candidates[0].importance)
        out.blend = ratio;
    else
    {
        // Importance is equal here, since the candidates are sorted. A box nested in the other
        // gets the share it covers, whichever slot it holds: with volume 8 and overlap 2, an inner
        // second box gets 0.25 and the first keeps 0.75. Boxes that merely cross split by overlap,
        // so 6 against 2 gives 0.75.
        const AABB& box0 = m_Boxes[candidates[0].box].box;
        const AABB& box1 = m_Boxes[candidates[1].box].box;
        const float w1 = candidates[1].weight;
        if (Inside(box0, box1))
            out.blend = ratio;
        else if (!Inside(box1, box0))
            out.blend = w0 / (w0 + w1);
        else
            out.blend = 1.0f - w1 / volume;
    }
}

// Picks one probe without blending: higher importance first, then larger overlap, and the earlier
// registered one on an exact tie. The anchor rule is that of GetProbeBlendInfo, but here the moved
// centre is written back to the caller's bounds. Returns -1 when no box meets them.
int32_t ReflectionProbes::FindNodeProbe(AABB& bounds, const Transform* anchor) const
{
    if (anchor != nullptr)
    {
        const auto* owner = anchor->GetGameObject();
        const int32_t gameObject = owner != nullptr ? owner->GetInstanceID() : 0;
        for (size_t i = 0; i < m_BoxProbes.size(); ++i)
            if (gameObject != 0 && m_BoxProbes[i]->gameObject == gameObject)
                return int32_t(i);
        bounds.m_Center = anchor->GetPosition();
    }
    int32_t best = -1;
    float bestVolume = 0.0f;
    for (size_t i = 0; i < m_Boxes.size(); ++i)
    {
        const float volume = IntersectionVolume(bounds, m_Boxes[i].box);
        if (volume <= 0.0f)
            continue;
        if (best < 0 || m_Boxes[i].importance > m_Boxes[size_t(best)].importance ||
            (m_Boxes[i].importance == m_Boxes[size_t(best)].importance && volume > bestVolume))
        {
            best = int32_t(i);
            bestVolume = volume;
        }
    }
    return best;
}

// Queues the steps of one render and returns the frame of the request; a probe already waiting
// keeps its earlier request unless forced. The target texture ID is only stored here and is
// resolved at the end, in FinishProbe.
int32_t ReflectionProbes::RequestProbeRender(ReflectionProbe& probe, int32_t timeSlicing, bool force,
                                             int32_t target)
{
    if (probe.queued && !force)
        return probe.requestFrame;
    // Only registered probes may be queued, because UnregisterProbe is what removes their requests
    // again.
    if (!IsRegistered(probe))
        return probe.requestFrame;
    probe.queued = false;
    probe.targetTexture = target;
    if (timeSlicing == 2)
    {
        const bool waiting = std::any_of(m_Immediate.begin(), m_Immediate.end(),
                                         [&](const Request& request) { return request.probe == &probe; });
        if (!waiting)
            m_Immediate.push_back({&probe, kCompleteRender, 63u});
    }
    else if (timeSlicing == 1)
    {
        // Only one queued step runs per ProcessProbeRenderRequests call, so this spreads a render
        // over eight calls (six faces, two filter steps) against three in the branch below. The
        // queue is first in, first out, which keeps faces ahead of filtering.
        for (uint32_t face = 0; face < 6; ++face)
            m_Queue.push_back({&probe, kRenderFaces, 1u << face});
        m_Queue.push_back({&probe, kFirstFilter, 63u});
        m_Queue.push_back({&probe, kSecondFilterAndFinish, 63u});
    }
    else
    {
        m_Queue.push_back({&probe, kRenderFaces, 63u});
        m_Queue.push_back({&probe, kFirstFilter, 63u});
        m_Queue.push_back({&probe, kSecondFilterAndFinish, 63u});
    }
    probe.queued = true;
    probe.requestFrame = CurrentFrame();
    return probe.requestFrame;
}

void ReflectionProbes::UpdateReflectionProbes()
{
    // These probes are requested on each update; as the request is not forced, one still in
    // progress is left to finish. The rebuild then picks up probes that were moved or edited since
    // the last one.
    for (ReflectionProbe* probe : m_Probes)
        if (probe->mode == 1 && probe->refreshMode == 1)
            RequestProbeRender(*probe, probe->timeSlicing, false);
    RebuildProbeData();
    ProcessProbeRenderRequests();
}

// Runs the whole immediate list but only one sliced step, and returns true when an immediate
// request or a finishing step ran. While the quality level has realtime probes switched off,
// requests stay queued.
bool ReflectionProbes::ProcessProbeRenderRequests()
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    if (quality == nullptr || quality->GetLevels().empty() || !quality->GetCurrent().realtimeReflectionProbes)
        return false;
    bool finished = false;
    // A request run may queue more; those wait for the next frame.
    dynamic_array<Request> immediate(m_Immediate);
    m_Immediate.clear();
    for (const Request& request : immediate)
    {
        RunRequest(request);
        finished = true;
    }
    if (!m_Queue.empty())
    {
        const Request request = m_Queue.front();
        m_Queue.pop_front();
        RunRequest(request);
        finished = finished || request.type == kSecondFilterAndFinish;
    }
    return finished;
}

void ReflectionProbes::RunRequest(const Request& request)
{
    ReflectionProbe& probe = *request.probe;
    // Stays set between the sliced steps; FinishProbe clears it.
    probe.rendering = true;
    switch (request.type)
    {
    case kRenderFaces:
        RenderFaces(probe, request.faceMask);
        break;
    case kFirstFilter:
        FilterFaces(probe, request.faceMask, false);
        break;
    case kSecondFilterAndFinish:
        FilterFaces(probe, kAllFaces, true);
        FinishProbe(probe);
        break;
    case kCompleteRender:
    {
        // Each bounce sees the probes as the one before left them.
        const RenderSettings* settings = GetRenderSettingsIfExists();
        const int32_t bounces = std::max(settings != nullptr ? settings->m_ReflectionBounces : 1, 1);
        for (int32_t bounce = 0; bounce < bounces; ++bounce)
        {
            // FinishProbe belongs inside the loop: it rebuilds the tables the next bounce samples
            // and returns the pool entry, which the next RenderFaces acquires again.
            RenderFaces(probe, kAllFaces);
            FilterFaces(probe, kAllFaces, false);
            FilterFaces(probe, kAllFaces, true);
            FinishProbe(probe);
        }
        break;
    }
    }
}

// Creates the camera object on first use and finds it by instance ID after that, so one destroyed
// elsewhere is made again. Null when it cannot be created.
Camera* ReflectionProbes::GetProbeCamera()
{
    auto* gameObject = static_cast<Orvel::GameObject*>(
        DereferenceInstanceIDOfClass(m_ProbeCameraObject, Orvel::GameObject::kClassID));
    if (gameObject == nullptr)
    {
        gameObject = CreateGameObjectWithHideFlags("Reflection Probes Camera", true, kProbeHideFlags,
                                                   {"Transform", "Camera"});
        m_ProbeCameraObject = gameObject != nullptr ? gameObject->GetInstanceID() : 0;
        if (gameObject == nullptr)
            return nullptr;
        if (auto* camera = static_cast<Camera*>(gameObject->FindComponentOfClass(Camera::kClassID)))
            camera->SetEnabled(false); // it renders only when a probe asks
    }
    return static_cast<Camera*>(gameObject->FindComponentOfClass(Camera::kClassID));
}

// Returns the probe's current entry if it has one, so the sliced steps keep drawing into the same
// target; otherwise reuses a free matching entry or adds one. Null without a graphics device.
ReflectionProbes::PoolEntry* ReflectionProbes::AcquirePoolEntry(ReflectionProbe& probe)
{
    if (probe.poolEntry >= 0)
        return &m_Pool[size_t(probe.poolEntry)];
    GfxDevice* device = PeekGfxDevice();
    if (device == nullptr)
        return nullptr;
    const int32_t colorSpace = GetActiveColorSpace();
    // Holds the probe settings the textures are made from, so entries with equal keys are
    // interchangeable. The device cache key seeds the hash, which keeps entries made under another
    // device key from matching.
    const int32_t fields[] = {probe.kind, probe.resolution, probe.hdr ? 1 : 0, colorSpace,
                              colorSpace == kLinearColorSpace && !probe.hdr ? 1 : 0};
    uint64_t key[2] = {device->GetDeviceCacheKey(), 0};
    SpookyHash::Hash128(fields, sizeof(fields), &key[0], &key[1]);
    for (size_t i = 0; i < m_Pool.size(); ++i)
        if (!m_Pool[i].inUse && m_Pool[i].key[0] == key[0] && m_Pool[i].key[1] == key[1])
        {
            m_Pool[i].inUse = true;
            probe.poolEntry = int32_t(i);
            return &m_Pool[i];
        }
    const GraphicsCaps& caps = GetGraphicsCaps();
    const auto make = [&]
    {
        auto* texture =
            static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(texture);
        texture->SetHideFlags(kProbeHideFlags);
        texture->SetName("Reflection Probe");
        texture->SetWidth(probe.resolution);
        texture->SetHeight(probe.resolution);
        texture->SetDepthFormat(0);
        texture->SetDimension(probe.kind == 0 ? 4 : 2);
        texture->SetColorFormat(probe.hdr ? device->GetDefaultHDRRenderTextureFormat()
                                          : device->GetDefaultRenderTextureFormat());
        texture->SetSRGB(colorSpace == kLinearColorSpace && !probe.hdr);
        texture->SetMipMap(caps.shaderLevel > 20);
        // The mips are left to FilterFaces, which fills them by convolution.
        texture->SetGenerateMips(false);
        return texture;
    };
    m_Pool.push_back({{key[0], key[1]}, true, make(), make()});
    probe.poolEntry = int32_t(m_Pool.size() - 1);
    return &m_Pool.back();
}

// Only marks the entry as free; its textures stay for the next probe with the same key and are
// destroyed with the manager.
void ReflectionProbes::ReleasePoolEntry(ReflectionProbe& probe)
{
    if (probe.poolEntry >= 0 && size_t(probe.poolEntry) < m_Pool.size())
        m_Pool[size_t(probe.poolEntry)].inUse = false;
    probe.poolEntry = -1;
}

void ReflectionProbes::PlaceBoxCamera(Camera& camera, const ReflectionProbe& probe)
{
    Transform* transform = camera.GetGameObject()->GetTransform();
    transform->SetPosition(probe.position);
    transform->SetRotation(Quaternionf::Identity());
    camera.SetOrthographic(false);
    camera.SetAspect(1.0f);
}

// In front of the plane by the near clip, looking back at it upside down (a
// mirror's view), the plane's extent filling the frame.
void ReflectionProbes::PlacePlaneCamera(Camera& camera, const ReflectionProbe& probe)
{
    const Vector3f forward = RotateVectorByQuat(probe.rotation, Vector3f(0, 0, 1));
    const Vector3f up = RotateVectorByQuat(probe.rotation, Vector3f(0, 1, 0));
    Transform* transform = camera.GetGameObject()->GetTransform();
    // Backing off by the near clip and looking back puts the near plane on the probe's plane
    // itself: with a near clip of 0.3 the camera stands 0.3 in front of it.
    transform->SetPosition(probe.position + forward * probe.nearClip);
    Quaternionf rotation = Quaternionf::Identity();
    LookRotationToQuaternion(-forward, -up, rotation);
    transform->SetRotation(rotation);
    camera.SetOrthographic(true);
    const float size = std::max(probe.scale.y, 0.01f);
    camera.SetOrthographicSize(size);
    camera.SetAspect(std::max(probe.scale.x, 0.01f) / size);
    camera.SetNormalizedViewportRect(Rectf{0, 0, 1, 1});
}

void ReflectionProbes::RenderFaces(ReflectionProbe& probe, uint32_t faceMask)
{
    PoolEntry* entry = AcquirePoolEntry(probe);
    Camera* camera = entry != nullptr ? GetProbeCamera() : nullptr;
    if (camera == nullptr)
        return;
    // A single bounce shows no probe in the probes: every probe draws black.
    const RenderSettings* settings = GetRenderSettingsIfExists();
    const bool oneBounce = settings == nullptr || settings->m_ReflectionBounces <= 1;
    // Missing render settings count as one bounce. Only the table entries are changed, not the
    // probes, and the rebuild at the end of this method restores them; the default blend data is
    // untouched.
    if (oneBounce)
    {
        for (BoxEntry& box : m_Boxes)
            box.textureID = GetBlackCubeTextureID().m_ID;
        for (PlaneEntry& plane : m_Planes)
            plane.textureID = GetBlackTextureID().m_ID;
    }

    if (probe.kind == 0)
        PlaceBoxCamera(*camera, probe);
    else
        PlacePlaneCamera(*camera, probe);
    // Rounds each channel to a step of 1/255, as an 8-bit colour would hold it: 0.5 becomes 127.5,
    // rounds to 128 and ends as about 0.502.
    const auto byte = [](float value) { return std::round(std::clamp(value, 0.0f, 1.0f) * 255.0f) / 255.0f; };
    const ColorRGBAf& colour = probe.backgroundColor;
    camera->SetBackgroundColor(ColorRGBAf(byte(colour.r), byte(colour.g), byte(colour.b), 1.0f));
    camera->SetNear(probe.nearClip);
    camera->SetFar(probe.farClip);
    camera->SetClearFlags(uint32_t(probe.clearFlags));
    camera->SetCullingMask(probe.cullingMask);

    QualitySettings* quality = GetQualitySettingsIfExists();
    // The shadow distance of the current quality level is borrowed for this render. The pointer
    // makes sure the saved value goes back into the level it was taken from.
    float* shadowDistance =
        quality != nullptr && !quality->GetLevels().empty()
            ? &quality->m_QualitySettings[size_t(quality->GetCurrentIndex())].shadowDistance
            : nullptr;
    const float savedShadowDistance = shadowDistance != nullptr ? *shadowDistance : 0.0f;
    if (shadowDistance != nullptr)
        *shadowDistance = probe.shadowDistance;
    ++s_RendersInProgress;
    if (probe.kind == 0)
        RenderToCubemap(*camera, entry->target, faceMask);
    else
    {
        // The target is detached after drawing so that the shared camera keeps no pointer to a
        // pooled texture.
        camera->SetTargetTexture(entry->target);
        camera->StandaloneRender(0, nullptr, nullptr);
        camera->SetTargetTexture(nullptr);
    }
    --s_RendersInProgress;
    if (shadowDistance != nullptr)
        *shadowDistance = savedShadowDistance;
    if (oneBounce)
        RebuildProbeData();
}

// Filters the drawn cube in two passes, so that a sliced render can spread the cost. The last pass
// takes all faces and ignores faceMask. Nothing happens without a pool entry, which is the case
// when RenderFaces could not acquire one.
void ReflectionProbes::FilterFaces(ReflectionProbe& probe, uint32_t faceMask, bool last)
{
    if (probe.poolEntry < 0)
        return;
    PoolEntry& entry = m_Pool[size_t(probe.poolEntry)];
    // The mip filter blurs across cube faces; a planar probe's 2D target is taken as drawn.
    if (probe.kind != 0 || !entry.target->GetMipMap() || entry.target->GetDataWidth() < 2)
        return;
    if (last)
        ConvolveCubemap(entry.target, entry.filtered, 1, kAllFaces, 2, std::numeric_limits<int32_t>::max(),
                        true);
    else
        ConvolveCubemap(entry.target, entry.filtered, 1, faceMask, 1, 1, false);
}

void ReflectionProbes::DestroyRealtimeTexture(ReflectionProbe& probe)
{
    if (Object* texture = ObjectCast<RenderTexture>(DereferenceInstanceID(probe.realtimeTexture)))
    {
        static_cast<RenderTexture*>(texture)->Release();
        DestroyObjectInstance(texture);
    }
    probe.realtimeTexture = 0;
    probe.hasRealtimeTexture = false;
}

// Blending a cube with itself yields the same cube, so this serves as a cubemap copy; 2D results
// use the plain image copy.
void ReflectionProbes::CopyResult(const ReflectionProbe& probe, RenderTexture* result, RenderTexture* into)
{
    if (probe.kind == 0)
        BlendCubemaps(result, result, into, 1.0f);
    else
        ImageFilters::CopyToTexture(result, into);
}

// Copies the pooled result to where it is kept and ends the request. If the requested target
// texture still resolves, it receives the result and the probe's own realtime texture is dropped;
// otherwise the probe keeps a texture of its own.
void ReflectionProbes::FinishProbe(ReflectionProbe& probe)
{
    RenderTexture* result = probe.poolEntry >= 0 ? m_Pool[size_t(probe.poolEntry)].target : nullptr;
    auto* target = ObjectCast<RenderTexture>(DereferenceInstanceID(probe.targetTexture));
    if (target != nullptr)
    {
        if (result != nullptr)
            CopyResult(probe, result, target);
        DestroyRealtimeTexture(probe);
    }
    else
    {
        auto* cube = ObjectCast<RenderTexture>(DereferenceInstanceID(probe.realtimeTexture));
        // The probe needs its own texture because the pool entry is released below and may be
        // drawn over by another probe. It is made to match the result and is reused by later
        // renders.
        if (cube == nullptr && result != nullptr)
        {
            cube = static_cast<RenderTexture*>(
                ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
            Object::RegisterWithNewInstanceID(cube);
            cube->SetHideFlags(kProbeHideFlags);
            cube->SetName("Reflection Probe");
            cube->SetWidth(result->GetDataWidth());
            cube->SetHeight(result->GetDataHeight());
            cube->SetDepthFormat(0);
            cube->SetDimension(result->GetDimension());
            cube->SetColorFormat(result->GetColorFormat());
            cube->SetSRGB(result->GetSRGBReadWrite());
            cube->SetMipMap(result->GetMipMap());
            cube->SetGenerateMips(false);
            probe.realtimeTexture = cube->GetInstanceID();
        }
        if (cube != nullptr && result != nullptr)
            CopyResult(probe, result, cube);
        probe.hasRealtimeTexture = true;
    }
    // Cleared for a target too: a probe left queued would never render again unforced.
    probe.queued = false;
    probe.requestFrame = CurrentFrame();
    probe.rendering = false;
    // Released only after the copy; the rebuild then puts the current texture ID in the tables.
    ReleasePoolEntry(probe);
    RebuildProbeData();
}

int32_t GetReflectionProbeRendersInProgress()
{
    return s_RendersInProgress;
}

// Null before CreateReflectionProbes and after DestroyReflectionProbes, so callers must check.
ReflectionProbes* GetReflectionProbes()
{
    return s_Probes;
}

void CreateReflectionProbes()
{
    if (s_Probes == nullptr)
        s_Probes = new ReflectionProbes();
}

void DestroyReflectionProbes()
{
    delete s_Probes;
    s_Probes = nullptr;
}

// Lists every registered box probe without testing visibility; planar probes are left out. The
// defaults are filled in first, so they are set even without a manager.
void GetVisibleReflectionProbes(ReflectionProbesView& view)
{
    view.probes.clear();
    // The deferred pass keeps the black cube as its default, as it had it
    // before probes were registered; only the probes come from the manager.
    view.defaultTextureID = GetBlackCubeTextureID().m_ID;
    view.defaultHDRDecode = Vector4f{1, 1, 0, 0};
    const ReflectionProbes* manager = GetReflectionProbes();
    if (manager == nullptr)
        return;
    for (const ReflectionProbe* probe : manager->GetProbes())
    {
        if (probe->kind != 0)
            continue;
        ReflectionProbeData data;
        data.importance = probe->importance;
        data.blendDistance = probe->blendDistance;
        data.bounds = ReflectionProbes::GetProbeBox(*probe);
        data.boxProjection = probe->boxProjection;
        data.textureID = manager->GetProbeTexture(*probe);
        data.hdrDecode = manager->GetProbeHDRDecode(*probe);
        data.position = probe->position;
        // Taken from the bounds, not from boxSize, so it is not negative: a boxSize of -4 gives
        // extent 2 and size 4. The bounds include the box offset, while position does not.
        data.size = data.bounds.m_Extent * 2.0f;
        view.probes.push_back(data);
    }
}

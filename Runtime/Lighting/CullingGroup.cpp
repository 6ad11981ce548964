/*
 * Keeps one state byte per bounding sphere, a distance band plus a visible bit, and tells the
 * owning script object when a byte changes. UpdateCullingGroups handles one camera at a time: it
 * picks a mode for each registered group, spreads the spheres of all groups over jobs, waits for
 * them, then lets the groups of that camera compare their bytes with the ones last reported. The
 * registry holds plain pointers, so a group leaves it before being deleted. Script callbacks run
 * in the reporting step and may release their own group, which is why deletion can be deferred.
 */
#include "Runtime/Lighting/CullingGroup.h"

#include "Runtime/Camera/Culling/CullingParameters.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Lighting/CullingGroupRelease.h"
#include "Runtime/Lighting/RendererCulling.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingGarbageCollection.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>

namespace
{
// The band shares its byte with the visible bit, so it has the low seven bits; the limit of 127
// thresholds keeps the highest band, 127, inside them.
constexpr uint8_t kBandMask = 0x7F;
constexpr int32_t kMaxBands = 127;
constexpr uint64_t kSpheresPerJob = 256;

// Values combine as bits: clearing kVisibility turns 3 into 2 and 1 into 0, so a group without
// bands falls to kClearVisibility.
enum CullingMode : uint8_t
{
    kClearVisibility = 0,
    kVisibility = 1,
    kBands = 2,
    kVisibilityAndBands = 3,
};

// Null before initialization and after cleanup, and GetCullingGroupRegistry then returns null.
CullingGroupRegistry* s_Registry = nullptr;

const InitializeAndCleanupRegistration s_Registration(
    [](void*)
    {
        s_Registry = OrvelNew<CullingGroupRegistry>(kMemCulling);
        SetCullingGroupReleaseFunction(&CullingGroup::Release);
    },
    [](void*)
    {
        SetCullingGroupReleaseFunction(nullptr);
        OrvelDelete(s_Registry, kMemCulling);
        s_Registry = nullptr;
    });

// The band is the number of thresholds the sphere exceeds. They are compared with squared distance
// minus squared radius, not with a plain distance: a centre 5 away with radius 3 gives 25 - 9 =
// 16, which is band 1 for thresholds 10 and 20. The whole byte is overwritten, visible bit
// included.
void UpdateBands(const Sphere* spheres, uint8_t* states, int32_t first, int32_t end,
                 const Vector3f& reference, const float* bands, int32_t bandCount)
{
    for (int32_t i = first; i < end; ++i)
    {
        const float v = SqrMagnitude(spheres[i].center - reference) - spheres[i].radius * spheres[i].radius;
        uint8_t band = 0;
        for (int32_t b = 0; b < bandCount; ++b)
            band = uint8_t(band + (v > bands[b] ? 1 : 0));
        states[i] = band;
    }
}
} // namespace

// One update's work: per group its mode and reference, the spheres split
// evenly over the jobs across group boundaries.
struct CullingGroupJobs
{
    struct Entry
    {
        CullingGroup* group;
        CullingMode mode;
        Vector3f reference;
        int32_t firstSphere; // in the count over all groups
    };

    const CullingParameters* parameters = nullptr;
    dynamic_array<Entry> entries{kMemTempAlloc};
    int32_t total = 0;
    int32_t perJob = 0;

    // Clips the job's range of the overall count to each group and makes it relative to that
    // group. With 300 spheres per job and groups of 200 and 400, job 1 covers 300 to 600: the
    // first group yields 300 to 200 and is skipped, the second yields its spheres 100 to 400.
    static void Run(void* userData, uint32_t job)
    {
        const auto& jobs = *static_cast<const CullingGroupJobs*>(userData);
        const int32_t begin = int32_t(job) * jobs.perJob;
        const int32_t end = std::min(jobs.total, begin + jobs.perJob);
        for (const Entry& entry : jobs.entries)
        {
            const int32_t first = std::max(begin, entry.firstSphere) - entry.firstSphere;
            const int32_t last =
                std::min(end, entry.firstSphere + entry.group->m_SphereCount) - entry.firstSphere;
            if (first < last)
                jobs.UpdatePiece(entry, first, last);
        }
    }

    void UpdatePiece(const Entry& entry, int32_t first, int32_t last) const
    {
        const CullingGroup& group = *entry.group;
        // Jobs write the same array without locks; this works because their sphere ranges never
        // overlap.
        uint8_t* states = const_cast<uint8_t*>(group.m_States.data());
        if (entry.mode == kClearVisibility)
            for (int32_t i = first; i < last; ++i)
                states[i] &= uint8_t(~kCullingGroupVisibleBit);
        // Bands go before visibility, because UpdateBands would erase a visible bit set earlier.
        if (entry.mode == kBands || entry.mode == kVisibilityAndBands)
            UpdateBands(group.m_Spheres, states, first, last, entry.reference, group.m_Bands.data(),
                        int32_t(group.m_Bands.size()));
        if (entry.mode == kVisibility || entry.mode == kVisibilityAndBands)
            UpdateCullingGroupVisibility(group.m_Spheres, states, first, last, parameters->packedPlanes,
                                         parameters->GetPaddedPlaneCount(), true);
        if (group.m_VisibleBeyondLastBand)
            return;
        // With two thresholds the bands are 0, 1 and 2; band 2 lies beyond the last threshold, so
        // such a sphere loses its visible bit even inside the planes.
        const uint8_t bandCount = uint8_t(group.m_Bands.size());
        for (int32_t i = first; i < last; ++i)
            if ((states[i] & kBandMask) >= bandCount)
                states[i] &= uint8_t(~kCullingGroupVisibleBit);
    }
};

CullingGroup::CullingGroup(ScriptingObjectPtr managed)
{
    if (managed != nullptr)
        m_Managed = NewScriptingGCHandle(managed);
}

CullingGroup::~CullingGroup()
{
    if (m_Registry != nullptr)
        m_Registry->Remove(*this);
    if (m_Managed != 0)
        FreeScriptingGCHandle(m_Managed);
}

// Keeps the pointer without copying, so the array must stay in place while the group uses it. A
// null array or a negative count gives an empty group.
void CullingGroup::SetBoundingSpheres(const Sphere* spheres, int32_t count)
{
    m_Spheres = spheres;
    m_SphereCount = spheres != nullptr ? std::max(count, 0) : 0;
    m_States.resize(size_t(m_SphereCount), 0);
    m_PreviousStates.resize(size_t(m_SphereCount), 0);
}

void CullingGroup::SetBandDistances(const float* thresholds, int32_t count)
{
    m_Bands.clear();
    for (int32_t i = 0; i < std::min(count, kMaxBands); ++i)
        m_Bands.push_back(thresholds[i]);
}

// Looks the transform up by instance ID on every call, so the fixed point takes over once the
// lookup finds none.
Vector3f CullingGroup::GetReference() const
{
    const auto* transform = static_cast<const Transform*>(
        DereferenceInstanceIDOfClass(m_ReferenceTransform.GetInstanceID(), Transform::kClassID));
    return transform != nullptr ? transform->GetPosition() : m_ReferencePoint;
}

// Splits by the current visible bit, so a sphere that stays visible but changes band also lands in
// m_Events. Storing the new state here makes each change reported once.
void CullingGroup::CollectChanges()
{
    m_Events.clear();
    m_LaterEvents.clear();
    for (int32_t i = 0; i < m_SphereCount; ++i)
    {
        const uint8_t current = m_States[i];
        const uint8_t previous = m_PreviousStates[i];
        if (current == previous)
            continue;
        CullingGroupEvent event;
        event.index = i;
        event.previousState = previous;
        event.currentState = current;
        ((current & kCullingGroupVisibleBit) != 0 ? m_Events : m_LaterEvents).push_back(event);
        m_PreviousStates[i] = current;
    }
}

// Returns true when the group deleted itself because a callback released it; the caller must not
// touch it afterwards.
bool CullingGroup::ReportChanges()
{
    // One pass sorts the changes into the two batches; the script sees the
    // newly visible ones first.
    CollectChanges();
    m_Reporting = true;
    SendEvents(m_Events.data(), int32_t(m_Events.size()));
    if (!m_ReleaseRequested)
        SendEvents(m_LaterEvents.data(), int32_t(m_LaterEvents.size()));
    m_Reporting = false;
    if (!m_ReleaseRequested)
        return false;
    OrvelDelete(this, kMemCulling);
    return true;
}

// While events are being sent, deletion is left to ReportChanges, which still uses the members;
// the group leaves the registry at once so that no later update picks it up.
void CullingGroup::Release(void* pointer)
{
    auto* group = static_cast<CullingGroup*>(pointer);
    if (!group->m_Reporting)
    {
        OrvelDelete(group, kMemCulling);
        return;
    }
    group->m_ReleaseRequested = true;
    if (group->m_Registry != nullptr)
        group->m_Registry->Remove(*group);
}

void CullingGroup::SendEvents(const CullingGroupEvent* events, int32_t count)
{
    const ScriptingObjectPtr managed = m_Managed != 0 ? GetScriptingGCHandleTarget(m_Managed) : nullptr;
    const ScriptingMethodPtr method = GetEngineScriptingClasses().cullingGroup_SendEvents;
    if (managed == nullptr || method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(managed);
    invocation.arguments.AddIntPtr(const_cast<CullingGroupEvent*>(events));
    invocation.arguments.AddInt(count);
    invocation.InvokeLogged();
}

// Groups may outlive the registry; detaching them keeps their destructors from calling into it.
CullingGroupRegistry::~CullingGroupRegistry()
{
    for (CullingGroup* group : m_Groups)
    {
        group->m_Registry = nullptr;
        group->m_RegistryIndex = -1;
    }
}

void CullingGroupRegistry::Add(CullingGroup& group)
{
    if (group.m_Registry != nullptr)
        return;
    group.m_Registry = this;
    group.m_RegistryIndex = int32_t(m_Groups.size());
    m_Groups.push_back(&group);
}

void CullingGroupRegistry::Remove(CullingGroup& group)
{
    if (group.m_Registry != this)
        return;
    // Fills the gap with the last group, so removal takes constant time but changes the order:
    // removing A from A, B, C leaves C, B. The removed group may itself be the last, so its index
    // is reset only at the end.
    const int32_t index = group.m_RegistryIndex;
    CullingGroup* last = m_Groups.back();
    m_Groups[size_t(index)] = last;
    last->m_RegistryIndex = index;
    m_Groups.pop_back();
    group.m_Registry = nullptr;
    group.m_RegistryIndex = -1;
}

CullingGroupRegistry* GetCullingGroupRegistry()
{
    return s_Registry;
}

void UpdateCullingGroups(CullingGroupRegistry& registry, const CullingParameters& parameters,
                         int32_t cameraInstanceID, const JobFence& cullingResults)
{
    if (registry.GetCount() == 0)
        return;
    CullingGroupJobs jobs;
    jobs.parameters = &parameters;
    for (int32_t i = 0; i < registry.GetCount(); ++i)
    {
        CullingGroup* group = registry.GetGroups()[i];
        const bool bands = group->GetBandCount() > 0;
        uint8_t mode = bands ? kVisibilityAndBands : kVisibility;
        if (group->GetTargetCamera() != cameraInstanceID)
            mode &= uint8_t(~kVisibility);
        // The reference is resolved here, before scheduling, so the jobs read a plain vector and
        // no transform.
        jobs.entries.push_back(
            {group, CullingMode(mode), bands ? group->GetReference() : Vector3f(0, 0, 0), jobs.total});
        jobs.total += group->GetSphereCount();
    }
    if (jobs.total > 0)
    {
        const uint32_t jobCount = std::max(CalculateJobCount(uint64_t(jobs.total), kSpheresPerJob), 1u);
        // Rounds up so that no sphere is left over: 1000 spheres in 3 jobs give 334 each, the last
        // job taking 332.
        jobs.perJob = int32_t((uint32_t(jobs.total) + jobCount - 1) / jobCount);
        JobFence fence;
        ScheduleJobForEachDepends(fence, &CullingGroupJobs::Run, &jobs, jobCount, cullingResults, nullptr);
        // The jobs point at the local work description, so it must not go out of scope before they
        // finish; reporting also needs their final states.
        SyncFence(fence);
    }
    // A script may dispose of the group it is told about, which moves the
    // last group into its slot: that slot is then visited again.
    for (int32_t i = 0; i < registry.GetCount();)
    {
        CullingGroup* group = registry.GetGroups()[i];
        // Groups of other cameras may have had their visible bits cleared above, but that goes
        // unreported: their previous states stay as they were until their own camera's update.
        if (group->GetTargetCamera() == cameraInstanceID)
            group->ReportChanges();
        if (i < registry.GetCount() && registry.GetGroups()[i] == group)
            ++i;
    }
}

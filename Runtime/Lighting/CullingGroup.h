#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ScriptingHandles.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Math/Sphere.h"

#include <cstdint>

class CullingGroupRegistry;
class Transform;
struct CullingParameters;

// What a script is told of one sphere whose state changed. A state byte is
// the visible bit (128) and the distance band (bits 0-6: how many band
// thresholds the sphere lies beyond).
struct CullingGroupEvent
{
    int32_t index = 0;
    uint8_t previousState = 0;
    uint8_t currentState = 0;
    uint8_t padding[2] = {};
};
static_assert(sizeof(CullingGroupEvent) == 8, "scripts read 8-byte event records");

// The native half of a script's culling group: its bounding spheres (the
// script's array, not owned), one state byte per sphere, the camera whose
// culling updates it, and the distance bands measured from a reference point
// or transform. Band thresholds are compared with |centre - reference|^2 -
// radius^2. Whoever makes a group adds it to a registry (the camera culling
// reads GetCullingGroupRegistry's); it leaves it when destroyed. Main
// thread, except the state update.
class CullingGroup
{
public:
    // Takes a handle on the managed object when there is one.
    explicit CullingGroup(ScriptingObjectPtr managed = nullptr);
    virtual ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    void SetTargetCamera(int32_t cameraInstanceID) { m_TargetCamera = cameraInstanceID; }
    int32_t GetTargetCamera() const { return m_TargetCamera; }
    // The first count spheres are in use; states of new spheres start at 0.
    void SetBoundingSpheres(const Sphere* spheres, int32_t count);
    int32_t GetSphereCount() const { return m_SphereCount; }
    void SetReferencePoint(const Vector3f& point) { m_ReferencePoint = point; }
    // Its position is the reference while it resolves, else the point.
    void SetReferenceTransform(PPtr<Transform> transform) { m_ReferenceTransform = transform; }
    // Squared thresholds, ascending; at most 127.
    void SetBandDistances(const float* thresholds, int32_t count);
    int32_t GetBandCount() const { return int32_t(m_Bands.size()); }
    void SetVisibleBeyondLastBand(bool visible) { m_VisibleBeyondLastBand = visible; }
    bool IsVisibleBeyondLastBand() const { return m_VisibleBeyondLastBand; }
    uint8_t GetState(int32_t sphere) const { return m_States[sphere]; }
    int32_t GetRegistryIndex() const { return m_RegistryIndex; }
    // The reference transform's position while it resolves, else the point.
    Vector3f GetReference() const;

    // The changes since the last report: those now visible first, then the
    // rest, one call each (also with none). A group the script releases
    // while it is told is freed once both calls are done (or the first, when
    // released in it); true then, and the group is gone.
    bool ReportChanges();
    // The release scripts reach through ReleaseCullingGroup.
    static void Release(void* group);
    // Hands the events to the managed object's class method SendEvents.
    virtual void SendEvents(const CullingGroupEvent* events, int32_t count);

private:
    friend class CullingGroupRegistry;
    friend struct CullingGroupJobs;

    void CollectChanges();

    ScriptingGCHandle m_Managed = 0;
    CullingGroupRegistry* m_Registry = nullptr;
    int32_t m_RegistryIndex = -1;
    int32_t m_TargetCamera = 0;
    const Sphere* m_Spheres = nullptr;
    int32_t m_SphereCount = 0;
    dynamic_array<uint8_t> m_States = dynamic_array<uint8_t>(kMemCulling);
    dynamic_array<uint8_t> m_PreviousStates = dynamic_array<uint8_t>(kMemCulling);
    dynamic_array<CullingGroupEvent> m_Events{kMemCulling};      // newly visible
    dynamic_array<CullingGroupEvent> m_LaterEvents{kMemCulling}; // the other changes
    Vector3f m_ReferencePoint{0, 0, 0};
    PPtr<Transform> m_ReferenceTransform;
    dynamic_array<float> m_Bands = dynamic_array<float>(kMemCulling);
    bool m_VisibleBeyondLastBand = true;
    bool m_Reporting = false;
    bool m_ReleaseRequested = false;
};

// Every live group. Removal moves the last group into the gap, which takes
// over its index. Main thread.
class CullingGroupRegistry
{
public:
    ~CullingGroupRegistry();
    void Add(CullingGroup& group);
    void Remove(CullingGroup& group);
    CullingGroup* const* GetGroups() const { return m_Groups.data(); }
    int32_t GetCount() const { return int32_t(m_Groups.size()); }

private:
    dynamic_array<CullingGroup*> m_Groups{kMemCulling};
};

// The registry made at start-up (null before and after).
CullingGroupRegistry* GetCullingGroupRegistry();

// Updates every group's states for a camera that culls: groups targeting it
// get visibility (and their bands), the others only their bands (their
// visible bits cleared). Jobs of about 256 spheres run after the culling
// results' fence; then the groups targeting the camera report their changes.
void UpdateCullingGroups(CullingGroupRegistry& registry, const CullingParameters& parameters,
                         int32_t cameraInstanceID, const JobFence& cullingResults);

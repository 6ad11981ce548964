#pragma once

#include "Platform/LightingKitLinux/Lights.h"
#include "Platform/LightingKitLinux/Systems.h"

#include <cstdint>

// The update manager: systems, probe sets, lights and the environment the
// host registers, changed through commands that a command thread runs in
// order, and one solve (a Jacobi step over every system, then the probes)
// in flight at a time on the host's thread group. Update() commits the
// finished solve through the systems' output textures and starts the next.
namespace lkit
{
// One task per worker thread; the host's group runs RunTaskStep until it
// answers false or the worker asks to stop.
struct TaskContext;
class IWorker
{
public:
    virtual ~IWorker() = default;
    virtual bool ShouldStop() const = 0;
};
struct WorkerTask
{
    TaskContext* m_Context = nullptr;
    IWorker* m_Worker = nullptr;
    void* m_Parameter = nullptr;
};
bool RunTaskStep(TaskContext* context, void* parameter);

class IThreadGroup
{
public:
    virtual void Release() = 0;
    virtual ~IThreadGroup() = default;
    virtual void StartThreads() = 0;
    virtual void StopThreads() = 0;
    virtual int32_t GetThreadCount() const = 0;
    // Gives tasks[i] to thread i and returns when every thread is done.
    virtual void RunOnAllThreads(WorkerTask* tasks) = 0;
};

class ICommandThreadCreator;
class IStatsProfile;
class ILimiter;

// The host's record, 88 bytes by offset.
struct UpdateManagerProperties
{
    IGpuTextureAllocator* m_TextureAllocator = nullptr;       // 0
    void* m_Reserved0 = nullptr;                              // 8
    int32_t m_IrradianceOutputFormat = 6;                     // 16
    int32_t m_CubemapOutputFormat = 6;                        // 20
    int32_t m_OutputFormatByteOrder = 1;                      // 24
    int32_t m_SolveType = 1;                                  // 28
    int32_t m_Value32 = 4;                                    // 32
    int32_t m_Reserved36 = 0;                                 // 36
    IStatsProfile* m_StatsProfile = nullptr;                  // 40
    IThreadGroup* m_ThreadGroup = nullptr;                    // 48
    ILimiter* m_Limiter = nullptr;                            // 56
    ICommandThreadCreator* m_ThreadCreationCommand = nullptr; // 64
    int64_t m_WorkerThreadAffinity = -1;                      // 72
    int32_t m_InputLightingPrecisionHint = 0;                 // 80
    bool m_UseEntireProbeSetSolver = false;                   // 84
};
static_assert(sizeof(UpdateManagerProperties) == 88);

// 36 bytes, pushed as a whole; refused unless m_Value20 is above 0.
struct UpdateManagerWorkerProperties
{
    int32_t m_Mode = 1;                        // 0
    float m_IndirectOutputScale = 1.0f;        // 4
    float m_BounceScale = 0.9f;                // 8
    float m_TemporalCoherenceThreshold = 1.0f; // 12
    float m_Value16 = 0.0625f;                 // 16
    float m_Value20 = 1.0f;                    // 20
    int32_t m_Value24 = 0;                     // 24
    uint8_t m_Bytes28[4] = {0, 1, 1, 1};       // 28
    uint8_t m_ForcePush = 0;                   // 32
};
static_assert(sizeof(UpdateManagerWorkerProperties) == 36);

struct RemoveInfo
{
    GeoGuid m_Guid;
    int32_t m_Flags = 0;
};

// The environment: resolution x resolution x 6 texels of linear RGBA floats,
// face after face. The host keeps the buffer alive while registered.
struct UpdateEnvironmentInfo
{
    GeoGuid m_Guid;
    const float* m_Texels = nullptr;
    int32_t m_Resolution = 0;
};

struct CopyInputLightingBufferInfo
{
    GeoGuid m_System;
    // Receives a new buffer (kit allocation "inputBuffer") the host frees.
    void** m_Buffer = nullptr;
};

class CpuUpdateManager
{
public:
    explicit CpuUpdateManager(const UpdateManagerProperties& properties);
    virtual void Release();
    virtual ~CpuUpdateManager();

    void FlushAndWait();
    void StopWorkerThreads();
    void Update();
    bool IsPendingUpdateLimitReached() const;
    // Waits until the solve in flight (if any) has finished; for tests.
    void WaitForPendingUpdate();
    bool SetWorkerProperties(const UpdateManagerWorkerProperties& properties);
    void SetUpdateCounter(int32_t counter);

    BaseSystem* AllocateSystem(const RadSystemCore* core, const InputWorkspace* inputWorkspace,
                               const void* visibility, int32_t outputCount);
    BaseProbeSet* AllocateProbeSet(const RadProbeSetCore* core, bool floatOutput, const Float4* positions,
                                   int32_t value4, float* output);
    bool EnqueueAddSystem(BaseSystem* system);
    bool EnqueueAddProbeSet(BaseProbeSet* probeSet);
    void EnqueueRemoveSystem(RemoveInfo info);
    void EnqueueRemoveProbeSet(RemoveInfo info);
    void EnqueueRemoveLight(GeoGuid light);
    void EnqueueUpdateEnvironment(UpdateEnvironmentInfo info);
    void EnqueueMarkEnvironmentUsersChanged(GeoGuid environment);
    void EnqueueMarkEverythingChanged();
    void EnqueueSetSystemEnvironment(GeoGuid system, GeoGuid environment);
    void EnqueueSetProbeSetEnvironment(GeoGuid probeSet, GeoGuid environment);
    void EnqueueSetSystemAlbedoData(GeoGuid system, SystemAlbedoData data);
    void EnqueueCopyInputLighting(CopyInputLightingBufferInfo info);

    // Light commands: when commands run on the command thread, the host
    // reserves room in the ring, constructs the command there and commits it;
    // otherwise it hands the record to UpdateLight at once.
    bool IsThreaded() const;
    void* ReserveCommand(size_t bytes);
    void CommitCommand();
    void SignalCommandEvent();
    void UpdateLight(const SpotLightRecord& light);
    void UpdateLight(const PointLightRecord& light);
    void UpdateLight(const DirectionalLightRecord& light);

protected:
    // Threaded: commands and solves run on a command thread of the kit's.
    CpuUpdateManager(const UpdateManagerProperties& properties, bool threaded);
    // The host's hook: the object a system is made as. The kit deletes a
    // removed system with delete (a host may give its class operator new and delete).
    virtual CpuSystem* CreateCpuSystem(const SystemCreateInfo& info);

private:
    struct State;
    void RunCommandThread();
    void Enqueue(Command* command);
    void CommitResults();
    void Solve();
    void RunPhase(TaskContext& context);
    State* m_State = nullptr;
};

// The same manager running its commands and solves on the properties'
// thread group; the kit's name for what a host specialises.
class MultithreadCpuUpdateManager : public CpuUpdateManager
{
public:
    explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties);
    ~MultithreadCpuUpdateManager() override;
};
} // namespace lkit

/*
 * Runs the lighting updates: host calls become commands, commands change the maps of systems,
 * probe sets, lights and environments, and Solve computes new light from those maps. With a
 * command thread, commands and solves run there one after another; without one, they run at once
 * on the caller's thread. Update first commits the last finished solve to textures and probe
 * outputs and then starts the next, so a result becomes visible one Update later. The queue lock
 * guards the queue and its flags, and the state lock guards the maps and solve data, so callers
 * can enqueue during a long solve. Solve splits its work into items that worker threads take from
 * a shared TaskContext.
 */
#include "Platform/LightingKitLinux/UpdateManager.h"

#include "Platform/LightingKitLinux/KitMemory.h"
#include "Platform/LightingKitLinux/MaterialBuffers.h"
#include "Platform/LightingKitLinux/SolveState.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

namespace lkit
{
namespace
{
// Items are the unit of sharing between threads. With 64 points an item, a system of 150 points
// gives items of 64, 64 and 22.
constexpr int32_t kPointsPerItem = 64;
constexpr int32_t kTexelRowsPerItem = 4;

// A command the manager makes itself; it lives in kit memory like the host's.
template <class Function> class StateCommand final : public Command
{
public:
    explicit StateCommand(Function function) : m_Function(std::move(function)) {}
    void Execute(CpuUpdateManager& manager) override { m_Function(manager); }

private:
    Function m_Function;
};

// Answers null when the allocation fails, which Enqueue ignores.
template <class Function> Command* NewStateCommand(Function function)
{
    void* memory = AlignedMalloc(sizeof(StateCommand<Function>), alignof(StateCommand<Function>), "command");
    return memory != nullptr ? new (memory) StateCommand<Function>(std::move(function)) : nullptr;
}

// Commands live in AlignedMalloc memory, the manager's own and those built in ReserveCommand's
// block alike, so the destructor is called by hand and the memory goes back under the name it was
// taken with.
void DestroyCommand(Command* command)
{
    command->~Command();
    AlignedFree(command, "command");
}

void DestroySystem(CpuSystem* system)
{
    delete system;
}

// Keeps the host's texel pointer beside the projected terms, because the mark-changed commands
// project the same texels again later. The texels must therefore stay valid as long as such a
// command may run.
struct Environment
{
    const float* m_Texels = nullptr;
    int32_t m_Resolution = 0;
    float m_Terms[3][9] = {};
};

// One piece of a solve phase: points of a system, texel rows, or a probe set.
struct WorkItem
{
    SystemSolveState* m_System = nullptr;
    ProbeSetSolveState* m_ProbeSet = nullptr;
    int32_t m_First = 0;
    int32_t m_Count = 0;
};
} // namespace

// The work of one phase, shared by all threads that run it. Items are filled in before the phase
// starts and are only read during it; m_Next is the one member that changes meanwhile.
struct TaskContext
{
    KitVector<WorkItem> m_Items;
    std::atomic<size_t> m_Next{0};
    void (*m_Run)(const void* data, const WorkItem& item) = nullptr;
    const void* m_Data = nullptr;

    // Stores the function's address, not a copy, so the function must outlive the phase. The
    // captureless lambda restores the type, which lets RunTaskStep stay an ordinary function
    // without templates.
    template <class Function> void Bind(const Function& function)
    {
        m_Data = &function;
        m_Run = [](const void* data, const WorkItem& item) { (*static_cast<const Function*>(data))(item); };
    }
};

bool RunTaskStep(TaskContext* context, void*)
{
    // fetch_add gives each caller a different index, so no item runs twice. Relaxed order is
    // enough for that, since the counter publishes no other data. Threads that come late push the
    // counter past the end and get false.
    const size_t index = context->m_Next.fetch_add(1, std::memory_order_relaxed);
    if (index >= context->m_Items.size())
        return false;
    context->m_Run(context->m_Data, context->m_Items[index]);
    return true;
}

// Collects everything the manager keeps between calls. Maps and solve data fall under
// m_StateMutex; the queue, m_Executing, m_Stop and m_SolveRequested fall under m_QueueMutex once
// the command thread runs.
struct CpuUpdateManager::State : KitAllocated
{
    UpdateManagerProperties m_Properties;
    UpdateManagerWorkerProperties m_Worker;
    bool m_Threaded = false;
    RTCDevice m_Device = nullptr;

    // Owned by whoever runs commands (the command thread when threaded).
    KitMap<GeoGuid, CpuSystem*> m_Systems;
    KitMap<GeoGuid, BaseProbeSet*> m_ProbeSets;
    KitMap<GeoGuid, SolverLight> m_Lights;
    // Goes up whenever the light set changes. Systems remember the version their direct terms were
    // computed for, so an unchanged set costs no new rays.
    uint64_t m_LightsVersion = 0;
    KitMap<GeoGuid, Environment> m_Environments;

    // Commands and solves are serialised on the command thread; the state
    // lock keeps Update's commit apart from them.
    std::mutex m_StateMutex;
    std::mutex m_QueueMutex;
    // m_Wake tells the command thread that there is work or a stop request. m_Idle tells waiting
    // callers that the queue has drained or a solve has ended, so each waiter checks its own
    // condition again.
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<Command*, KitAllocator<Command*>> m_Queue;
    bool m_Executing = false;
    bool m_Stop = false;
    bool m_SolveRequested = false;
    // Set by Update when it requests a solve and cleared by the command thread when that solve is
    // done. It is atomic because Update and IsPendingUpdateLimitReached read it without a lock.
    std::atomic<bool> m_InFlight{false};
    // Memory handed out by ReserveCommand and not yet committed. There is one such place, so
    // reserving twice without a commit gives up the first block.
    Command* m_Reserved = nullptr;
    std::thread m_CommandThread;
    bool m_ThreadsStarted = false;
};

CpuUpdateManager::CpuUpdateManager(const UpdateManagerProperties& properties)
    : CpuUpdateManager(properties, false)
{
}

CpuUpdateManager::CpuUpdateManager(const UpdateManagerProperties& properties, bool threaded)
    : m_State(new State())
{
    m_State->m_Properties = properties;
    m_State->m_Threaded = threaded;
    // One thread: TBB starts no pool and scenes build on the thread that adds the system.
    m_State->m_Device = rtcNewDevice("threads=1");
    if (!threaded)
        return;
    if (properties.m_ThreadGroup != nullptr)
    {
        properties.m_ThreadGroup->StartThreads();
        m_State->m_ThreadsStarted = true;
    }
    // Started last, after the properties, the device and the worker threads are in place, because
    // the new thread may use them at once.
    m_State->m_CommandThread = std::thread([this] { RunCommandThread(); });
}

// Stops the threads first, so nothing else can reach the maps while they are emptied. Systems go
// before the device because their solve states hold Embree scenes made from it. The manager owns
// the systems and probe sets that were added to it and destroys them here.
CpuUpdateManager::~CpuUpdateManager()
{
    StopWorkerThreads();
    // An uncommitted reservation is given back as plain memory; no command destructor runs on it.
    if (m_State->m_Reserved != nullptr)
        AlignedFree(m_State->m_Reserved, "command");
    for (auto& entry : m_State->m_Systems)
        DestroySystem(entry.second);
    for (auto& entry : m_State->m_ProbeSets)
        entry.second->Release();
    if (m_State->m_Device != nullptr)
        rtcReleaseDevice(m_State->m_Device);
    delete m_State;
}

void CpuUpdateManager::Release()
{
    delete this;
}

// Loops with the queue lock held, except while it executes, destroys or solves. Queued commands go
// before a requested solve, so a solve sees the changes enqueued ahead of it. Stop is looked at
// last, which means the remaining commands and a pending solve are finished before the thread
// ends.
void CpuUpdateManager::RunCommandThread()
{
    State& state = *m_State;
    std::unique_lock<std::mutex> lock(state.m_QueueMutex);
    for (;;)
    {
        state.m_Wake.wait(lock,
                          [&] { return state.m_Stop || !state.m_Queue.empty() || state.m_SolveRequested; });
        if (!state.m_Queue.empty())
        {
            Command* command = state.m_Queue.front();
            state.m_Queue.pop_front();
            state.m_Executing = true;
            // Execution happens outside the queue lock, so other threads can go on enqueueing.
            // m_Executing was set before the unlock; without it FlushAndWait would see an empty
            // queue and return while the command still runs.
            lock.unlock();
            {
                std::lock_guard<std::mutex> guard(state.m_StateMutex);
                command->Execute(*this);
            }
            // Destroyed before m_Executing is cleared, so once FlushAndWait returns, the command's
            // memory is gone too.
            DestroyCommand(command);
            lock.lock();
            state.m_Executing = false;
            if (state.m_Queue.empty())
                state.m_Idle.notify_all();
            continue;
        }
        if (state.m_SolveRequested)
        {
            // Cleared before solving, since the request is consumed here; m_InFlight stays set
            // until the solve has ended.
            state.m_SolveRequested = false;
            lock.unlock();
            {
                std::lock_guard<std::mutex> guard(state.m_StateMutex);
                Solve();
            }
            lock.lock();
            // Changed while holding the queue lock, so a thread in WaitForPendingUpdate cannot
            // miss the notification between its test and its wait.
            state.m_InFlight.store(false);
            state.m_Idle.notify_all();
            continue;
        }
        if (state.m_Stop)
            return;
    }
}

// Takes ownership of the command and destroys it after execution. Commands run in the order they
// were enqueued. Without a command thread the command has already run when this returns.
void CpuUpdateManager::Enqueue(Command* command)
{
    if (command == nullptr)
        return;
    if (!m_State->m_Threaded)
    {
        command->Execute(*this);
        DestroyCommand(command);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_State->m_QueueMutex);
        m_State->m_Queue.push_back(command);
    }
    m_State->m_Wake.notify_one();
}

// Waits until the queue is empty and the last command has finished; a running solve is not waited
// for unless a queued command sits behind it. It must not be called from inside a queued command,
// because m_Executing stays true until that command returns.
void CpuUpdateManager::FlushAndWait()
{
    std::unique_lock<std::mutex> lock(m_State->m_QueueMutex);
    m_State->m_Idle.wait(lock, [&] { return m_State->m_Queue.empty() && !m_State->m_Executing; });
}

// Ends the command thread before the worker group, because the solve it may still have to finish
// can use those workers. A second call finds nothing to join or stop, so the destructors of both
// manager classes can call it.
void CpuUpdateManager::StopWorkerThreads()
{
    State& state = *m_State;
    if (state.m_CommandThread.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(state.m_QueueMutex);
            state.m_Stop = true;
        }
        state.m_Wake.notify_one();
        state.m_CommandThread.join();
    }
    if (state.m_ThreadsStarted)
    {
        state.m_Properties.m_ThreadGroup->StopThreads();
        state.m_ThreadsStarted = false;
    }
    // Without a command thread the manager goes on at once, on the caller's thread.
    state.m_Threaded = false;
}

bool CpuUpdateManager::IsThreaded() const
{
    return m_State->m_Threaded;
}

// The limit is a single update: one requested or running solve is enough to answer true.
bool CpuUpdateManager::IsPendingUpdateLimitReached() const
{
    return m_State->m_InFlight.load();
}

// Returns once the requested solve has ended. Its results are still inside the manager then and
// reach the host's textures with the next Update.
void CpuUpdateManager::WaitForPendingUpdate()
{
    std::unique_lock<std::mutex> lock(m_State->m_QueueMutex);
    m_State->m_Idle.wait(lock, [&] { return !m_State->m_InFlight.load(); });
}

// Does nothing while a solve is in flight, so calls in between are dropped rather than queued. It
// can still wait briefly for the state lock while a command executes.
void CpuUpdateManager::Update()
{
    State& state = *m_State;
    if (state.m_InFlight.load())
        return;
    if (!state.m_Threaded)
    {
        // Commit comes first here too, which gives both modes the same delay: the result solved
        // below is shown by the next call.
        CommitResults();
        Solve();
        return;
    }
    {
        std::lock_guard<std::mutex> guard(state.m_StateMutex);
        CommitResults();
    }
    {
        // Flag and request are set together under the queue lock, before the wake-up, so the
        // command thread finds both when it tests its condition.
        std::lock_guard<std::mutex> lock(state.m_QueueMutex);
        state.m_InFlight.store(true);
        state.m_SolveRequested = true;
    }
    state.m_Wake.notify_one();
}

bool CpuUpdateManager::SetWorkerProperties(const UpdateManagerWorkerProperties& properties)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(properties.m_Value20 > 0.0f))
        return false;
    Enqueue(
        NewStateCommand([properties](CpuUpdateManager& manager) { manager.m_State->m_Worker = properties; }));
    return true;
}

// Sets one value for all systems and probe sets present when the command runs. Solve adds one to
// each, so a counter of -1 reads 0 after the next solve.
void CpuUpdateManager::SetUpdateCounter(int32_t counter)
{
    Enqueue(NewStateCommand(
        [counter](CpuUpdateManager& manager)
        {
            for (auto& entry : manager.m_State->m_Systems)
                entry.second->m_UpdateCounter = counter;
            for (auto& entry : manager.m_State->m_ProbeSets)
                entry.second->m_UpdateCounter = counter;
        }));
}

CpuSystem* CpuUpdateManager::CreateCpuSystem(const SystemCreateInfo& info)
{
    return new (std::nothrow) CpuSystem(info);
}

// Builds the system on the calling thread without adding it; the manager's maps are untouched
// until EnqueueAddSystem. The view is checked before anything is allocated, so bad records cost
// nothing. The system keeps the record and visibility pointers, so the caller must keep them
// alive.
BaseSystem* CpuUpdateManager::AllocateSystem(const RadSystemCore* core, const InputWorkspace* inputWorkspace,
                                             const void* visibility, int32_t outputCount)
{
    SystemView view;
    if (outputCount < 1 || !MakeSystemView(core, inputWorkspace, view))
        return nullptr;
    SystemCreateInfo info;
    info.m_Core = core;
    info.m_InputWorkspace = inputWorkspace;
    info.m_Visibility = visibility;
    info.m_OutputCount = outputCount;
    // Goes through CreateCpuSystem so that a host's own class derived from CpuSystem can take the
    // place of the plain one.
    CpuSystem* system = CreateCpuSystem(info);
    if (system == nullptr)
        return nullptr;
    system->m_Solve = new SystemSolveState(view, m_State->m_Device, visibility);
    // The class's operator new is noexcept and answers null without memory, so this test is
    // reached instead of an exception for the object itself.
    if (system->m_Solve == nullptr)
    {
        delete system;
        return nullptr;
    }
    // The output texture comes with the system, so the host can hand it to
    // its renderers before the first solve is committed into it.
    IGpuTexture* texture = system->CreateOutputTexture(kOutputIrradiance, kTextureKindIrradianceRGBM);
    if (texture == nullptr && m_State->m_Properties.m_TextureAllocator != nullptr)
        texture =
            m_State->m_Properties.m_TextureAllocator->CreateIrradianceTexture(view.m_Width, view.m_Height);
    system->m_OutputTextures[kOutputIrradiance] = texture;
    return system;
}

// Keeps the output pointer and writes to it at each commit, so the buffer must stay alive and hold
// 12 floats a probe: 10 probes need 120 floats. The positions are kept by pointer as well.
BaseProbeSet* CpuUpdateManager::AllocateProbeSet(const RadProbeSetCore* core, bool floatOutput,
                                                 const Float4* positions, int32_t, float* output)
{
    ProbeSetView view;
    // Only float output is written.
    if (!floatOutput || !MakeProbeSetView(core, view))
        return nullptr;
    void* memory = AlignedMalloc(sizeof(BaseProbeSet), alignof(BaseProbeSet), "BaseProbeSet");
    if (memory == nullptr)
        return nullptr;
    // The constructor is private and the object sits in aligned kit memory, so it has to be given
    // back with Release and not with delete.
    auto* probeSet = new (memory) BaseProbeSet();
    probeSet->m_Guid = core->m_ProbeSetGuid;
    probeSet->m_Core = core;
    probeSet->m_Positions = positions;
    probeSet->m_Output = output;
    probeSet->m_Solve = new ProbeSetSolveState(view);
    if (probeSet->m_Solve == nullptr)
    {
        probeSet->Release();
        return nullptr;
    }
    return probeSet;
}

// Hands the system over: after the command has run, the manager destroys it on removal, on
// replacement or with itself. A null pointer or a class not derived from CpuSystem fails the cast
// and is refused.
bool CpuUpdateManager::EnqueueAddSystem(BaseSystem* system)
{
    auto* cpuSystem = dynamic_cast<CpuSystem*>(system);
    if (cpuSystem == nullptr || cpuSystem->m_Solve == nullptr)
        return false;
    Enqueue(NewStateCommand(
        [cpuSystem](CpuUpdateManager& manager)
        {
            // Looking up an unknown GUID inserts a null slot. A different system under the same
            // GUID is destroyed and replaced, while adding the same pointer again must leave it
            // alone, hence the second comparison.
            CpuSystem*& slot = manager.m_State->m_Systems[cpuSystem->GetGuid()];
            if (slot != nullptr && slot != cpuSystem)
                DestroySystem(slot);
            slot = cpuSystem;
        }));
    return true;
}

bool CpuUpdateManager::EnqueueAddProbeSet(BaseProbeSet* probeSet)
{
    if (probeSet == nullptr || probeSet->m_Solve == nullptr)
        return false;
    Enqueue(NewStateCommand(
        [probeSet](CpuUpdateManager& manager)
        {
            BaseProbeSet*& slot = manager.m_State->m_ProbeSets[probeSet->GetGuid()];
            // As for systems: an older probe set with this GUID is released, but not the one being
            // added.
            if (slot != nullptr && slot != probeSet)
                slot->Release();
            slot = probeSet;
        }));
    return true;
}

void CpuUpdateManager::EnqueueRemoveSystem(RemoveInfo info)
{
    Enqueue(NewStateCommand(
        [info](CpuUpdateManager& manager)
        {
            auto found = manager.m_State->m_Systems.find(info.m_Guid);
            if (found == manager.m_State->m_Systems.end())
                return;
            // Probe sets may still hold a pointer to this solve state in their m_Systems. Solve
            // rebuilds those lists before it reads them, so the stale entries are not followed.
            DestroySystem(found->second);
            manager.m_State->m_Systems.erase(found);
        }));
}

void CpuUpdateManager::EnqueueRemoveProbeSet(RemoveInfo info)
{
    Enqueue(NewStateCommand(
        [info](CpuUpdateManager& manager)
        {
            auto found = manager.m_State->m_ProbeSets.find(info.m_Guid);
            if (found == manager.m_State->m_ProbeSets.end())
                return;
            found->second->Release();
            manager.m_State->m_ProbeSets.erase(found);
        }));
}

void CpuUpdateManager::EnqueueRemoveLight(GeoGuid light)
{
    Enqueue(NewStateCommand(
        [light](CpuUpdateManager& manager)
        {
            // The version moves only when a light was really removed, so an unknown GUID does not
            // make all systems trace their direct light again.
            if (manager.m_State->m_Lights.erase(light) > 0)
                ++manager.m_State->m_LightsVersion;
        }));
}

void CpuUpdateManager::EnqueueUpdateEnvironment(UpdateEnvironmentInfo info)
{
    Enqueue(NewStateCommand(
        [info](CpuUpdateManager& manager)
        {
            // Creates the entry for a new GUID or overwrites the old one. Projecting once here
            // lets a solve copy 27 finished terms instead of going through the texels.
            Environment& environment = manager.m_State->m_Environments[info.m_Guid];
            environment.m_Texels = info.m_Texels;
            environment.m_Resolution = info.m_Resolution;
            ProjectEnvironment(info.m_Texels, info.m_Resolution, environment.m_Terms);
        }));
}

// Projects the stored texels again, for a host that changed their contents in place. Systems and
// probe sets copy the terms at the start of each solve, so they need no marking of their own.
void CpuUpdateManager::EnqueueMarkEnvironmentUsersChanged(GeoGuid environment)
{
    Enqueue(NewStateCommand(
        [environment](CpuUpdateManager& manager)
        {
            auto found = manager.m_State->m_Environments.find(environment);
            if (found != manager.m_State->m_Environments.end())
                ProjectEnvironment(found->second.m_Texels, found->second.m_Resolution, found->second.m_Terms);
        }));
}

void CpuUpdateManager::EnqueueMarkEverythingChanged()
{
    Enqueue(NewStateCommand(
        [](CpuUpdateManager& manager)
        {
            for (auto& entry : manager.m_State->m_Environments)
                ProjectEnvironment(entry.second.m_Texels, entry.second.m_Resolution, entry.second.m_Terms);
            // A new version differs from what the systems remember, which forces their direct
            // light to be evaluated again even though no light record changed.
            ++manager.m_State->m_LightsVersion;
        }));
}

void CpuUpdateManager::EnqueueSetSystemEnvironment(GeoGuid system, GeoGuid environment)
{
    Enqueue(NewStateCommand(
        [system, environment](CpuUpdateManager& manager)
        {
            auto found = manager.m_State->m_Systems.find(system);
            if (found != manager.m_State->m_Systems.end())
                found->second->SetEnvironment(environment);
        }));
}

void CpuUpdateManager::EnqueueSetProbeSetEnvironment(GeoGuid probeSet, GeoGuid environment)
{
    Enqueue(NewStateCommand(
        [probeSet, environment](CpuUpdateManager& manager)
        {
            auto found = manager.m_State->m_ProbeSets.find(probeSet);
            if (found != manager.m_State->m_ProbeSets.end())
                found->second->SetEnvironment(environment);
        }));
}

// Stores the buffer pointers only; the values are fetched at each solve, so later changes to the
// buffers are picked up without another call.
void CpuUpdateManager::EnqueueSetSystemAlbedoData(GeoGuid system, SystemAlbedoData data)
{
    Enqueue(NewStateCommand(
        [system, data](CpuUpdateManager& manager)
        {
            auto found = manager.m_State->m_Systems.find(system);
            if (found != manager.m_State->m_Systems.end())
                found->second->SetAlbedoData(data);
        }));
}

// Copies the radiosity of the last finished solve into a new buffer that the caller then owns. The
// result pointer is written when the command runs, so it must stay valid until then and is read
// after FlushAndWait. It holds null when the system is unknown or memory ran out.
void CpuUpdateManager::EnqueueCopyInputLighting(CopyInputLightingBufferInfo info)
{
    Enqueue(NewStateCommand(
        [info](CpuUpdateManager& manager)
        {
            if (info.m_Buffer == nullptr)
                return;
            *info.m_Buffer = nullptr;
            auto found = manager.m_State->m_Systems.find(info.m_System);
            if (found == manager.m_State->m_Systems.end())
                return;
            const KitVector<Float4>& lit = found->second->m_Solve->m_Previous;
            void* buffer = AlignedMalloc(lit.size() * sizeof(Float4), 16, "inputBuffer");
            if (buffer != nullptr)
                std::memcpy(buffer, lit.data(), lit.size() * sizeof(Float4));
            *info.m_Buffer = buffer;
        }));
}

// First half of placing a host command: the host builds a Command in the returned memory and then
// calls CommitCommand. An earlier reservation that was not committed is freed, so its pointer must
// no longer be used.
void* CpuUpdateManager::ReserveCommand(size_t bytes)
{
    if (m_State->m_Reserved != nullptr)
        AlignedFree(m_State->m_Reserved, "command");
    m_State->m_Reserved = static_cast<Command*>(AlignedMalloc(bytes, 16, "command"));
    return m_State->m_Reserved;
}

void CpuUpdateManager::CommitCommand()
{
    Command* command = m_State->m_Reserved;
    // Cleared before enqueueing because ownership passes on. Without a command thread the command
    // runs inside Enqueue and may itself reserve the next one. With nothing reserved, Enqueue gets
    // null and ignores it.
    m_State->m_Reserved = nullptr;
    Enqueue(command);
}

// An extra signal is harmless, as the command thread tests its condition again and goes back to
// waiting when there is no work.
void CpuUpdateManager::SignalCommandEvent()
{
    m_State->m_Wake.notify_one();
}

namespace
{
// Fills what the light kinds share and copies the falloff table by value. Without a table the
// strength stays 1 all the way to the range.
SolverLight FromRecord(LightKind kind, const Float4& colour, const LightFalloffTable* falloff)
{
    SolverLight light;
    light.m_Kind = kind;
    light.m_Colour = ToVec3(colour);
    if (falloff != nullptr)
    {
        light.m_HasFalloff = true;
        light.m_Falloff = *falloff;
    }
    return light;
}
} // namespace

// Changes the light map at once, without Enqueue, so with a command thread it has to be called
// from a command being executed. The same GUID replaces the earlier light, of whatever kind it
// was.
void CpuUpdateManager::UpdateLight(const SpotLightRecord& record)
{
    SolverLight light = FromRecord(Spotlight, record.m_Colour, record.m_Falloff);
    light.m_Position = ToVec3(record.m_Position);
    light.m_Direction = ToVec3(record.m_Direction);
    light.m_Range = record.m_Range;
    // The record holds full cone angles in radians, while DirectAt compares cosines of half
    // angles. An outer angle of 60 degrees, about 1.047, gives cos 30 degrees, about 0.866.
    light.m_CosOuter = std::cos(0.5f * record.m_OuterAngle);
    light.m_CosInner = std::cos(0.5f * record.m_InnerAngle);
    m_State->m_Lights[record.m_Guid] = light;
    ++m_State->m_LightsVersion;
}

void CpuUpdateManager::UpdateLight(const PointLightRecord& record)
{
    SolverLight light = FromRecord(PointLight, record.m_Colour, record.m_Falloff);
    light.m_Position = ToVec3(record.m_Position);
    light.m_Range = record.m_Range;
    m_State->m_Lights[record.m_Guid] = light;
    ++m_State->m_LightsVersion;
}

// Position and range keep their defaults, since DirectAt gives this kind an infinite distance and
// reads neither.
void CpuUpdateManager::UpdateLight(const DirectionalLightRecord& record)
{
    SolverLight light = FromRecord(DirectionalLight, record.m_Colour, nullptr);
    light.m_Direction = ToVec3(record.m_Direction);
    m_State->m_Lights[record.m_Guid] = light;
    ++m_State->m_LightsVersion;
}

// Hands finished results to the host, one per solve. Must not overlap a solve or a command; Update
// ensures this by holding the state lock in threaded mode.
void CpuUpdateManager::CommitResults()
{
    State& state = *m_State;
    for (auto& entry : state.m_Systems)
    {
        CpuSystem& system = *entry.second;
        SystemSolveState& solve = *system.m_Solve;
        if (!solve.m_HasResult)
            continue;
        // Cleared before the destination is checked, so a result with nowhere to go is dropped
        // rather than tried again at the next Update.
        solve.m_HasResult = false;
        IGpuTexture* texture = system.m_OutputTextures[kOutputIrradiance];
        IGpuTextureUpdater* updater = texture != nullptr ? texture->GetUpdater() : nullptr;
        auto* destination = updater != nullptr ? static_cast<uint8_t*>(updater->GetDestination()) : nullptr;
        const size_t rowBytes = size_t(solve.m_View.m_Width) * 4;
        // A null destination or a pitch narrower than a row is a texture the host could not place.
        if (destination == nullptr || updater->GetRowPitch() < int32_t(rowBytes))
            continue;
        updater->OnBeginUpdate();
        // Rows are copied singly because the texture's pitch may be wider than the data: 100
        // texels are 400 bytes, and with a pitch of 512 the last 112 bytes of a row are left
        // alone.
        for (int32_t y = 0; y < solve.m_View.m_Height; ++y)
            std::memcpy(destination + size_t(y) * size_t(updater->GetRowPitch()),
                        &solve.m_Texels[size_t(y) * rowBytes], rowBytes);
        // Marks the output so that CommitOutput ends the update begun above.
        system.m_OutputUpdated[kOutputIrradiance] = 1;
        system.CommitOutput();
    }
    for (auto& entry : state.m_ProbeSets)
    {
        BaseProbeSet& probeSet = *entry.second;
        ProbeSetSolveState& solve = *probeSet.m_Solve;
        if (!solve.m_HasResult)
            continue;
        solve.m_HasResult = false;
        if (probeSet.m_Output != nullptr)
            std::memcpy(probeSet.m_Output, solve.m_Values.data(), solve.m_Values.size() * sizeof(float));
    }
}

// Works through all items of a phase and returns when they are done, which the next step of Solve
// relies on. Without usable worker threads the caller takes the items itself through the same
// RunTaskStep.
void CpuUpdateManager::RunPhase(TaskContext& context)
{
    IThreadGroup* group = m_State->m_Properties.m_ThreadGroup;
    if (!m_State->m_Threaded || group == nullptr || group->GetThreadCount() < 1)
    {
        while (RunTaskStep(&context, nullptr))
        {
        }
        return;
    }
    // One task a thread, all pointing to the same context, so faster threads simply take more
    // items. Tasks and context are locals of the callers, so RunOnAllThreads must not return while
    // a worker still uses them.
    KitVector<WorkerTask> tasks(size_t(group->GetThreadCount()));
    for (WorkerTask& task : tasks)
        task.m_Context = &context;
    group->RunOnAllThreads(tasks.data());
}

// Computes one light bounce in two phases. The first gives each point its incident light and new
// radiosity from the radiosity of the previous solve; the second turns these into texels and probe
// values. Repeated solves add further bounces, so light spreads over several updates. Runs with
// the state lock held in threaded mode, as it reads the maps and replaces solve data.
void CpuUpdateManager::Solve()
{
    State& state = *m_State;
    KitVector<SolverLight> lights;
    for (const auto& entry : state.m_Lights)
        lights.push_back(entry.second);
    // An unknown environment GUID gives zeros, so the system or probe set gets no sky light.
    const auto environmentOf = [&](const GeoGuid& guid, float out[3][9])
    {
        auto found = state.m_Environments.find(guid);
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 9; ++k)
                out[c][k] = found != state.m_Environments.end() ? found->second.m_Terms[c][k] : 0.0f;
    };
    const uint64_t version = state.m_LightsVersion;
    const float bounce = state.m_Worker.m_BounceScale;
    const float outputScale = state.m_Worker.m_IndirectOutputScale;

    TaskContext points;
    TaskContext outputs;
    KitMap<GeoGuid, const SystemSolveState*> solved;
    for (auto& entry : state.m_Systems)
    {
        CpuSystem& system = *entry.second;
        SystemSolveState& solve = *system.m_Solve;
        const int32_t count = solve.m_View.m_PointCount;
        int32_t albedoCount = 0;
        int32_t emissionCount = 0;
        const Float4* albedo =
            GetAlbedoValues(static_cast<AlbedoBuffer*>(system.m_Albedo.m_AlbedoBuffer), albedoCount);
        const Float4* emission =
            GetEmissiveValues(static_cast<EmissiveBuffer*>(system.m_Albedo.m_EmissiveBuffer), emissionCount);
        // Values are used only when there is exactly one for each point. Otherwise the albedo
        // comes from the points' own defaults and the emission is zero, which keeps the indexing
        // by point within bounds.
        solve.m_Albedo = albedoCount == count ? albedo : nullptr;
        solve.m_Emission = emissionCount == count ? emission : nullptr;
        environmentOf(system.GetEnvironment(), solve.m_Environment);
        for (int32_t first = 0; first < count; first += kPointsPerItem)
            points.m_Items.push_back(
                WorkItem{&solve, nullptr, first, std::min(kPointsPerItem, count - first)});
        // Four rows an item: a height of 10 gives items of 4, 4 and 2 rows. Items cover different
        // rows, so threads write to separate texels.
        for (int32_t first = 0; first < solve.m_View.m_Height; first += kTexelRowsPerItem)
            outputs.m_Items.push_back(
                WorkItem{&solve, nullptr, first, std::min(kTexelRowsPerItem, solve.m_View.m_Height - first)});
        solved[entry.first] = &solve;
    }
    for (auto& entry : state.m_ProbeSets)
    {
        ProbeSetSolveState& solve = *entry.second->m_Solve;
        solve.m_Systems.clear();
        for (int32_t s = 0; s < solve.m_View.m_SystemCount; ++s)
        {
            auto found = solved.find(solve.m_View.m_Systems[s]);
            // A system that is not present gets a null entry instead of being left out, because
            // gathers refer to systems by their position in this list.
            solve.m_Systems.push_back(found != solved.end() ? found->second : nullptr);
        }
        environmentOf(entry.second->m_Environment, solve.m_Environment);
        outputs.m_Items.push_back(WorkItem{nullptr, &solve, 0, solve.m_View.m_ProbeCount});
    }

    // Reads m_Previous and writes only the item's own points in m_Current, m_Incident and
    // m_Direct. Items therefore do not depend on each other and can run in any order.
    const auto solvePoints = [&](const WorkItem& item)
    {
        SystemSolveState& s = *item.m_System;
        // m_DirectVersion is updated only after both phases, so all items of one system make the
        // same choice. It starts at the highest 64-bit value, so the first solve evaluates the
        // direct light.
        const bool direct = s.m_DirectVersion != version;
        for (int32_t i = item.m_First; i < item.m_First + item.m_Count; ++i)
        {
            const PointRow& row = s.m_View.m_Rows[i];
            float gathered[3] = {0, 0, 0};
            for (uint32_t f = 0; f < row.m_FactorCount; ++f)
            {
                const FormFactor& factor = s.m_View.m_Factors[row.m_FirstFactor + f];
                // Radiosity of the last solve, not of this one; reading m_Current here would make
                // the result depend on which thread got there first.
                const Float4& b = s.m_Previous[factor.m_Point];
                gathered[0] += factor.m_Factor * b.x;
                gathered[1] += factor.m_Factor * b.y;
                gathered[2] += factor.m_Factor * b.z;
            }
            float environment[3] = {0, 0, 0};
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 9; ++k)
                    environment[c] += row.m_SkyTransfer[k] * s.m_Environment[c][k];
            if (direct)
            {
                const Vec3 d = s.DirectAt(i, lights);
                s.m_Direct[i] = Float4{d.x, d.y, d.z, 0.0f};
            }
            const float* defaultAlbedo = s.m_View.m_Points[i].m_Albedo;
            const float rho[3] = {s.m_Albedo != nullptr ? s.m_Albedo[i].x : defaultAlbedo[0],
                                  s.m_Albedo != nullptr ? s.m_Albedo[i].y : defaultAlbedo[1],
                                  s.m_Albedo != nullptr ? s.m_Albedo[i].z : defaultAlbedo[2]};
            const float emitted[3] = {s.m_Emission != nullptr ? s.m_Emission[i].x : 0.0f,
                                      s.m_Emission != nullptr ? s.m_Emission[i].y : 0.0f,
                                      s.m_Emission != nullptr ? s.m_Emission[i].z : 0.0f};
            const float directTerms[3] = {s.m_Direct[i].x, s.m_Direct[i].y, s.m_Direct[i].z};
            float incident[3];
            float radiosity[3];
            for (int c = 0; c < 3; ++c)
            {
                // Incident light leaves out the direct terms, which go into the radiosity only.
                // With albedo 0.5, direct 2, incident 1 and emission 0.1, the radiosity is 0.5 x 3
                // + 0.1 = 1.6.
                incident[c] = environment[c] + bounce * gathered[c];
                // What the surface shows, albedo x (direct + lightmap), is its radiosity.
                radiosity[c] = rho[c] * (directTerms[c] + incident[c]) + emitted[c];
            }
            s.m_Incident[i] = Float4{incident[0], incident[1], incident[2], 0.0f};
            s.m_Current[i] = Float4{radiosity[0], radiosity[1], radiosity[2], 0.0f};
        }
    };
    points.Bind(solvePoints);
    // Must be finished before the outputs start, because a texel or probe may gather from any
    // point, including those of other items.
    RunPhase(points);

    const auto writeOutputs = [&](const WorkItem& item)
    {
        if (item.m_System != nullptr)
        {
            SystemSolveState& s = *item.m_System;
            const size_t width = size_t(s.m_View.m_Width);
            for (int32_t y = item.m_First; y < item.m_First + item.m_Count; ++y)
                for (size_t x = 0; x < width; ++x)
                {
                    const size_t texel = size_t(y) * width + x;
                    // Each texel has kTexelGatherCount weighted points in a row, so its gathers
                    // are found by multiplication and need no offset table.
                    const TexelGather* gathers = &s.m_View.m_Gathers[texel * kTexelGatherCount];
                    float value[3] = {0, 0, 0};
                    for (int32_t k = 0; k < kTexelGatherCount; ++k)
                    {
                        const Float4& incident = s.m_Incident[gathers[k].m_Point];
                        value[0] += gathers[k].m_Weight * incident.x;
                        value[1] += gathers[k].m_Weight * incident.y;
                        value[2] += gathers[k].m_Weight * incident.z;
                    }
                    for (float& channel : value)
                        channel *= outputScale;
                    EncodeRGBM(value, &s.m_Texels[texel * 4]);
                }
            return;
        }
        ProbeSetSolveState& p = *item.m_ProbeSet;
        // One item covers the whole probe set, so the item's first and count are not consulted and
        // a single thread writes all its values.
        for (int32_t probe = 0; probe < p.m_View.m_ProbeCount; ++probe)
        {
            const ProbeRow& row = p.m_View.m_Rows[probe];
            float* values = &p.m_Values[size_t(probe) * 12];
            // Both loops below add to the values, so what the previous solve left has to be
            // cleared first.
            std::fill(values, values + 12, 0.0f);
            for (uint32_t g = 0; g < row.m_GatherCount; ++g)
            {
                const ProbeGather& gather = p.m_View.m_Gathers[row.m_FirstGather + g];
                const SystemSolveState* system = p.m_Systems[gather.m_System];
                // A gather from an absent system, or from a point past the end of the present one,
                // adds nothing; the probe keeps its remaining light.
                if (system == nullptr || int32_t(gather.m_Point) >= system->m_View.m_PointCount)
                    continue;
                // The new radiosity, since the swap with m_Previous comes only after this phase.
                const Float4& b = system->m_Current[gather.m_Point];
                const float channels[3] = {b.x, b.y, b.z};
                // Each channel has four values in a row, so green with k = 2 lands at index 6.
                for (int c = 0; c < 3; ++c)
                    for (int k = 0; k < 4; ++k)
                        values[c * 4 + k] += gather.m_Weights[k] * channels[c];
            }
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 4; ++k)
                {
                    for (int b = 0; b < 9; ++b)
                        values[c * 4 + k] += row.m_SkyTransfer[k][b] * p.m_Environment[c][b];
                    // Scales after the sky term was added, so surface light and sky light get the
                    // same factor, once.
                    values[c * 4 + k] *= outputScale;
                }
        }
    };
    outputs.Bind(writeOutputs);
    RunPhase(outputs);

    for (auto& entry : state.m_Systems)
    {
        SystemSolveState& solve = *entry.second->m_Solve;
        // Makes the new radiosity the input of the next solve without copying. It waits until both
        // phases are over, as probes read m_Current.
        std::swap(solve.m_Previous, solve.m_Current);
        // Records the version read at the start, the one whose lights were used, so the next solve
        // can keep these direct terms.
        solve.m_DirectVersion = version;
        solve.m_HasResult = true;
        ++entry.second->m_UpdateCounter;
    }
    for (auto& entry : state.m_ProbeSets)
    {
        entry.second->m_Solve->m_HasResult = true;
        ++entry.second->m_UpdateCounter;
    }
}

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties)
    : CpuUpdateManager(properties, true)
{
}

// Stops the threads while the object is still whole; by the time the base destructor runs, this
// class's part is already gone.
MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    StopWorkerThreads();
}
} // namespace lkit

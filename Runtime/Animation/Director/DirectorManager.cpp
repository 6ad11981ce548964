/*
 * Drives the registered director graphs from player-loop hooks: two hooks advance time, the others
 * each run one phase. RegisterGraph files a graph under frame or fixed time and copies its
 * bindings into per-phase lists, which RunPhase walks for the prepare and then hands to the batch
 * callbacks. Releases of graphs and the making and release of playables arrive through three
 * request stacks, and ProcessPendingRequests applies them before a phase touches its lists.
 * CreateDirectorManager must run before the hooks have an effect, and DestroyDirectorManager
 * undoes it in reverse.
 */
#include "Runtime/Animation/Director/DirectorManager.h"

#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Jobs/ClaimedForEach.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingMethods.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

#include <atomic>
#include <cstring>
#include <new>

namespace
{
DirectorManager* s_Manager = nullptr;
// The last id given out; CreateDirectorManager sets it back to 0, so ids start again at 1 with
// each new manager.
std::atomic<int32_t> s_UniqueIdCounter{0};

// The three request queues live beside the manager: playables may be made
// and released before it exists or on threads that must not touch it.
enum RequestQueue
{
    kGraphRelease = 0,
    kPlayableCreated = 1,
    kPlayableDestroyed = 2,
    kRequestQueueCount = 3,
};
// Each stack is made on its first use and stays until DestroyRequestQueues; a null slot means no
// request has needed it yet.
std::atomic<AtomicStack*> s_Requests[kRequestQueueCount] = {};
std::mutex s_RequestsLock;

// The first load avoids the lock once the stack exists. Its acquire pairs with the release store
// below, so a thread that sees the pointer also sees the finished stack.
AtomicStack& Requests(int32_t queue)
{
    if (AtomicStack* stack = s_Requests[queue].load(std::memory_order_acquire))
        return *stack;
    std::lock_guard<std::mutex> lock(s_RequestsLock);
    // Looked up again under the lock: two threads may both have read null, and the second must
    // take the stack the first one stored, or requests pushed to that one would be lost.
    if (AtomicStack* stack = s_Requests[queue].load(std::memory_order_acquire))
        return *stack;
    AtomicStack* stack = CreateAtomicStack();
    s_Requests[queue].store(stack, std::memory_order_release);
    return *stack;
}

// The node is only a carrier for the pointer. It comes from kMemDirector and must be destroyed and
// freed by hand, as PopAll and DestroyRequestQueues do.
void Push(int32_t queue, void* reference)
{
    auto* node =
        new (ORVEL_MALLOC_ALIGNED(kMemDirector, sizeof(AtomicNode), alignof(AtomicNode))) AtomicNode();
    node->SetData(0, reference);
    Requests(queue).Push(node);
}

// Every pending reference of a queue, oldest first; the nodes are freed.
template <typename T> void PopAll(int32_t queue, dynamic_array<T*>& out)
{
    // Takes the whole chain at once; what other threads push from here on waits for the next call.
    AtomicNode* node = Requests(queue).PopAll();
    // The output may already hold elements, so only the part appended here is reversed below.
    const size_t first = out.size();
    while (node != nullptr)
    {
        // The link is read before the node that holds it is freed.
        AtomicNode* next = node->Next();
        out.push_back(static_cast<T*>(node->GetData(0)));
        node->~AtomicNode();
        ORVEL_FREE(kMemDirector, node);
        node = next;
    }
    // The stack answers the newest first. For C, B, A the first swap exchanges places 0 and 2 and
    // gives A, B, C; then i is 1 and j is 2, which ends the loop.
    for (size_t i = first, j = out.size(); i + 1 < j; ++i, --j)
        std::swap(out[i], out[j - 1]);
}

// Runs after the manager is gone. It frees the nodes without following the pointers in them, and
// empties each slot so that a later request would make a new stack.
void DestroyRequestQueues()
{
    std::lock_guard<std::mutex> lock(s_RequestsLock);
    for (std::atomic<AtomicStack*>& slot : s_Requests)
    {
        AtomicStack* stack = slot.exchange(nullptr);
        if (stack == nullptr)
            continue;
        while (AtomicNode* node = stack->Pop())
        {
            node->~AtomicNode();
            ORVEL_FREE(kMemDirector, node);
        }
        DestroyAtomicStack(stack);
    }
}

// Fills the hole with the last element, so the order of the array is not kept. Only the first
// match goes; false means the value was not there.
template <typename T> bool SwapRemove(dynamic_array<T>& array, const T& value)
{
    for (size_t i = 0; i < array.size(); ++i)
    {
        if (array[i] != value)
            continue;
        array[i] = array[array.size() - 1];
        array.pop_back();
        return true;
    }
    return false;
}

// The explicit destructor and ORVEL_FREE go together because the memory was not taken with plain
// new; the script handle is let go while the object is still alive.
void DestroyPlayable(Playable* playable)
{
    playable->ReleaseScriptHandle();
    playable->~Playable();
    ORVEL_FREE(kMemDirector, playable);
}

// Shared by all indices of one advance and only read by them. It lives on the caller's stack and
// points into the manager's graph list, so the caller must sync the fence before it returns.
struct AdvanceJob
{
    DirectorGraph* const* graphs;
    double scaledDelta;
    double unscaledDelta;
    float timeScale;
};

// Each index writes to its own graph only, so the indices need no lock between them. Mode 2 takes
// the unscaled delta; every other value takes the scaled one.
void AdvanceGraphJob(void* userData, uint32_t index)
{
    const auto& job = *static_cast<const AdvanceJob*>(userData);
    DirectorGraph& graph = *job.graphs[index];
    AdvanceDirectorFrame(graph, graph.timeUpdateMode == 2 ? job.unscaledDelta : job.scaledDelta,
                         job.timeScale);
}

// Fixed-step graphs ignore timeUpdateMode: scaledDelta holds the fixed delta here.
void AdvanceFixedJob(void* userData, uint32_t index)
{
    const auto& job = *static_cast<const AdvanceJob*>(userData);
    AdvanceDirectorFrame(*job.graphs[index], job.scaledDelta, job.timeScale);
}

// The engine's own Playable declares the four methods empty: only a class that
// defines its own has callbacks. Compared by name, as every domain load makes
// the class anew.
bool IsEnginePlayableClass(ScriptingClassPtr klass)
{
    return klass != nullptr && std::strcmp(GetScriptingClassName(klass), "Playable") == 0 &&
           std::strcmp(GetScriptingClassNamespace(klass), "OrvelEngine.Experimental.Director") == 0;
}

// A hook takes no argument, so the phase is a template parameter. This gives each phase its own
// function, whose address DestroyDirectorManager compares with the slot.
template <int32_t kPhase> void RunPhaseHook()
{
    if (s_Manager != nullptr)
        s_Manager->RunPhase(kPhase);
}

void AdvanceFrameTimeHook()
{
    if (s_Manager != nullptr)
        s_Manager->AdvanceFrameTime();
}

void AdvanceFixedTimeHook()
{
    if (s_Manager != nullptr)
        s_Manager->AdvanceFixedTime();
}

void ReleaseAllScriptPlayablesAfterLevelLoad()
{
    if (s_Manager != nullptr)
        s_Manager->ReleaseAllScriptPlayables();
}

struct HookSlot
{
    PlayerLoopSlot slot;
    PlayerLoopHook hook;
};

// Read both when the hooks are installed and when they are removed, so a new row needs no other
// change. The number in RunPhaseHook is the phase and must stay below kDirectorPhaseCount.
constexpr HookSlot kHooks[] = {
    {kHookDirectorPrepareFrame, &AdvanceFrameTimeHook},
    {kHookDirectorPrepareFixedStep, &AdvanceFixedTimeHook},
    {kHookDirectorFixedUpdate, &RunPhaseHook<0>},
    {kHookDirectorAfterPhysics, &RunPhaseHook<1>},
    {kHookDirectorAfterUpdate, &RunPhaseHook<2>},
    {kHookDirectorUpdate, &RunPhaseHook<3>},
    {kHookDirectorAfterAnimator, &RunPhaseHook<4>},
    {kHookDirectorAfterLateUpdate, &RunPhaseHook<5>},
    {kHookDirectorLateAudio, &RunPhaseHook<6>},
};

const InitializeAndCleanupRegistration s_Registration([](void*) { CreateDirectorManager(); },
                                                      [](void*) { DestroyDirectorManager(); });
} // namespace

DirectorManager::DirectorManager()
{
    for (int32_t phase = 0; phase < kDirectorPhaseCount; ++phase)
    {
        m_WorkerPrepare[phase].set_memory_label(kMemDynamicArray);
        m_MainPrepare[phase].set_memory_label(kMemDynamicArray);
    }
}

DirectorManager::~DirectorManager()
{
    // Comes first so that graphs already released are deleted and playables still waiting in the
    // created queue reach the live list, from which the next call destroys them.
    ProcessPendingRequests();
    ReleaseAllScriptPlayables();
    // Graphs still played belong to their players, which free them on release.
    for (DirectorGraph* graph : m_FrameGraphs)
        graph->registered = 0;
    // With registered at 0, a later ReleaseDirectorGraph deletes the graph directly instead of
    // queueing it for a manager that no longer exists.
    for (DirectorGraph* graph : m_FixedGraphs)
        graph->registered = 0;
    for (dynamic_array<CallbackRecord*>& records : m_Callbacks)
    {
        for (CallbackRecord* record : records)
            delete record;
    }
}

// The list is chosen before the phase is corrected: only an exact 0 means fixed time. A phase of 9
// or -1 goes to the frame list and is then prepared in phase 2.
void DirectorManager::RegisterGraph(DirectorGraph* graph)
{
    if (graph->preparePhase != 0)
        m_FrameGraphs.push_back(graph);
    else
        m_FixedGraphs.push_back(graph);
    const int32_t phase =
        graph->preparePhase < 0 || graph->preparePhase >= kDirectorPhaseCount ? 2 : graph->preparePhase;
    // Written back because UnregisterGraph uses it as an index to find the entries again; it must
    // not change while the graph is listed.
    graph->preparePhase = phase;
    dynamic_array<DirectorBatchCallbackRequest> requests(kMemTempAlloc);
    // Players, ports, roots and hashes are parallel arrays: index j names one binding in all four.
    for (size_t j = 0; j < graph->players.size(); ++j)
    {
        // The entry carries its own copy of the root and hash, which is why ForgetRoot has to
        // visit the entries as well as the graph's roots.
        const DirectorBatchEntry entry{graph, graph->players[j], graph->outputPorts[j], graph->roots[j],
                                       graph->hashes[j]};
        (graph->frame.workerSafe != 0 ? m_WorkerPrepare : m_MainPrepare)[phase].push_back(entry);
        requests.clear();
        graph->players[j]->GetBatchCallbacks(requests);
        for (const DirectorBatchCallbackRequest& request : requests)
        {
            // A request with a phase outside the range or without a function is skipped, and the
            // player's other requests still count.
            if (request.phase < 0 || request.phase >= kDirectorPhaseCount || request.callback == nullptr)
                continue;
            dynamic_array<CallbackRecord*>& records = m_Callbacks[request.phase];
            CallbackRecord* record = nullptr;
            // Players that ask for the same function in the same phase share one record, so the
            // function is called once with all their entries.
            for (CallbackRecord* candidate : records)
            {
                if (candidate->callback == request.callback)
                    record = candidate;
            }
            if (record == nullptr)
            {
                record = new CallbackRecord{request.callback, dynamic_array<DirectorBatchEntry>()};
                records.push_back(record);
            }
            record->entries.push_back(entry);
        }
    }
}

// After a removal the index stays, as the entry moved in has not been tested yet. Removing A from
// A, B, A gives A, B and then B, where a plain step forward would have left an A behind.
void DirectorManager::RemoveGraphEntries(dynamic_array<DirectorBatchEntry>& entries,
                                         const DirectorGraph* graph)
{
    for (size_t i = 0; i < entries.size();)
    {
        if (entries[i].graph != graph)
        {
            ++i;
            continue;
        }
        entries[i] = entries[entries.size() - 1];
        entries.pop_back();
    }
}

// Does nothing for a graph that is not listed, so the queued release may follow RemovePlayer's
// early removal. It goes by the lists and leaves the registered flag alone, which
// ReleaseDirectorGraph still needs to choose the queue.
void DirectorManager::UnregisterGraph(DirectorGraph* graph)
{
    const bool listed = SwapRemove(m_FrameGraphs, graph) || SwapRemove(m_FixedGraphs, graph);
    if (!listed)
        return;
    RemoveGraphEntries(m_WorkerPrepare[graph->preparePhase], graph);
    RemoveGraphEntries(m_MainPrepare[graph->preparePhase], graph);
    // Callback requests may name other phases than the graph's own prepare phase, so the records
    // of all phases are searched.
    for (dynamic_array<CallbackRecord*>& records : m_Callbacks)
    {
        for (CallbackRecord* record : records)
            RemoveGraphEntries(record->entries, graph);
    }
}

void DirectorManager::RemovePlayer(DirectorPlayer* player)
{
    // A copy, because UnregisterGraph moves elements of the list while this loop runs.
    dynamic_array<DirectorGraph*> graphs(m_FrameGraphs);
    for (DirectorGraph* graph : graphs)
    {
        if (graph->players.size() == 1 && graph->players[0] == player)
            UnregisterGraph(graph);
    }
}

// The order matters: graphs leave the lists before the playables they may point to are freed, and
// creations are applied before destructions.
void DirectorManager::ProcessPendingRequests()
{
    dynamic_array<DirectorGraph*> graphs(kMemTempAlloc);
    PopAll(kGraphRelease, graphs);
    for (DirectorGraph* graph : graphs)
    {
        UnregisterGraph(graph);
        if (graph->releaseRequested != 0)
            DeleteDirectorGraph(graph);
    }
    dynamic_array<Playable*> playables(kMemTempAlloc);
    PopAll(kPlayableCreated, playables);
    for (Playable* playable : playables)
        m_LivePlayables.push_back(playable);
    playables.clear();
    // Popped after the creations, so a playable made and released between two phases first enters
    // the live list and then leaves it, instead of being added after it was freed.
    PopAll(kPlayableDestroyed, playables);
    for (Playable* playable : playables)
    {
        SwapRemove(m_LivePlayables, playable);
        // Must come before the memory is freed, while the pointer still names this playable and no
        // new one.
        ForgetRoot(playable);
        DestroyPlayable(playable);
    }
}

void DirectorManager::ForgetRoot(const Playable* playable)
{
    // A script may release the root of a graph that still plays: the graph
    // then walks nothing instead of a freed node.
    const auto forget = [playable](dynamic_array<DirectorBatchEntry>& entries)
    {
        for (DirectorBatchEntry& entry : entries)
        {
            if (entry.root == playable)
                entry.root = nullptr;
        }
    };
    for (int32_t phase = 0; phase < kDirectorPhaseCount; ++phase)
    {
        forget(m_WorkerPrepare[phase]);
        forget(m_MainPrepare[phase]);
        for (CallbackRecord* record : m_Callbacks[phase])
            forget(record->entries);
    }
    // The graph's own root array is cleared too, so that no copy of the pointer stays in a
    // registered graph.
    for (dynamic_array<DirectorGraph*>* graphs : {&m_FrameGraphs, &m_FixedGraphs})
    {
        for (DirectorGraph* graph : *graphs)
        {
            for (Playable*& root : graph->roots)
            {
                if (root == playable)
                    root = nullptr;
            }
        }
    }
}

void DirectorManager::PrepareEntry(DirectorBatchEntry& entry)
{
    TakeTopology(entry, PrepareGraph(entry));
}

// Changes neither the entry nor its stored hash, so the comparison and the message to the player
// can wait for the main thread.
uint64_t DirectorManager::PrepareGraph(const DirectorBatchEntry& entry)
{
    DirectorTraversal traversal;
    // Without a visitor the walk still builds the hash, so a player that skips the prepare is
    // still told of a changed topology.
    traversal.visitor = entry.player->SkipsPrepare() ? nullptr : &VisitPrepareFrame;
    traversal.visitPlaying = true;
    TraverseDirectorGraph(traversal, entry.graph->frame, entry.root, entry.player, entry.outputPort);
    return traversal.hash;
}

void DirectorManager::TakeTopology(DirectorBatchEntry& entry, uint64_t hash)
{
    // Equal hashes mean nothing to report; this is the usual way out once a graph has settled.
    if (hash == entry.hash)
        return;
    DirectorFrameData& frame = entry.graph->frame;
    // Set before the call, so the player sees the flag in the frame it is given.
    frame.flags |= kDirectorTopologyChanged;
    entry.player->OnGraphTopologyChanged(frame, entry.root, entry.outputPort);
    entry.hash = hash;
}

bool DirectorManager::CanPrepareOnWorkers(const dynamic_array<DirectorBatchEntry>& entries)
{
    // All or none: a script run by one main-thread preparation may change what a later one reads, so
    // those stay on the main thread, in order, with every other of the phase.
    for (const DirectorBatchEntry& entry : entries)
        if (!entry.player->CanPrepareGraphOnWorker(entry.root))
            return false;
    return true;
}

namespace
{
// Describes one phase run to the jobs. mainHashes has one slot for each main-thread entry, so two
// indices never write to the same place.
struct PrepareWork
{
    DirectorBatchEntry* workerEntries;
    uint32_t workerCount;
    const DirectorBatchEntry* mainEntries;
    uint64_t* mainHashes;
};

// The worker graphs first, then the main-thread graphs, whose hashes wait for the main thread.
void PrepareJob(void* userData, uint32_t index)
{
    const auto& work = *static_cast<const PrepareWork*>(userData);
    if (index < work.workerCount)
    {
        DirectorManager::PrepareEntry(work.workerEntries[index]);
        return;
    }
    // The second part of the range is moved to start at 0: with 3 worker graphs and 2 main-thread
    // graphs, indices 3 and 4 become main entries 0 and 1.
    index -= work.workerCount;
    work.mainHashes[index] = DirectorManager::PrepareGraph(work.mainEntries[index]);
}
} // namespace

void DirectorManager::RunPhase(int32_t phase)
{
    if (phase < 0 || phase >= kDirectorPhaseCount)
        return;
    // Before the list pointers are taken below, since it can remove entries and free graphs.
    ProcessPendingRequests();
    dynamic_array<DirectorBatchEntry>& workerList = m_WorkerPrepare[phase];
    dynamic_array<DirectorBatchEntry>& mainList = m_MainPrepare[phase];
    // Without workers, or without room for the hashes, the main thread prepares its graphs itself.
    const bool mainOnWorkers = GetJobQueueThreadCount() > 0 && !mainList.empty() &&
                               CanPrepareOnWorkers(mainList) &&
                               m_PreparedHashes.resize_uninitialized(mainList.size());
    // The size of this array is the number of main-thread graphs given to the jobs. A size left
    // from an earlier phase would have them prepared by the jobs and by the main thread as well.
    if (!mainOnWorkers)
        m_PreparedHashes.clear();
    PrepareWork work{workerList.data(), uint32_t(workerList.size()), mainList.data(),
                     m_PreparedHashes.data()};
    // The claims, the fence and the work record are locals that the jobs use, so the sync below
    // has to come before this function returns.
    ClaimedForEach claims;
    JobFence fence;
    ScheduleClaimedForEach(fence, claims, &PrepareJob, &work,
                           uint32_t(workerList.size() + m_PreparedHashes.size()));
    // The main thread does its own graphs while the workers are busy with theirs, and only then
    // waits.
    if (!mainOnWorkers)
        for (DirectorBatchEntry& entry : mainList)
            PrepareEntry(entry);
    // From here on every graph of the phase is prepared and the hashes written by the jobs can be
    // read.
    SyncFence(fence);
    // In list order, as the main thread would have told them; a player told may register a graph.
    for (size_t i = 0; i < m_PreparedHashes.size() && i < mainList.size(); ++i)
        TakeTopology(mainList[i], m_PreparedHashes[i]);
    // A record outlives its last graph and may be empty; it is then skipped, so a callback never
    // gets a count of 0.
    for (CallbackRecord* record : m_Callbacks[phase])
    {
        if (!record->entries.empty())
            record->callback(record->entries.data(), record->entries.size());
    }
}

void DirectorManager::AdvanceFrameTime()
{
    // Stands before the early return, so the pool is refilled even in frames without a graph.
    RefillPlayableConnectionsPool();
    if (m_FrameGraphs.empty())
        return;
    // Without a time manager the deltas are 0 and the scale is 1: graphs are still stepped, but by
    // no time.
    const TimeManager* time = GetTimeManagerPtr();
    AdvanceJob job{m_FrameGraphs.data(), time != nullptr ? double(time->GetDeltaTime()) : 0.0,
                   time != nullptr ? time->GetUnscaledDeltaTime() : 0.0,
                   time != nullptr ? time->GetTimeScale() : 1.0f};
    JobFence fence;
    ScheduleJobForEach(fence, &AdvanceGraphJob, &job, uint32_t(m_FrameGraphs.size()), nullptr);
    SyncFence(fence);
}

void DirectorManager::AdvanceFixedTime()
{
    if (m_FixedGraphs.empty())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    // AdvanceFixedJob reads only scaledDelta, which carries the fixed delta, so the unscaled one
    // is simply 0.
    AdvanceJob job{m_FixedGraphs.data(), time != nullptr ? double(time->GetFixedDeltaTime()) : 0.0, 0.0,
                   time != nullptr ? time->GetTimeScale() : 1.0f};
    JobFence fence;
    ScheduleJobForEach(fence, &AdvanceFixedJob, &job, uint32_t(m_FixedGraphs.size()), nullptr);
    SyncFence(fence);
}

void DirectorManager::ReleaseAllScriptPlayables()
{
    {
        // Map and table are cleared under one lock, as an index in the map names a row of the
        // table. The lock ends with this block and is not held while playables are destroyed.
        std::lock_guard<std::mutex> lock(m_CallbackLock);
        m_CallbackMap.clear();
        m_CallbackTable.clear();
    }
    dynamic_array<Playable*> live(m_LivePlayables);
    for (Playable* playable : live)
    {
        // The script object is cut off before the playable is queued, so the destruction below
        // works on a playable that is already detached.
        Playable::ClearManagedNativeAddress(playable->GetScriptingObject());
        playable->DetachScriptingObject();
        QueuePlayableDestroyed(playable);
    }
    // Applies the requests now instead of leaving them to the next phase run.
    ProcessPendingRequests();
}

// The answer is kept per class, also when it is -1, so the methods are looked up by name only once
// until the map is cleared.
int16_t DirectorManager::GetCallbackIndex(ScriptingClassPtr managedClass)
{
    if (managedClass == nullptr)
        return -1;
    // Held from the search to the insertion, so two threads that ask for the same new class cannot
    // both add a row.
    std::lock_guard<std::mutex> lock(m_CallbackLock);
    auto found = m_CallbackMap.find(managedClass);
    if (found != m_CallbackMap.end())
        return found->second;
    static const char* const kNames[kPlayableScriptMethodCount] = {"PrepareFrame", "ProcessFrame",
                                                                   "OnSetTime", "OnSetPlayState"};
    PlayableCallbackEntry entry{};
    bool any = false;
    for (int32_t i = 0; i < kPlayableScriptMethodCount; ++i)
    {
        const ScriptingMethodPtr method = GetScriptingMethodByName(managedClass, kNames[i], -1);
        // A method that is inherited from the engine's own class is left null, so that its empty
        // body does not count as a callback.
        if (method.method == nullptr || IsEnginePlayableClass(GetScriptingMethodClass(method)))
            continue;
        entry.methods[i] = method;
        any = true;
    }
    int16_t index = -1;
    if (any)
    {
        m_CallbackTable.push_back(entry);
        // Taken after the push, which makes it 1-based: the first class with callbacks gets 1, and
        // 0 is never given out.
        index = int16_t(m_CallbackTable.size());
    }
    m_CallbackMap.emplace(managedClass, index);
    return index;
}

bool DirectorManager::GetCallbacks(int16_t index, PlayableCallbackEntry& entry) const
{
    std::lock_guard<std::mutex> lock(m_CallbackLock);
    // With three rows the indices 1 to 3 are valid and read rows 0 to 2; -1, 0 and 4 answer false
    // and leave the entry untouched.
    if (index < 1 || size_t(index) > m_CallbackTable.size())
        return false;
    // Copied out under the lock, because a row added by another thread may move the table.
    entry = m_CallbackTable[size_t(index) - 1];
    return true;
}

size_t DirectorManager::GetPrepareEntryCount(int32_t phase, bool worker) const
{
    if (phase < 0 || phase >= kDirectorPhaseCount)
        return 0;
    return (worker ? m_WorkerPrepare : m_MainPrepare)[phase].size();
}

DirectorManager* GetDirectorManagerPtr()
{
    return s_Manager;
}

void CreateDirectorManager()
{
    if (s_Manager != nullptr)
        return;
    s_UniqueIdCounter.store(0);
    s_Manager = new (ORVEL_MALLOC_ALIGNED(kMemDirector, sizeof(DirectorManager), 16)) DirectorManager();
    // The slots are the director's; one already taken (a test's own hook) is left to its owner.
    for (const HookSlot& hook : kHooks)
    {
        if (GetPlayerLoopCallbacks().hooks[hook.slot] == nullptr)
            GetPlayerLoopCallbacks().hooks[hook.slot] = hook.hook;
    }
    GetCallbackRegistry().previousScenesDestroyed.Register(&ReleaseAllScriptPlayablesAfterLevelLoad);
}

void DestroyDirectorManager()
{
    if (s_Manager == nullptr)
        return;
    // The callback and the hooks go first, so that neither calls into a manager being destroyed.
    GetCallbackRegistry().previousScenesDestroyed.Unregister(&ReleaseAllScriptPlayablesAfterLevelLoad);
    for (const HookSlot& hook : kHooks)
    {
        // A slot that holds another function was not filled from this table, or was taken over
        // since, and is left as it is.
        if (GetPlayerLoopCallbacks().hooks[hook.slot] == hook.hook)
            GetPlayerLoopCallbacks().hooks[hook.slot] = nullptr;
    }
    // The pointer stays set while the destructor runs and is cleared after it.
    s_Manager->~DirectorManager();
    ORVEL_FREE(kMemDirector, s_Manager);
    s_Manager = nullptr;
    DestroyPlayableConnectionsPool();
    // Last, because the manager's destructor still pushes to and pops from these queues.
    DestroyRequestQueues();
}

void QueueGraphRelease(DirectorGraph* graph)
{
    Push(kGraphRelease, graph);
}

void QueuePlayableCreated(Playable* playable)
{
    Push(kPlayableCreated, playable);
}

void QueuePlayableDestroyed(Playable* playable)
{
    Push(kPlayableDestroyed, playable);
}

int32_t GenerateDirectorUniqueId()
{
    // fetch_add answers the value before the addition, hence the + 1: a counter at 0 gives id 1.
    return s_UniqueIdCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

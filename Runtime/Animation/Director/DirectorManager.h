#pragma once

#include "Runtime/Animation/Director/DirectorFrameData.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>
#include <map>
#include <mutex>

class DirectorGraph;
class DirectorPlayer;
class Playable;

// The process-wide driver of director graphs: it advances every registered
// graph's time, prepares each graph (its playables' PrepareFrame) in the
// player-loop phase its player asked for, on workers when every playable of
// the graph allows it, tells a player of a changed topology, and calls the
// players' batch callbacks per phase. The graphs whose playables ask for the
// main thread are prepared there in list order, unless there are workers and
// every one of the phase's players answers CanPrepareGraphOnWorker: they are
// then prepared on workers too, and the players whose graphs changed are told on the main
// thread afterwards, in list order. It owns the table of script callbacks
// and the list of playables scripts made. Its lists change on the main
// thread only; other threads reach it through the request queues below,
// which take effect at the next phase run.

constexpr int32_t kDirectorPhaseCount = 7;

// The script methods of a playable class, in this order; null when absent.
enum PlayableScriptMethod : int32_t
{
    kPlayablePrepareFrame = 0,
    kPlayableProcessFrame = 1,
    kPlayableOnSetTime = 2,
    kPlayableOnSetPlayState = 3,
    kPlayableScriptMethodCount = 4,
};

struct PlayableCallbackEntry
{
    ScriptingMethodPtr methods[kPlayableScriptMethodCount];
    bool Has(int32_t method) const { return methods[method].method != nullptr; }
};

struct DirectorBatchEntry
{
    DirectorGraph* graph;
    DirectorPlayer* player;
    int32_t outputPort;
    Playable* root;
    uint64_t hash; // in prepare lists only
};

using DirectorBatchCallback = void (*)(const DirectorBatchEntry* entries, size_t count);

struct DirectorBatchCallbackRequest
{
    DirectorBatchCallback callback;
    int32_t phase;
};

class DirectorManager
{
public:
    DirectorManager();
    ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    void RegisterGraph(DirectorGraph* graph);
    void UnregisterGraph(DirectorGraph* graph);
    // Unregisters at once the frame-time graphs whose only player this is.
    void RemovePlayer(DirectorPlayer* player);

    // Pending requests first, then the phase's prepare (workers and main
    // thread at once), then its batch callbacks in record order.
    void RunPhase(int32_t phase);
    void AdvanceFrameTime();
    void AdvanceFixedTime();
    // Forgets every script class and queues every script playable for destruction.
    void ReleaseAllScriptPlayables();
    // Pops the queued requests: graph releases, created and destroyed playables.
    void ProcessPendingRequests();

    // -1: the class has none of the four methods; else a 1-based table index.
    // Any thread.
    int16_t GetCallbackIndex(ScriptingClassPtr managedClass);
    // The entry of a 1-based index; false outside the table. Any thread.
    bool GetCallbacks(int16_t index, PlayableCallbackEntry& entry) const;

    size_t GetLiveScriptPlayableCount() const { return m_LivePlayables.size(); }
    size_t GetRegisteredGraphCount() const { return m_FrameGraphs.size() + m_FixedGraphs.size(); }
    size_t GetPrepareEntryCount(int32_t phase, bool worker) const;

    // One graph's prepare walk; a changed hash flags the frame and tells the player.
    static void PrepareEntry(DirectorBatchEntry& entry);
    // The walk alone, on any thread: answers the topology's hash.
    static uint64_t PrepareGraph(const DirectorBatchEntry& entry);
    // What PrepareEntry does after the walk, once its hash is known: on the main thread for a main-thread
    // graph.
    static void TakeTopology(DirectorBatchEntry& entry, uint64_t hash);

private:
    struct CallbackRecord
    {
        DirectorBatchCallback callback;
        dynamic_array<DirectorBatchEntry> entries;
    };

    void ForgetRoot(const Playable* playable);
    static void RemoveGraphEntries(dynamic_array<DirectorBatchEntry>& entries, const DirectorGraph* graph);
    static bool CanPrepareOnWorkers(const dynamic_array<DirectorBatchEntry>& entries);

    dynamic_array<DirectorBatchEntry> m_WorkerPrepare[kDirectorPhaseCount];
    dynamic_array<DirectorBatchEntry> m_MainPrepare[kDirectorPhaseCount];
    dynamic_array<CallbackRecord*> m_Callbacks[kDirectorPhaseCount];
    // The hashes of the main-thread graphs prepared on workers, by entry, until the main thread takes them.
    dynamic_array<uint64_t> m_PreparedHashes;
    dynamic_array<DirectorGraph*> m_FrameGraphs;
    dynamic_array<DirectorGraph*> m_FixedGraphs;
    mutable std::mutex m_CallbackLock; // the map and table: constructors run on any thread
    std::map<ScriptingClassPtr, int16_t> m_CallbackMap;
    dynamic_array<PlayableCallbackEntry> m_CallbackTable;
    dynamic_array<Playable*> m_LivePlayables;
};

// Null before start-up and after shutdown.
DirectorManager* GetDirectorManagerPtr();
// The start-up and shutdown pair of the initialize-and-cleanup table; also
// for tests that run the director without the player.
void CreateDirectorManager();
void DestroyDirectorManager();

// Requests from any thread; they take effect at the next phase run.
void QueueGraphRelease(DirectorGraph* graph);
void QueuePlayableCreated(Playable* playable);
void QueuePlayableDestroyed(Playable* playable);

// Atomically increments the process-wide counter: 1 first.
int32_t GenerateDirectorUniqueId();

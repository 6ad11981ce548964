#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"

#include <atomic>
#include <cstdint>

class Object;
class GenericSlowGarbageCollector;

// The collector of unused assets: every loaded object that the live scene, the
// global managers, the managed heap, the objects marked to be kept (hide flag
// 32) and the root callbacks cannot reach is deleted through the batched
// deletion. Scene objects (non-persistent game objects, transforms and
// components) are never deleted and keep what they reference; asset bundles are
// never deleted. Runs inside one frame on the main thread.

// One loaded object: bits 0-28 class ID, 29 marked (as a root, before the
// mapping was built), 30 persistent, 31 kept.
struct GarbageCollectorEntry
{
    static constexpr uint32_t kClassIDMask = (1u << 29) - 1;
    static constexpr uint32_t kMarkedBit = 1u << 29;
    static constexpr uint32_t kPersistentBit = 1u << 30;
    static constexpr uint32_t kKeepBit = 1u << 31;

    Object* object;
    uint32_t bits;

    int32_t GetClassID() const { return static_cast<int32_t>(bits & kClassIDMask); }
    bool IsMarked() const { return (bits & kMarkedBit) != 0; }
    bool IsPersistent() const { return (bits & kPersistentBit) != 0; }
    bool IsKept() const { return (bits & kKeepBit) != 0; }
};
static_assert(sizeof(GarbageCollectorEntry) == 16);

// Instance ID to entry index for the entries not marked when it was built.
// Marking those entries happens here, in the slot, so a reference to an
// already marked object touches nothing but its slot.
class GarbageCollectorMapping
{
public:
    void Build(const dynamic_array<GarbageCollectorEntry>& entries);
    // Marks the entry of the ID: null when the ID is not held or was marked
    // before; else its object, with follow telling whether its class's
    // references are followed, and index its entry.
    Object* Mark(int32_t instanceID, uint32_t& index, bool& follow);
    // Starts fetching the slot of the ID into the cache.
    void Prefetch(int32_t instanceID) const;
    // The entries held here that were never marked, in entry order.
    void CollectUnmarked(dynamic_array<uint32_t>& indices) const;

private:
    static constexpr uint32_t kMarkedBit = 1u << 31;
    static constexpr uint32_t kFollowBit = 1u << 30;
    static constexpr uint32_t kIndexMask = kFollowBit - 1;
    // The object is kept here too: following a reference then reads no entry.
    struct Slot
    {
        int32_t instanceID;
        uint32_t bits; // entry index and the two bits above
        Object* object;
    };
    dynamic_array<Slot> m_Slots = dynamic_array<Slot>(kMemTempAlloc);
    uint32_t m_Mask = 0;
};

// The state of one collection, on the collector's stack.
struct GarbageCollectorState
{
    dynamic_array<GarbageCollectorEntry> entries = dynamic_array<GarbageCollectorEntry>(kMemTempAlloc);
    // Entries whose references still have to be followed, taken from the end.
    dynamic_array<uint32_t> roots = dynamic_array<uint32_t>(kMemTempAlloc);
    std::atomic<int32_t> rootsLeft{0};
    GarbageCollectorMapping mapping;
    bool includeManagedHeap = true;
    GenericSlowGarbageCollector* marker = nullptr;
    // The managed heap's liveness pass while marking, else null.
    void* managedPass = nullptr;
};

// The marking step every marking routine calls: 0, unknown IDs and marked
// entries are ignored; otherwise the entry is marked and, unless its class's
// references are never followed, queued to have its references followed.
void MarkInstanceIDAsUsed(int32_t instanceID, GarbageCollectorState& state);
// The same for a global manager: queued as a root.
void MarkInstanceIDAsRoot(int32_t instanceID, GarbageCollectorState& state);
void MarkObjectAsUsed(const Object* object, GarbageCollectorState& state);
// Follows the references of one entry.
void MarkDependencies(GarbageCollectorState& state, uint32_t entryIndex);
void MarkDependencies(GarbageCollectorState& state, Object& object);

// What the collector asks of the scripting layer to mark from the managed heap.
// The runtime's other threads stay suspended from begin to end. Installed by the
// scripting subsystem; without it nothing is marked from the heap.
struct ManagedHeapMarking
{
    using ReportInstanceID = void (*)(int32_t instanceID, void* collector);
    // Starts the liveness pass over managed engine objects; answers its state.
    void* (*begin)(int32_t expectedObjectCount, ReportInstanceID report, void* collector);
    // Reports what the scripts' static fields reach.
    void (*fromStatics)(void* pass);
    // Reports what a script component's managed instance and its running coroutines reach.
    void (*fromScriptComponent)(void* pass, Object& scriptComponent);
    void (*end)(void* pass);
    // An unreferenced script object without a game object is told before it goes.
    void (*willUnloadScriptableObject)(Object& scriptComponent);
};
// The marking outlives every collection; null removes it.
void SetManagedHeapMarking(const ManagedHeapMarking* marking);

// What one collection did.
struct GarbageCollectionResult
{
    int32_t unloadedCount = 0;
    int32_t loadedCount = 0;
    // Objects were loaded while marking: nothing was deleted.
    bool deletionSkipped = false;
};
GarbageCollectionResult CollectUnusedAssets(bool includeManagedHeap);

#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/GenerateIDFunctor.h"

#include <atomic>
#include <cstdint>

class Object;
class GenericSlowGarbageCollector;

// The collector of unused assets: every loaded object that the live scene, the
// global managers, the managed heap, the objects marked to be kept (hide flag
// 32) and the root callbacks cannot reach is deleted through the batched
// deletion, out of memory only: an asset read from a file stays loadable from
// it by its instance ID. Scene objects (non-persistent game objects, transforms and
// components) are never deleted and keep what they reference; asset bundles are
// never deleted. Runs inside one frame on the main thread.

// One loaded object: bits 0-28 class ID, 29 marked (as a root, before the
// mapping was built; later marks live in the mapping's slots), 30 persistent,
// 31 kept. Its instance ID rides in what would be padding.
struct GarbageCollectorEntry
{
    static constexpr uint32_t kClassIDMask = (1u << 29) - 1;
    static constexpr uint32_t kMarkedBit = 1u << 29;
    static constexpr uint32_t kPersistentBit = 1u << 30;
    static constexpr uint32_t kKeepBit = 1u << 31;

    Object* object;
    uint32_t bits;
    int32_t instanceID;

    int32_t GetClassID() const { return static_cast<int32_t>(bits & kClassIDMask); }
    bool IsMarked() const { return (bits & kMarkedBit) != 0; }
    bool IsPersistent() const { return (bits & kPersistentBit) != 0; }
    bool IsKept() const { return (bits & kKeepBit) != 0; }
};
static_assert(sizeof(GarbageCollectorEntry) == 16);

// Instance ID to entry index for the entries not marked when it was built.
// The even IDs of the two dense runs (see InstanceIDMap) index flat pages of
// four-byte slots laid out like the instance-ID map's own pages, so a lookup
// is a few loads and the slots of a whole scene stay in the cache; any other
// ID goes to a small open-addressing table.
class GarbageCollectorMapping
{
public:
    static constexpr uint32_t kMarkedBit = 1u << 31;
    static constexpr uint32_t kFollowBit = 1u << 30;
    // Entry index plus one; 0 is an empty slot.
    static constexpr uint32_t kIndexMask = kFollowBit - 1;

    void Build(const dynamic_array<GarbageCollectorEntry>& entries);
    // The slot of an ID the mapping holds, else null.
    uint32_t* Find(int32_t instanceID)
    {
        uint32_t key = 0;
        if (!DirectKey(instanceID, key))
            return FindInRest(instanceID);
        const uint32_t page = m_PageOf[key >> kPageBits];
        return page == 0 ? nullptr : &m_Slots[((page - 1) << kPageBits) | (key & kSlotMask)];
    }
    // Starts fetching the slot of the ID into the cache.
    void Prefetch(int32_t instanceID) const;

private:
    static constexpr uint32_t kPageBits = 12;
    static constexpr uint32_t kSlotMask = (1u << kPageBits) - 1;
    static constexpr uint32_t kIndexBits = 24;
    // Pages of both signs: negative IDs after the positive ones.
    static constexpr uint32_t kPageCount = 2u << (kIndexBits - kPageBits);

    // The ID's position in the direct pages; false for IDs outside the two runs.
    static bool DirectKey(int32_t instanceID, uint32_t& key)
    {
        const uint32_t half = static_cast<uint32_t>(instanceID >> 1);
        const uint32_t side = half >> 31;
        const uint32_t index = half ^ (0u - side);
        key = (side << kIndexBits) | index;
        return ((static_cast<uint32_t>(instanceID) & 1) | (index >> kIndexBits)) == 0;
    }
    uint32_t* FindInRest(int32_t instanceID);

    struct RestSlot
    {
        int32_t instanceID;
        uint32_t slot;
    };
    // Page number plus one per direct page; 0 where no entry lives.
    dynamic_array<uint32_t> m_PageOf = dynamic_array<uint32_t>(kMemTempAlloc);
    dynamic_array<uint32_t> m_Slots = dynamic_array<uint32_t>(kMemTempAlloc);
    dynamic_array<RestSlot> m_Rest = dynamic_array<RestSlot>(kMemTempAlloc);
    uint32_t m_RestMask = 0;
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

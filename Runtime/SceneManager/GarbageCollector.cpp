/*
 * Unloads loaded objects that marking does not reach, in one pass run by CollectUnusedAssets. Live
 * objects are copied into entries; ChooseRoots removes those outside the collection and marks the
 * starting set, and the mapping then leads from an instance ID to an entry index with mark and
 * follow bits. Marking an ID sets its bit and pushes its entry if its references count; the marker
 * pops entries in batches and follows them until its stack is empty. Roots, mapping and stack all
 * hold indexes into the entries, so these must not be reordered after ChooseRoots.
 */
#include "Runtime/SceneManager/GarbageCollector.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Scene/BatchDelete.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transfer/PPtrRemapper.h"

#include <algorithm>
#include <chrono>

namespace
{
constexpr int32_t kGameObjectClassID = 1;
constexpr int32_t kComponentClassID = 2;
constexpr int32_t kTransformClassID = 4;
constexpr int32_t kScriptComponentClassID = 114;
constexpr int32_t kAssetBundleClassID = 142;
constexpr uint32_t kKeepHideFlag = 32;
constexpr uint32_t kCollectorTransferOptions = 0x2002000;

// Borrowed pointer, null when no managed heap takes part. It must not be replaced during a
// collection: MarkObjects ends the pass through its own copy, while FollowReferences reads this
// one.
const ManagedHeapMarking* s_ManagedHeap = nullptr;

// Classes whose own references are never followed: textures, meshes, scripts,
// bundles and the managers that list assets they do not keep alive.
bool ReferencesAreNeverFollowed(int32_t classID)
{
    // An object of these classes can still be marked and so kept; it is only a leaf. Build leaves
    // out its follow bit and ChooseRoots does not list it as a root to walk.
    switch (classID)
    {
    case 27:
    case 28:
    case 43:
    case 78:
    case 84:
    case 89:
    case 115:
    case 117:
    case 142:
    case 147:
    case 149:
    case 150:
    case 158:
    case 171:
        return true;
    default:
        return false;
    }
}

// The finishing mix of 32-bit MurmurHash3. It spreads neighbouring IDs over the table, whose slot
// is taken from the low bits only; unsigned arithmetic keeps the shifts and the wrapping
// multiplications well defined for negative IDs.
uint32_t HashInstanceID(int32_t instanceID)
{
    uint32_t h = static_cast<uint32_t>(instanceID);
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

using Clock = std::chrono::steady_clock;

float MillisecondsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<float, std::milli>(end - start).count();
}

int32_t LoadedObjectCount()
{
    return static_cast<int32_t>(GetInstanceIDMap()->size());
}

// Called back by the managed heap pass. The untyped pointer is the state that MarkObjects gives to
// begin, so both casts must name the same type.
void ReportFromManagedHeap(int32_t instanceID, void* collector)
{
    MarkInstanceIDAsUsed(instanceID, *static_cast<GarbageCollectorState*>(collector));
}

// Every loaded scene keeps its four level-settings objects.
void MarkLoadedSceneLevelManagers(GarbageCollectorState& state)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    for (size_t i = 0; i < scenes.GetSceneCount(); ++i)
    {
        const SceneRecord* scene = scenes.GetSceneAt(i);
        for (int32_t k = 0; k < SceneRecord::kLevelManagerCount; ++k)
            MarkInstanceIDAsUsed(scene->GetLevelManagerID(k), state);
    }
}

// Follows one object's references; what the generic walk finds waits for the marker's MarkFound.
void FollowReferences(GarbageCollectorState& state, Object& object);

// Registers in its constructor, during static initialisation, so the scene callback is in place
// before MarkObjects invokes the list.
struct RegisterSceneRoots
{
    RegisterSceneRoots()
    {
        GetCallbackRegistry().garbageCollectMarked.Register(&MarkLoadedSceneLevelManagers);
    }
} s_RegisterSceneRoots;
} // namespace

// The marker: the reference walk hands every reference to it; it marks and
// answers the ID unchanged.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(GarbageCollectorState& state)
        : m_State(&state), m_Transfer(this, false, kCollectorTransferOptions)
    {
    }

    // The reference waits in a list, its slot on its way into the cache.
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        // A null reference: there is nothing to mark.
        if (instanceID == 0)
            return instanceID;
        m_State->mapping.Prefetch(instanceID);
        m_Found.push_back(instanceID);
        return instanceID;
    }

    // Each reference in the object comes back through GenerateInstanceID and lands in m_Found.
    // Nothing is marked until MarkFound runs, so a walk must be followed by that call.
    void WalkReferences(Object& object) { object.VirtualTransferRemap(m_Transfer); }

    // Marks the references the walks found since the last call.
    void MarkFound()
    {
        // Marking pushes onto m_WorkStack, not onto m_Found, so the list does not grow under this
        // loop.
        for (size_t i = 0; i < m_Found.size(); ++i)
            MarkInstanceIDAsUsed(m_Found[i], *m_State);
        m_Found.clear();
    }

    // The entry is fetched into the cache while others are followed.
    void Push(uint32_t index)
    {
        // Only the entry is fetched here; DrainWorkStack reads its object pointer later and then
        // fetches the object itself.
        __builtin_prefetch(&m_State->entries[index]);
        m_WorkStack.push_back(index);
    }

    // Roots last to first, each followed by everything its work stack reaches.
    void MarkAll()
    {
        for (;;)
        {
            // With 3 roots this yields 2, 1, 0 and then -1, which ends the loop. rootsLeft must
            // have been set from the final root list before.
            const int32_t left = m_State->rootsLeft.fetch_sub(1) - 1;
            if (left < 0)
                break;
            MarkDependencies(*m_State, m_State->roots[left]);
            ++m_RootsProcessed;
            DrainWorkStack();
        }
        // Entries pushed before the loop, by the mark callbacks or the managed statics, are
        // normally drained with the first root. Without any root, this call is what follows them.
        DrainWorkStack();
    }

private:
    // Entries are followed a batch at a time: first every object of the batch
    // starts loading, then each is followed, oldest first, and the references
    // the batch holds are marked afterwards. So the objects, the slots of their
    // references and the entries those push load side by side instead of one
    // miss after another.
    static constexpr size_t kBatch = 64;

    void DrainWorkStack()
    {
        Object* batch[kBatch];
        while (!m_WorkStack.empty())
        {
            // Takes the top of the stack: of 100 entries, first is 36 and entries 36 to 99 form
            // the batch. With fewer than 64, the whole stack is taken.
            const size_t count = std::min(kBatch, m_WorkStack.size());
            const size_t first = m_WorkStack.size() - count;
            for (size_t i = 0; i < count; ++i)
            {
                Object* object = m_State->entries[m_WorkStack[first + i]].object;
                __builtin_prefetch(object);
                __builtin_prefetch(reinterpret_cast<const char*>(object) + 64);
                batch[i] = object;
            }
            // The stack is cut before anything is followed, because following a game object or
            // transform pushes straight onto it. Cutting afterwards would throw away those new
            // entries, which are already marked and would not be pushed again.
            m_WorkStack.resize_uninitialized(first);
            for (size_t i = 0; i < count; ++i)
                FollowReferences(*m_State, *batch[i]);
            MarkFound();
        }
    }

    GarbageCollectorState* m_State;
    // Indexes into the state's entries. MarkEntry answers true only when it sets the mark, so an
    // entry is pushed at most once and reference cycles come to an end.
    dynamic_array<uint32_t> m_WorkStack = dynamic_array<uint32_t>(kMemTempAlloc);
    dynamic_array<int32_t> m_Found = dynamic_array<int32_t>(kMemTempAlloc);
    int32_t m_RootsProcessed = 0;
    PPtrRemapper m_Transfer;
};

// Builds the lookup from instance ID to entry in two passes: the first counts the pages and the
// leftover IDs, the second fills the slots. Entries already marked by ChooseRoots are left out, so
// a later reference to such a root finds no slot and does not queue it again.
void GarbageCollectorMapping::Build(const dynamic_array<GarbageCollectorEntry>& entries)
{
    m_PageOf.clear();
    // 0 means that no page is assigned, so page numbers start at 1 and lookups subtract 1: page 1
    // starts at slot 0. Only key ranges holding an unmarked entry get a page.
    m_PageOf.resize(kPageCount, 0);
    uint32_t pages = 0;
    size_t rest = 0;
    for (const GarbageCollectorEntry& entry : entries)
    {
        uint32_t key = 0;
        if (entry.IsMarked())
            continue;
        if (!DirectKey(entry.instanceID, key))
            ++rest;
        else if (m_PageOf[key >> kPageBits] == 0)
            m_PageOf[key >> kPageBits] = ++pages;
    }
    m_Slots.clear();
    m_Slots.resize(static_cast<size_t>(pages) << kPageBits, 0);
    // A power of two, so the mask can replace a modulo, and at least twice the number of leftover
    // IDs. 20 of them give 16, 32, then 64 slots with mask 63. At least half the slots stay empty,
    // which is what ends the probing.
    uint32_t capacity = 16;
    while (capacity < rest * 2)
        capacity *= 2;
    m_Rest.clear();
    // With no leftover IDs the table stays empty; FindInRest tests for that before it uses the
    // mask.
    m_Rest.resize(rest == 0 ? 0 : capacity, RestSlot{0, 0});
    m_RestMask = capacity - 1;
    for (uint32_t index = 0; index < entries.size(); ++index)
    {
        const GarbageCollectorEntry& entry = entries[index];
        if (entry.IsMarked())
            continue;
        const uint32_t follow = ReferencesAreNeverFollowed(entry.GetClassID()) ? 0 : kFollowBit;
        // The index is stored plus one so that 0 can mean an empty slot: entry 0 is stored as 1.
        // The sum has to fit in kIndexMask, below the flag bits.
        const uint32_t value = (index + 1) | follow;
        uint32_t key = 0;
        if (DirectKey(entry.instanceID, key))
        {
            m_Slots[((m_PageOf[key >> kPageBits] - 1) << kPageBits) | (key & kSlotMask)] = value;
            continue;
        }
        // Linear probing: a taken slot sends the ID to the next one, wrapping at the end of the
        // table.
        uint32_t slot = HashInstanceID(entry.instanceID) & m_RestMask;
        while (m_Rest[slot].slot != 0)
            slot = (slot + 1) & m_RestMask;
        m_Rest[slot] = RestSlot{entry.instanceID, value};
    }
}

// Looks up an ID that has no direct key. The pointer leads into the table so that MarkEntry can
// set the mark bit in place; it holds until the next Build.
uint32_t* GarbageCollectorMapping::FindInRest(int32_t instanceID)
{
    if (m_Rest.empty())
        return nullptr;
    for (uint32_t slot = HashInstanceID(instanceID) & m_RestMask;; slot = (slot + 1) & m_RestMask)
    {
        RestSlot& candidate = m_Rest[slot];
        // An empty slot proves the ID absent, since insertion would have used it and nothing is
        // removed from the table.
        if (candidate.slot == 0)
            return nullptr;
        if (candidate.instanceID == instanceID)
            return &candidate.slot;
    }
}

void GarbageCollectorMapping::Prefetch(int32_t instanceID) const
{
    uint32_t key = 0;
    if (!DirectKey(instanceID, key))
        return;
    // Page 0 has no slots, and subtracting 1 from it would wrap round, hence the test.
    if (const uint32_t page = m_PageOf[key >> kPageBits])
        __builtin_prefetch(&m_Slots[((page - 1) << kPageBits) | (key & kSlotMask)]);
}

namespace
{
// Marks the entry; true when its references are to be followed, with its index.
bool MarkEntry(GarbageCollectorState& state, int32_t instanceID, uint32_t& index)
{
    // ID 0, an ID without an entry and one already marked all end here with false. That covers
    // scene game objects and transforms, which ChooseRoots dropped, and roots, which Build
    // skipped.
    uint32_t* slot = instanceID != 0 ? state.mapping.Find(instanceID) : nullptr;
    if (slot == nullptr || *slot == 0 || (*slot & GarbageCollectorMapping::kMarkedBit) != 0)
        return false;
    *slot |= GarbageCollectorMapping::kMarkedBit;
    // Undoes the plus one of Build: a stored 6 is entry 5.
    index = (*slot & GarbageCollectorMapping::kIndexMask) - 1;
    return (*slot & GarbageCollectorMapping::kFollowBit) != 0;
}

// Marks live in two places: in the entry's own bits for the roots of ChooseRoots, and in the
// mapping slot for whatever was reached later. Both must be clear.
bool IsUnmarked(GarbageCollectorState& state, const GarbageCollectorEntry& entry)
{
    if (entry.IsMarked())
        return false;
    const uint32_t* slot = state.mapping.Find(entry.instanceID);
    return slot != nullptr && (*slot & GarbageCollectorMapping::kMarkedBit) == 0;
}

void MarkComponents(const Orvel::GameObject& gameObject, GarbageCollectorState& state)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        MarkObjectAsUsed(gameObject.GetComponentAtIndex(i), state);
}

// Marks both children and father, so a reference to any transform of a persistent hierarchy keeps
// the whole tree, and through the game objects their components too.
void MarkTransform(const Transform& transform, bool persistent, GarbageCollectorState& state)
{
    if (persistent)
        MarkObjectAsUsed(transform.GetGameObject(), state);
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
        MarkObjectAsUsed(&transform.GetChild(i), state);
    MarkObjectAsUsed(transform.GetParent(), state);
}

// Scene objects stay (and are roots through their components); bundles are never collected.
void ChooseRoots(GarbageCollectorState& state)
{
    dynamic_array<GarbageCollectorEntry>& entries = state.entries;
    // No increment here: after a drop, index i holds the former last entry, which still has to be
    // examined. Root indexes already stored are below i, so the swap does not disturb them.
    for (size_t i = 0; i < entries.size();)
    {
        GarbageCollectorEntry& entry = entries[i];
        const int32_t classID = entry.GetClassID();
        bool drop = classID == kAssetBundleClassID;
        bool root = entry.IsKept();
        if (!entry.IsPersistent())
        {
            if (classID == kGameObjectClassID || classID == kTransformClassID)
                drop = true;
            else if (classID == kScriptComponentClassID)
            {
                // A script object attached to a game object is a root. One without a game object
                // is collected like an asset unless its keep flag is set.
                const auto* component = dynamic_cast<const Orvel::Component*>(entry.object);
                root = root || (component != nullptr && component->GetGameObject() != nullptr);
            }
            else if (IsDerivedFromClassID(classID, kComponentClassID))
                root = true;
        }
        if (drop)
        {
            entry = entries.back();
            entries.pop_back();
            continue;
        }
        if (root)
        {
            // Marking in the entry keeps the object from deletion even when its class is not
            // followed and it does not join the roots.
            entry.bits |= GarbageCollectorEntry::kMarkedBit;
            if (!ReferencesAreNeverFollowed(classID))
                state.roots.push_back(static_cast<uint32_t>(i));
        }
        ++i;
    }
}

// The map is walked first and the objects read afterwards, each fetched a
// few entries ahead: the objects' bits are the only scattered reads here.
void FindLiveObjects(GarbageCollectorState& state)
{
    constexpr size_t kAhead = 8;
    dynamic_array<GarbageCollectorEntry>& entries = state.entries;
    // Held over both loops, because the second one still reads through the object pointers
    // gathered by the first.
    LockObjectRegistry();
    entries.reserve(GetInstanceIDMap()->size());
    for (const auto& live : *GetInstanceIDMap())
    {
        if (live.second != nullptr)
            entries.push_back(GarbageCollectorEntry{live.second, 0, live.first});
    }
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (i + kAhead < entries.size())
            __builtin_prefetch(entries[i + kAhead].object);
        const Object* object = entries[i].object;
        uint32_t bits =
            static_cast<uint32_t>(object->GetCachedClassID()) & GarbageCollectorEntry::kClassIDMask;
        if (object->IsPersistent())
            bits |= GarbageCollectorEntry::kPersistentBit;
        if (object->GetHideFlags() & kKeepHideFlag)
            bits |= GarbageCollectorEntry::kKeepBit;
        entries[i].bits = bits;
    }
    UnlockObjectRegistry();
}

// Order matters here: the marker is set before the callbacks, so that what they mark is also
// followed, and the root count is taken after the managers have been added. A root added after
// that would not be visited.
void MarkObjects(GarbageCollectorState& state)
{
    for (int32_t slot = 0; slot < ManagerTable::kGlobalSlotCount; ++slot)
    {
        if (const GameManager* manager = GetManagerTable().GetManagerIfExists(slot))
            MarkInstanceIDAsRoot(manager->GetInstanceID(), state);
    }
    GenericSlowGarbageCollector marker(state);
    // The marker lives on this stack frame, so the pointer is cleared before returning.
    state.marker = &marker;
    const ManagedHeapMarking* heap = state.includeManagedHeap ? s_ManagedHeap : nullptr;
    if (heap != nullptr)
        state.managedPass =
            heap->begin(static_cast<int32_t>(state.entries.size()), &ReportFromManagedHeap, &state);
    GetCallbackRegistry().garbageCollectMarked.Invoke(state);
    if (heap != nullptr)
        heap->fromStatics(state.managedPass);
    state.rootsLeft.store(static_cast<int32_t>(state.roots.size()));
    marker.MarkAll();
    // The managed pass stays open through MarkAll, since FollowReferences uses it for script
    // components.
    if (heap != nullptr)
        heap->end(state.managedPass);
    state.managedPass = nullptr;
    state.marker = nullptr;
}

// Collects the IDs first and unloads them in one call. The managed heap hears of the script
// objects before that, while the objects still exist, and also when this collection did not
// include the managed heap in its marking.
void DeleteUnmarked(GarbageCollectorState& state)
{
    dynamic_array<int32_t> unused(kMemTempAlloc);
    dynamic_array<int32_t> scripts(kMemTempAlloc);
    for (const GarbageCollectorEntry& entry : state.entries)
    {
        if (!IsUnmarked(state, entry))
            continue;
        unused.push_back(entry.instanceID);
        if (entry.GetClassID() == kScriptComponentClassID)
            scripts.push_back(entry.instanceID);
    }
    if (s_ManagedHeap != nullptr)
    {
        for (int32_t instanceID : scripts)
        {
            // Looked up again by ID, so one that has gone by now is skipped.
            if (Object* script = GetInstanceIDMap()->FindObject(instanceID))
                s_ManagedHeap->willUnloadScriptableObject(*script);
        }
    }
    UnloadObjectsByInstanceID(unused.data(), unused.size());
}
} // namespace

// Marks an object and queues it for following. Without a marker the mark is still set, but the
// object's references are not followed.
void MarkInstanceIDAsUsed(int32_t instanceID, GarbageCollectorState& state)
{
    uint32_t index = 0;
    if (MarkEntry(state, instanceID, index) && state.marker != nullptr)
        state.marker->Push(index);
}

// For use before marking starts: the object goes to the root list instead of the work stack, so no
// marker is needed.
void MarkInstanceIDAsRoot(int32_t instanceID, GarbageCollectorState& state)
{
    uint32_t index = 0;
    if (MarkEntry(state, instanceID, index))
        state.roots.push_back(index);
}

void MarkObjectAsUsed(const Object* object, GarbageCollectorState& state)
{
    if (object != nullptr)
        MarkInstanceIDAsUsed(object->GetInstanceID(), state);
}

void MarkDependencies(GarbageCollectorState& state, uint32_t entryIndex)
{
    MarkDependencies(state, *state.entries[entryIndex].object);
}

namespace
{
// Game objects and transforms are read directly and mark at once; other classes go through the
// generic walk, whose finds wait for MarkFound. Needs state.marker, and DrainWorkStack relies on
// that delay to handle a whole batch's references together.
void FollowReferences(GarbageCollectorState& state, Object& object)
{
    const int32_t classID = object.GetCachedClassID();
    if (classID == kGameObjectClassID)
    {
        // A game object that is not persistent marks nothing: its components are already roots
        // through ChooseRoots.
        if (object.IsPersistent())
            MarkComponents(static_cast<Orvel::GameObject&>(object), state);
        return;
    }
    if (classID == kTransformClassID)
    {
        MarkTransform(static_cast<Transform&>(object), object.IsPersistent(), state);
        return;
    }
    state.marker->WalkReferences(object);
    if (classID == kScriptComponentClassID && state.managedPass != nullptr)
        s_ManagedHeap->fromScriptComponent(state.managedPass, object);
}
} // namespace

// Follows one object and marks its finds at once, unlike the batches. Valid only while MarkObjects
// has a marker set.
void MarkDependencies(GarbageCollectorState& state, Object& object)
{
    FollowReferences(state, object);
    state.marker->MarkFound();
}

// Stores the pointer without copying, so the table must outlive its use here; null turns the
// managed steps off.
void SetManagedHeapMarking(const ManagedHeapMarking* marking)
{
    s_ManagedHeap = marking;
}

GarbageCollectionResult CollectUnusedAssets(bool includeManagedHeap)
{
    GarbageCollectionResult result;
    const Clock::time_point start = Clock::now();
    const int32_t loadedAtStart = LoadedObjectCount();

    GarbageCollectorState state;
    state.includeManagedHeap = includeManagedHeap;
    // A count of registrations, not of objects: a load and a destroy while marking leave the object count
    // as it was.
    const uint64_t registeredBeforeMarking = GetObjectRegistrationCount();
    // The registration count is read before this, so an object registered at any point from here
    // to the end of marking stops the deletion.
    FindLiveObjects(state);
    ChooseRoots(state);
    const Clock::time_point found = Clock::now();
    state.mapping.Build(state.entries);
    const Clock::time_point mapped = Clock::now();
    GetMemoryManager().OnUnusedAssetMarkingBegin();
    MarkObjects(state);
    GetMemoryManager().OnUnusedAssetMarkingEnd();
    const Clock::time_point marked = Clock::now();

    // Objects loaded while marking are not in the entries: deleting now could drop what they reference.
    if (GetObjectRegistrationCount() != registeredBeforeMarking)
    {
        ORVEL_LOG_ERROR(
            "UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
            "crashes.");
        result.deletionSkipped = true;
    }
    else
        DeleteUnmarked(state);
    GetMemoryManager().ReturnFreedMemory();
    const Clock::time_point deleted = Clock::now();

    result.loadedCount = LoadedObjectCount();
    // A net difference in loaded objects: 1200 before and 900 after give 300.
    result.unloadedCount = loadedAtStart - result.loadedCount;
    if (result.deletionSkipped)
        ConsolePrintf(
            "\nUnloadUnusedAssets deleted nothing: objects were loaded during the collection. Loaded "
            "Objects now: %d.\n",
            result.loadedCount);
    else
        ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                      result.unloadedCount, result.loadedCount);
    // The FindLiveObjects time includes ChooseRoots, and the DeleteObjects time includes returning
    // the freed memory.
    ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  "
                  "DeleteObjects: %f ms)\n\n",
                  MillisecondsBetween(start, deleted), MillisecondsBetween(start, found),
                  MillisecondsBetween(found, mapped), MillisecondsBetween(mapped, marked),
                  MillisecondsBetween(marked, deleted));
    return result;
}

#include "Runtime/Scene/CloneObject.h"

#include "Runtime/BaseClasses/AfterLoadQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ScriptComponentLoading.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/SystemMemoryReservation.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Transfer/PPtrRemapper.h"

#include <algorithm>
#include <optional>

namespace
{
constexpr int32_t kCreatedFromCodeMode = 4;
constexpr int32_t kGameObjectClassID = 1;
constexpr uint32_t kCloneReadOptions = 0x10000000u | kIgnoreHierarchyLinks;
constexpr int32_t kRectTransformClassID = 224;
constexpr size_t kReservedPairs = 64;

// Memory for the clones of a large hierarchy, set aside in runs that double
// as the walk goes, so that the clones lie together in the order they are
// made instead of wherever the system heap has room. The first clones come
// from the system heap as before: a run's memory is given back only once
// every block cut from it is freed, which small clones kept for long would
// prevent. In use only while the walk holds the registry lock, where nothing
// but the clones, their component lists, the registry's table (whose blocks
// are too large to be cut) and scratch arrays is allocated.
class CloneMemory
{
public:
    CloneMemory() = default;
    CloneMemory(const CloneMemory&) = delete;
    CloneMemory& operator=(const CloneMemory&) = delete;
    ~CloneMemory() { End(); }

    // Before each clone is produced.
    void BeforeProduce()
    {
        if (++m_Produced < kFirstReservedClone || m_Failed)
            return;
        if (!m_Reservation || m_Reservation->GetReservedBytes() - m_Reservation->GetCutBytes() < kRefillBytes)
            Next();
    }
    // Once the walk is done; later requests go to the system heap.
    void End()
    {
        m_Use.reset();
        m_Reservation.reset();
    }

private:
    static constexpr size_t kFirstReservedClone = 256;
    static constexpr size_t kFirstRunBytes = size_t(256) << 10;
    static constexpr size_t kLargestRunBytes = size_t(32) << 20;
    // Room for a clone's object and its component list.
    static constexpr size_t kRefillBytes = 2 * SystemMemoryReservation::kLargestBlock;

    void Next()
    {
        const size_t bytes = m_Reservation ? std::min(2 * m_Reservation->GetReservedBytes(), kLargestRunBytes)
                                           : kFirstRunBytes;
        End();
        m_Reservation.emplace(bytes);
        // Without a window every request falls through: stop asking.
        m_Failed = m_Reservation->GetReservedBytes() == 0;
        m_Use.emplace(&*m_Reservation);
    }

    size_t m_Produced = 0;
    bool m_Failed = false;
    std::optional<SystemMemoryReservation> m_Reservation;
    std::optional<SystemMemoryReservation::Use> m_Use;
};

// One object of a hierarchy to clone, listed depth first: a game object is
// followed by its components, then by its children. The clone's instance ID
// is drawn in this order, as if each clone were made when the walk met it.
struct CloneStep
{
    Object* source;
    Object* clone;
    Transform* sourceTransform; // game objects only
    Transform* cloneTransform;  // game objects only, once their components are attached
    int32_t sourceID;
    int32_t cloneID;
    int32_t classID;
    // A component's game object; a game object's father (-1 for the root).
    int32_t owner;
    int32_t componentCount; // game objects only: their components follow them
    bool isGameObject;
    bool isScript;
    // Made, and so are its game object and every ancestor, each with its transform.
    bool kept;
};

// What production leaves to do, gathered while each source is at hand, so
// that the later steps visit only the clones they work on instead of looking
// at every clone of a large hierarchy again.
struct ProducedClones
{
    explicit ProducedClones(int32_t label)
        : steps(label), order(label), scripts(label), dataCopies(label), dropped(label)
    {
    }

    CloneMemory memory;

    dynamic_array<CloneStep> steps;
    // Source ID and step, ascending by source ID: the order the clones are made and woken in.
    dynamic_array<TempRemapPair> order;
    dynamic_array<TempRemapPair> scripts;    // script components: their script comes first
    dynamic_array<TempRemapPair> dataCopies; // all but game objects and transforms
    dynamic_array<int32_t> dropped;          // made, but under a game object that could not be
};

// The class registry may list a class under Component before its native
// type derives from it (the script component's stand-in), so the type itself decides.
Orvel::Component* AsComponent(Object& object)
{
    return object.IsDerivedFrom(Orvel::Component::kClassID) ? dynamic_cast<Orvel::Component*>(&object)
                                                            : nullptr;
}

// Enters a made clone in the table and in the lists of the steps it still needs.
void NoteClone(int32_t classID, bool isScript, const TempRemapPair& pair, TempRemapTable& table,
               ProducedClones& produced)
{
    table.Add(pair.source, pair.clone);
    // Game objects and plain transforms are copied field by field once production ends.
    if (classID != kGameObjectClassID && classID != Transform::kClassID)
        produced.dataCopies.push_back(pair);
    if (isScript)
        produced.scripts.push_back(pair);
}

// Under the registry lock: produces and registers an empty object of the
// source's class. Nothing here may load objects.
Object* ProduceCloneLocked(const Object& source, TempRemapTable& table, ProducedClones& produced)
{
    const int32_t classID = source.GetClassID();
    produced.memory.BeforeProduce();
    Object* clone = Object::Produce(classID, 0, kMemBaseObject, kCreationModeRegistryLocked);
    if (clone == nullptr)
        return nullptr;
    NoteClone(classID, source.IsDerivedFrom(ScriptComponentLoading::kClassID),
              TempRemapPair{source.GetInstanceID(), clone->GetInstanceID()}, table, produced);
    return clone;
}

// In the table's order, so that the steps run in the order they always did.
// Source IDs are unique, so the radix sort's order is the comparison sort's;
// it keeps large clones from paying a comparison sort's misses.
void SortBySource(dynamic_array<TempRemapPair>& pairs)
{
    constexpr size_t kRadixFrom = 512;
    const auto bySource = [](const TempRemapPair& a, const TempRemapPair& b) { return a.source < b.source; };
    if (std::is_sorted(pairs.begin(), pairs.end(), bySource))
        return;
    dynamic_array<TempRemapPair> other(kMemTempAlloc);
    if (pairs.size() < kRadixFrom || !other.resize_uninitialized(pairs.size()))
    {
        std::sort(pairs.begin(), pairs.end(), bySource);
        return;
    }
    // Three passes of 11 bits over the ID with its sign bit flipped, so negative IDs sort first.
    TempRemapPair* from = pairs.data();
    TempRemapPair* to = other.data();
    for (uint32_t shift = 0; shift < 32; shift += 11)
    {
        uint32_t counts[2048] = {};
        for (size_t k = 0; k < pairs.size(); ++k)
            ++counts[((uint32_t(from[k].source) ^ 0x80000000u) >> shift) & 2047u];
        uint32_t sum = 0;
        for (uint32_t& count : counts)
        {
            const uint32_t here = count;
            count = sum;
            sum += here;
        }
        for (size_t k = 0; k < pairs.size(); ++k)
            to[counts[((uint32_t(from[k].source) ^ 0x80000000u) >> shift) & 2047u]++] = from[k];
        std::swap(from, to);
    }
    // An odd number of passes leaves the result in the other array.
    std::copy(from, from + pairs.size(), pairs.data());
}

// A source hierarchy built object by object lies scattered in memory, and
// each step of the walk needs the last one's load: the child transform, its
// game object and children, the game object's component list. So while one
// child is listed the next siblings are fetched a stage each: the transform
// six ahead, the game object and children three ahead, the component list
// and the first grandchildren one ahead. A sibling list starts with every
// stage primed, so that its first children wait for one miss together
// instead of one after another.
constexpr size_t kTransformAhead = 6;
constexpr size_t kOwnerAhead = 3;

// Inlined early: the optimizer takes a call that only prefetches for one without effect and drops it.
[[gnu::always_inline]] inline void PrefetchTransform(const Transform* transform)
{
    if (transform == nullptr)
        return;
    __builtin_prefetch(transform);
    __builtin_prefetch(&transform->GetChildren());
}

[[gnu::always_inline]] inline void PrefetchOwnerAndChildren(const Transform* transform)
{
    if (transform == nullptr)
        return;
    if (const Orvel::GameObject* owner = transform->GetGameObject())
        __builtin_prefetch(owner);
    if (!transform->GetChildren().empty())
        __builtin_prefetch(transform->GetChildren().data());
}

[[gnu::always_inline]] inline void PrefetchComponentsAndGrandchildren(const Transform* transform)
{
    if (transform == nullptr)
        return;
    const Orvel::GameObject* owner = transform->GetGameObject();
    if (owner != nullptr && owner->GetComponentCount() != 0)
        __builtin_prefetch(&owner->GetComponentEntry(0));
    const dynamic_array<Transform*>& children = transform->GetChildren();
    for (size_t k = 0; k < std::min(kTransformAhead, children.size()); ++k)
        PrefetchTransform(children[k]);
}

[[gnu::always_inline]] inline void PrimeSiblings(const dynamic_array<Transform*>& children)
{
    for (size_t k = 0; k < std::min(kTransformAhead, children.size()); ++k)
        PrefetchTransform(children[k]);
    for (size_t k = 0; k < std::min(kOwnerAhead, children.size()); ++k)
        PrefetchOwnerAndChildren(children[k]);
    if (!children.empty())
        PrefetchComponentsAndGrandchildren(children[0]);
}

[[gnu::always_inline]] inline void PrefetchSiblings(const dynamic_array<Transform*>& children, size_t i)
{
    if (i + kTransformAhead < children.size())
        PrefetchTransform(children[i + kTransformAhead]);
    if (i + kOwnerAhead < children.size())
        PrefetchOwnerAndChildren(children[i + kOwnerAhead]);
    if (i + 1 < children.size())
        PrefetchComponentsAndGrandchildren(children[i + 1]);
}

// Every line of an object, for reading or, with write set, for writing.
template <bool write> [[gnu::always_inline]] inline void PrefetchWhole(const void* object, size_t bytes)
{
    if (object == nullptr)
        return;
    const char* start = static_cast<const char*>(object);
    for (size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(start + offset, write ? 1 : 0);
}

// Whether a clone of the class can be made at all; a source whose class
// cannot draws no instance ID and, for a game object, takes its subtree along.
bool CanProduce(int32_t classID)
{
    const ClassInfo* info = Object::ClassIDToClassInfo(classID);
    return info != nullptr && info->factory != nullptr;
}

int32_t AddStep(Object& source, int32_t classID, int32_t owner, Transform* sourceTransform,
                ProducedClones& produced)
{
    const auto index = int32_t(produced.steps.size());
    produced.steps.push_back(CloneStep{&source, nullptr, sourceTransform, nullptr, source.GetInstanceID(),
                                       Object::NextInstanceID(), classID, owner, 0,
                                       classID == kGameObjectClassID,
                                       source.IsDerivedFrom(ScriptComponentLoading::kClassID), false});
    return index;
}

// Under the registry lock: lists the game object, its components and, depth
// first, its children, reading the source only: this walk is the one pass
// that meets the source in its tree order.
void ListHierarchyLocked(Orvel::GameObject& source, Transform* sourceTransform, int32_t father,
                         ProducedClones& produced)
{
    if (!CanProduce(kGameObjectClassID))
        return;
    const int32_t step = AddStep(source, kGameObjectClassID, father, sourceTransform, produced);
    for (size_t i = 0; i < source.GetComponentCount(); ++i)
    {
        Orvel::Component* component = source.GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        const int32_t classID = component->GetClassID();
        if (!CanProduce(classID))
            continue;
        AddStep(*component, classID, step, nullptr, produced);
        ++produced.steps[step].componentCount;
    }
    if (sourceTransform == nullptr)
        return;
    const dynamic_array<Transform*>& children = sourceTransform->GetChildren();
    PrimeSiblings(children);
    for (size_t i = 0; i < children.size(); ++i)
    {
        PrefetchSiblings(children, i);
        Transform* child = children[i];
        if (child != nullptr && child->GetGameObject() != nullptr)
            ListHierarchyLocked(*child->GetGameObject(), child, step, produced);
    }
}

// The passes in source order reach the steps through the order; each is fetched ahead.
constexpr size_t kStepsAhead = 8;

[[gnu::always_inline]] inline void PrefetchStep(const ProducedClones& produced, size_t k)
{
    if (k + kStepsAhead < produced.order.size())
        __builtin_prefetch(&produced.steps[size_t(produced.order[k + kStepsAhead].clone)]);
}

// Under the registry lock: makes the listed clones by ascending source ID,
// the order they are woken in, so that the wake-up meets them in the order
// they lie in memory. Answers whether every clone was made with what its
// children need.
bool ProduceListedLocked(TempRemapTable& table, ProducedClones& produced)
{
    produced.order.reserve(produced.steps.size());
    for (size_t i = 0; i < produced.steps.size(); ++i)
        produced.order.push_back(TempRemapPair{produced.steps[i].sourceID, int32_t(i)});
    SortBySource(produced.order);
    table.Reserve(produced.order.size());
    bool whole = true;
    for (size_t k = 0; k < produced.order.size(); ++k)
    {
        PrefetchStep(produced, k);
        CloneStep& step = produced.steps[size_t(produced.order[k].clone)];
        produced.memory.BeforeProduce();
        step.clone = Object::Produce(step.classID, step.cloneID, kMemBaseObject, kCreationModeRegistryLocked);
        step.kept = step.clone != nullptr;
        whole = whole && step.kept;
        if (step.kept)
            NoteClone(step.classID, step.isScript, TempRemapPair{step.sourceID, step.cloneID}, table,
                      produced);
    }
    // Components are attached in their source's order; a game object's follow its step.
    for (size_t k = 0; k < produced.order.size(); ++k)
    {
        PrefetchStep(produced, k);
        const int32_t index = produced.order[k].clone;
        CloneStep& step = produced.steps[size_t(index)];
        if (!step.isGameObject || step.clone == nullptr)
            continue;
        auto* clone = static_cast<Orvel::GameObject*>(step.clone);
        for (int32_t c = 1; c <= step.componentCount; ++c)
        {
            Object* component = produced.steps[size_t(index + c)].clone;
            if (component == nullptr)
                continue;
            if (Orvel::Component* attached = AsComponent(*component))
                clone->AppendComponentEntry(attached);
        }
        step.cloneTransform = step.sourceTransform != nullptr ? clone->GetTransform() : nullptr;
        whole = whole && (step.sourceTransform == nullptr) == (step.cloneTransform == nullptr);
    }
    return whole;
}

// Under the registry lock, when some clone could not be made (or made
// without a transform): a clone is kept when its game object and every
// ancestor were made with their transforms, as if the walk had stopped at
// the first that could not be; the others are destroyed after unlocking.
// Lists the kept clones again, by source ID.
void KeepProducedLocked(TempRemapTable& table, size_t tableSize, ProducedClones& produced)
{
    for (CloneStep& step : produced.steps)
    {
        const CloneStep* owner = step.owner >= 0 ? &produced.steps[size_t(step.owner)] : nullptr;
        const bool ownerKept =
            owner == nullptr || (owner->kept && (!step.isGameObject || owner->cloneTransform));
        step.kept = step.clone != nullptr && ownerKept;
        if (step.clone != nullptr && !step.kept)
            produced.dropped.push_back(step.cloneID);
    }
    table.Truncate(tableSize);
    produced.scripts.clear();
    produced.dataCopies.clear();
    for (const TempRemapPair& entry : produced.order)
    {
        const CloneStep& step = produced.steps[size_t(entry.clone)];
        if (step.kept)
            NoteClone(step.classID, step.isScript, TempRemapPair{step.sourceID, step.cloneID}, table,
                      produced);
    }
}

// After unlocking: what production leaves to code that may load objects or
// touch the scene. Game objects take their own fields (their hide flags stay
// clear), transforms their local values and fathers in the source's child
// order, and a script component its source's script before any data is copied.
void FinishProducedClones(const ProducedClones& produced)
{
    // Sources and clones lie apart in memory, but the steps list both: each is fetched ahead.
    constexpr size_t kAhead = 6;
    const size_t count = produced.steps.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (i + kAhead < count && produced.steps[i + kAhead].isGameObject)
        {
            const CloneStep& ahead = produced.steps[i + kAhead];
            PrefetchWhole<false>(ahead.source, sizeof(Orvel::GameObject));
            PrefetchWhole<true>(ahead.clone, sizeof(Orvel::GameObject));
            PrefetchWhole<false>(ahead.sourceTransform, sizeof(Transform));
            PrefetchWhole<true>(ahead.cloneTransform, sizeof(Transform));
        }
        const CloneStep& step = produced.steps[i];
        if (!step.isGameObject || !step.kept)
            continue;
        static_cast<Orvel::GameObject*>(step.clone)
            ->CopyOwnFieldsFrom(*static_cast<const Orvel::GameObject*>(step.source));
        if (step.cloneTransform == nullptr)
            continue;
        step.cloneTransform->CopyLocalTRSFrom(*step.sourceTransform);
        // Depth first, so each father takes its children in the source's order.
        if (step.owner >= 0)
            step.cloneTransform->SetParentWithFlags(produced.steps[size_t(step.owner)].cloneTransform,
                                                    kSuppressNotifications);
    }
    const ScriptComponentLoading* scripts = GetScriptComponentLoading();
    for (const TempRemapPair& pair : produced.scripts)
    {
        Object* source = DereferenceInstanceID(pair.source);
        Object* clone = DereferenceInstanceID(pair.clone);
        if (source == nullptr || clone == nullptr || scripts == nullptr)
            continue;
        scripts->bindScriptOfSource(*clone, *source);
    }
}

// Writes the source into the blocks and reads them back into the clone.
bool CopyThroughBlocks(Object& source, Object& clone, BlockMemoryCacheWriter& blocks)
{
    BinaryStreamWriter writer(kIgnoreHierarchyLinks);
    writer.GetCachedWriter().Start(&blocks);
    source.VirtualTransferWrite(writer);
    if (!writer.GetCachedWriter().End())
        return false;
    const uint64_t length = blocks.GetLength();

    MemoryCacherReadBlocks data(blocks.GetBlocks(), length, BlockMemoryCacheWriter::kBlockSize);
    BinaryStreamReader reader(kCloneReadOptions, clone.GetMemoryLabel());
    reader.GetCachedReader().Start(&data, 0, length);
    clone.VirtualTransferRead(reader);
    return reader.GetCachedReader().End() <= length;
}

bool CopyObjectData(Object& source, Object& clone, BlockMemoryCacheWriter& blocks, PPtrRemapper& remapper)
{
    const bool copied = CopyThroughBlocks(source, clone, blocks);
    clone.VirtualTransferRemap(remapper);
    return copied;
}

void CopyClonedData(const TempRemapTable& table, const ProducedClones& produced)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    PPtrRemapper remapper(&functor, true, kIgnoreHierarchyLinks);
    for (const TempRemapPair& pair : produced.dataCopies)
    {
        Object* source = DereferenceInstanceID(pair.source);
        Object* clone = DereferenceInstanceID(pair.clone);
        if (source == nullptr || clone == nullptr)
            continue;
        if (!CopyObjectData(*source, *clone, blocks, remapper))
            ORVEL_LOG_ERROR("Error while copying the data of a cloned object.");
    }
}

void AppendCloneSuffix(Object& clone)
{
    String name(clone.GetName());
    name += "(Clone)";
    clone.SetName(name.c_str());
}
} // namespace

void TempRemapTable::Sort()
{
    SortBySource(m_Pairs);
}

int32_t TempRemapTable::FindClone(int32_t source) const
{
    const TempRemapPair* found =
        std::lower_bound(m_Pairs.begin(), m_Pairs.end(), source,
                         [](const TempRemapPair& pair, int32_t id) { return pair.source < id; });
    return found != m_Pairs.end() && found->source == source ? found->clone : 0;
}

int32_t RemapFunctorTempRemapTable::GenerateInstanceID(int32_t instanceID, uint32_t)
{
    const int32_t clone = m_Table->FindClone(instanceID);
    return clone != 0 ? clone : instanceID;
}

Object* CloneObjectImpl(Object& source, TempRemapTable& table)
{
    table.Reserve(kReservedPairs);
    Orvel::GameObject* root = nullptr;
    if (source.IsDerivedFrom(Orvel::GameObject::kClassID))
        root = static_cast<Orvel::GameObject*>(&source);
    else if (Orvel::Component* component = AsComponent(source))
        root = component->GetGameObject();

    ProducedClones produced(kMemTempAlloc);
    LockObjectRegistry();
    if (root != nullptr)
    {
        const size_t tableSize = table.size();
        ListHierarchyLocked(*root, root->GetTransform(), -1, produced);
        if (!ProduceListedLocked(table, produced))
            KeepProducedLocked(table, tableSize, produced);
    }
    else
        ProduceCloneLocked(source, table, produced);
    produced.memory.End();
    UnlockObjectRegistry();
    for (const int32_t id : produced.dropped)
    {
        if (Object* dropped = DereferenceInstanceID(id))
            DestroyObjectInstance(dropped);
    }
    // The hierarchy's lists come in source order already; a single clone's need no sort.
    table.Sort();
    SortBySource(produced.scripts);
    SortBySource(produced.dataCopies);

    FinishProducedClones(produced);
    CopyClonedData(table, produced);
    return DereferenceInstanceID(table.FindClone(source.GetInstanceID()));
}

void AwakeClonedObjects(const TempRemapTable& table)
{
    // No reservation: it would size every kind's queue for all the clones.
    AfterLoadQueue queue(kMemTempAlloc);
    // In source order the clones of a large hierarchy are met at random: each is fetched ahead.
    constexpr size_t kAhead = 8;
    const InstanceIDMap* map = GetInstanceIDMap();
    for (const TempRemapPair* pair = table.begin(); pair != table.end(); ++pair)
    {
        if (map != nullptr && table.end() - pair > ptrdiff_t(kAhead))
            __builtin_prefetch(map->FindObject(pair[kAhead].clone));
        if (Object* clone = DereferenceInstanceID(pair->clone))
        {
            clone->SetHideFlags(0);
            queue.Add(clone);
        }
    }
    queue.AfterLoadAll(kCreatedFromCodeMode, false);
}

Object* CloneObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation,
                      TempRemapTable& table)
{
    Object* clone = CloneObjectImpl(source, table);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    Transform* transform = nullptr;
    if (clone->IsDerivedFrom(Orvel::GameObject::kClassID))
        transform = static_cast<Orvel::GameObject*>(clone)->GetTransform();
    else if (Orvel::Component* component = AsComponent(*clone))
    {
        Orvel::GameObject* owner = component->GetGameObject();
        transform = owner != nullptr ? owner->GetTransform() : nullptr;
    }
    if (transform != nullptr)
    {
        // A rect transform settles its own layout before it is placed.
        if (transform->IsDerivedFrom(kRectTransformClassID))
            transform->AfterLoad(0);
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
    return clone;
}

Object* InstantiateObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* clone = CloneObjectAt(source, position, rotation, table);
    if (clone != nullptr)
        AwakeClonedObjects(table);
    return clone;
}

Object* CloneObject(Object& source)
{
    TempRemapTable table;
    Object* clone = CloneObjectImpl(source, table);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    AwakeClonedObjects(table);
    return clone;
}

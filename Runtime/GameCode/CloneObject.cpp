#include "Runtime/GameCode/CloneObject.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/SystemMemoryReservation.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Serialize/AfterLoadQueue.h"
#include "Runtime/Serialize/BinaryStreamReader.h"
#include "Runtime/Serialize/BinaryStreamWriter.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/PPtrRemapper.h"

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

// A cloned game object and what is left to do for it once the registry lock
// is released: its own fields, its transform's local values and its father.
struct ClonedGameObject
{
    Orvel::GameObject* source;
    Orvel::GameObject* clone;
    Transform* sourceTransform;
    Transform* cloneTransform;
    Transform* cloneFather;
};

// What production leaves to do, gathered while each source is at hand, so
// that the later steps visit only the clones they work on instead of looking
// at every clone of a large hierarchy again.
struct ProducedClones
{
    explicit ProducedClones(int32_t label) : gameObjects(label), scripts(label), dataCopies(label) {}

    CloneMemory memory;

    dynamic_array<ClonedGameObject> gameObjects;
    dynamic_array<TempRemapPair> scripts;    // script components: their script comes first
    dynamic_array<TempRemapPair> dataCopies; // all but game objects and transforms
};

// The class registry may list a class under Component before its native
// type derives from it (the script component's stand-in), so the type itself decides.
Orvel::Component* AsComponent(Object& object)
{
    return object.IsDerivedFrom(Orvel::Component::kClassID) ? dynamic_cast<Orvel::Component*>(&object)
                                                            : nullptr;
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
    const TempRemapPair pair{source.GetInstanceID(), clone->GetInstanceID()};
    table.Add(pair.source, pair.clone);
    // Game objects and plain transforms are copied field by field once production ends.
    if (classID != kGameObjectClassID && classID != Transform::kClassID)
        produced.dataCopies.push_back(pair);
    if (source.IsDerivedFrom(MonoBehaviour::kClassID))
        produced.scripts.push_back(pair);
    return clone;
}

// In the table's order, so that the steps run in the order they always did.
// Source IDs are unique, so the radix sort's order is the comparison sort's;
// it keeps large clones from paying a comparison sort's misses.
void SortBySource(dynamic_array<TempRemapPair>& pairs)
{
    constexpr size_t kRadixFrom = 512;
    dynamic_array<TempRemapPair> other(kMemTempAlloc);
    if (pairs.size() < kRadixFrom || !other.resize_uninitialized(pairs.size()))
    {
        std::sort(pairs.begin(), pairs.end(),
                  [](const TempRemapPair& a, const TempRemapPair& b) { return a.source < b.source; });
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
// game object, that one's component list. So while one child is cloned the
// next siblings are fetched a stage each: the transform three ahead, the
// game object and children two ahead, the component list one ahead.
// Inlined early: the optimizer takes a call that only prefetches for one without effect and drops it.
[[gnu::always_inline]] inline void PrefetchSiblings(const dynamic_array<Transform*>& children, size_t i)
{
    if (i + 3 < children.size() && children[i + 3] != nullptr)
    {
        __builtin_prefetch(children[i + 3]);
        __builtin_prefetch(&children[i + 3]->GetChildren());
    }
    if (i + 2 < children.size() && children[i + 2] != nullptr)
    {
        if (Orvel::GameObject* owner = children[i + 2]->GetGameObject())
            __builtin_prefetch(owner);
        if (!children[i + 2]->GetChildren().empty())
            __builtin_prefetch(children[i + 2]->GetChildren().data());
    }
    if (i + 1 < children.size() && children[i + 1] != nullptr)
    {
        const Orvel::GameObject* owner = children[i + 1]->GetGameObject();
        if (owner != nullptr && owner->GetComponentCount() != 0)
            __builtin_prefetch(&owner->GetComponentEntry(0));
    }
}

// Under the registry lock: the game object, its components (attached in
// order, without wake-up) and, depth first, its children. Answers the
// clone's transform.
Transform* CloneHierarchyLocked(Orvel::GameObject& source, Transform* sourceTransform, Transform* cloneFather,
                                TempRemapTable& table, ProducedClones& produced)
{
    auto* clone = static_cast<Orvel::GameObject*>(ProduceCloneLocked(source, table, produced));
    if (clone == nullptr)
        return nullptr;
    for (size_t i = 0; i < source.GetComponentCount(); ++i)
    {
        Orvel::Component* component = source.GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        if (Object* componentClone = ProduceCloneLocked(*component, table, produced))
        {
            if (Orvel::Component* attached = AsComponent(*componentClone))
                clone->AppendComponentEntry(attached);
        }
    }
    Transform* cloneTransform = sourceTransform != nullptr ? clone->GetTransform() : nullptr;
    produced.gameObjects.push_back(
        ClonedGameObject{&source, clone, sourceTransform, cloneTransform, cloneFather});
    if (cloneTransform == nullptr)
        return nullptr;
    const dynamic_array<Transform*>& children = sourceTransform->GetChildren();
    for (size_t i = 0; i < children.size(); ++i)
    {
        PrefetchSiblings(children, i);
        Transform* child = children[i];
        if (child != nullptr && child->GetGameObject() != nullptr)
            CloneHierarchyLocked(*child->GetGameObject(), child, cloneTransform, table, produced);
    }
    return cloneTransform;
}

// The game object's own fields (layer, tag, name, active flag) travel through
// its transfer without hierarchy links; its hide flags stay clear.
void CopyGameObjectFields(Orvel::GameObject& source, Orvel::GameObject& clone,
                          BlockMemoryCacheWriter& blocks);

// After unlocking: what production leaves to code that may load objects or
// touch the scene. A script component gets its source's script before any
// data is copied; transforms take their local values and fathers in the
// source's child order.
void FinishProducedClones(const ProducedClones& produced)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < produced.gameObjects.size(); ++i)
    {
        // The sources lie scattered; the clones were made in this order.
        if (i + kAhead < produced.gameObjects.size())
        {
            __builtin_prefetch(produced.gameObjects[i + kAhead].source);
            __builtin_prefetch(produced.gameObjects[i + kAhead].sourceTransform);
        }
        const ClonedGameObject& entry = produced.gameObjects[i];
        CopyGameObjectFields(*entry.source, *entry.clone, blocks);
        if (entry.cloneTransform == nullptr)
            continue;
        entry.cloneTransform->CopyLocalTRSFrom(*entry.sourceTransform);
        if (entry.cloneFather != nullptr)
            entry.cloneTransform->SetParentWithFlags(entry.cloneFather, kSuppressNotifications);
    }
    for (const TempRemapPair& pair : produced.scripts)
    {
        Object* source = DereferenceInstanceID(pair.source);
        Object* clone = DereferenceInstanceID(pair.clone);
        if (source == nullptr || clone == nullptr)
            continue;
        static_cast<MonoBehaviour*>(clone)->SetScript(static_cast<MonoBehaviour*>(source)->GetScript());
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

void CopyGameObjectFields(Orvel::GameObject& source, Orvel::GameObject& clone, BlockMemoryCacheWriter& blocks)
{
    if (!CopyThroughBlocks(source, clone, blocks))
        ORVEL_LOG_ERROR("Error while copying the data of a cloned object.");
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
        CloneHierarchyLocked(*root, root->GetTransform(), nullptr, table, produced);
    else
        ProduceCloneLocked(source, table, produced);
    produced.memory.End();
    UnlockObjectRegistry();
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

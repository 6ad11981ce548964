#include "Runtime/GameCode/CloneObject.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/AfterLoadQueue.h"
#include "Runtime/Serialize/BinaryStreamReader.h"
#include "Runtime/Serialize/BinaryStreamWriter.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/PPtrRemapper.h"

#include <algorithm>

namespace
{
constexpr int32_t kCreatedFromCodeMode = 4;
constexpr int32_t kGameObjectClassID = 1;
constexpr int32_t kTransformClassID = 4;
constexpr uint32_t kCloneReadOptions = 0x10000000u | kIgnoreHierarchyLinks;
constexpr size_t kReservedPairs = 64;

// Under the registry lock: produces and registers an empty object of the
// source's class. Nothing here may load objects.
Object* ProduceCloneLocked(const Object& source, TempRemapTable& table)
{
    Object* clone = Object::Produce(source.GetClassID(), 0, kMemBaseObject, kCreationModeRegistryLocked);
    if (clone != nullptr)
        table.Add(source.GetInstanceID(), clone->GetInstanceID());
    return clone;
}

// After unlocking: what production leaves to code that may load objects.
// A script component gets its source's script before any data is copied.
void FinishProducedClones(const TempRemapTable& table)
{
    for (const TempRemapPair& pair : table)
    {
        Object* source = DereferenceInstanceID(pair.source);
        Object* clone = DereferenceInstanceID(pair.clone);
        if (source == nullptr || clone == nullptr || !source->IsDerivedFrom(MonoBehaviour::kClassID))
            continue;
        static_cast<MonoBehaviour*>(clone)->SetScript(static_cast<MonoBehaviour*>(source)->GetScript());
    }
}

bool CopyObjectData(Object& source, Object& clone, BlockMemoryCacheWriter& blocks, PPtrRemapper& remapper)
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
    const bool inBounds = reader.GetCachedReader().End() <= length;
    clone.VirtualTransferRemap(remapper);
    return inBounds;
}

void CopyClonedData(const TempRemapTable& table)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    PPtrRemapper remapper(&functor, true, kIgnoreHierarchyLinks);
    for (const TempRemapPair& pair : table)
    {
        Object* source = DereferenceInstanceID(pair.source);
        Object* clone = DereferenceInstanceID(pair.clone);
        if (source == nullptr || clone == nullptr)
            continue;
        // Game objects and plain transforms were copied field by field when they were produced.
        const int32_t classID = source->GetClassID();
        if (classID == kGameObjectClassID || classID == kTransformClassID)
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
    std::sort(m_Pairs.begin(), m_Pairs.end(),
              [](const TempRemapPair& a, const TempRemapPair& b) { return a.source < b.source; });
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
    LockObjectRegistry();
    ProduceCloneLocked(source, table);
    UnlockObjectRegistry();
    table.Sort();

    FinishProducedClones(table);
    CopyClonedData(table);
    return DereferenceInstanceID(table.FindClone(source.GetInstanceID()));
}

void AwakeClonedObjects(const TempRemapTable& table)
{
    AfterLoadQueue queue(kMemTempAlloc);
    queue.Reserve(table.size());
    for (const TempRemapPair& pair : table)
    {
        if (Object* clone = DereferenceInstanceID(pair.clone))
        {
            clone->SetHideFlags(0);
            queue.Add(clone);
        }
    }
    queue.AfterLoadAll(kCreatedFromCodeMode, false);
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

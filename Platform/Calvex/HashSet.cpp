/*
 * Declares the HashSet`1 definition and makes its instance classes and their objects.
 * RegisterHashSet must run first, as it creates the table that HashSetClassOf looks instances up
 * in; the set operations themselves are in the header's template, over a List held in _slots.
 */
#include "Platform/Calvex/HashSet.h"

#include "Platform/Calvex/ClassBuilder.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/GenericInstances.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/Runtime.h"

namespace calvex
{
namespace
{
GenericInstances* s_Instances = nullptr;

MObject* Construct(void* memory)
{
    // NoInit leaves the zeroed memory from the heap as it is, so a new set has null _slots and
    // version 0, which Count reads as empty.
    return ::new (memory) HashSetBase(NoInit{});
}
} // namespace

HashSetBase* NewHashSetOfClass(const ClassInfo* setClass)
{
    auto* set = static_cast<HashSetBase*>(Heap::NewObject(setClass));
    if (set == nullptr)
        RaiseOutOfMemory();
    return set;
}

void RegisterHashSet(Image& image, const ClassInfo* object)
{
    ClassInfo* definition = DeclareClass(image, "System.Collections.Generic", "HashSet`1", nullptr,
                                         TA::Public | TA::Serializable);
    definition->parent = object;
    definition->byValue = TypeInfo{kTypeGenericInst, definition};
    definition->genericDefinition = true;
    s_Instances = new GenericInstances(definition, object, &Construct, sizeof(HashSetBase));
}

const ClassInfo* HashSetClassOf(const ClassInfo* elementClass)
{
    if (elementClass == nullptr || s_Instances == nullptr)
        return nullptr;
    // Looked up before InstanceOf takes its lock, so that lock is not held while the list class is
    // made.
    const ClassInfo* slotList = ListClassOf(elementClass);
    return s_Instances->InstanceOf({elementClass},
                                   [&](ClassInfo& klass)
                                   {
                                       AddField(klass, "_slots", &slotList->byValue,
                                                CALVEX_OFFSETOF(HashSetBase, _slots), FA::Private);
                                       AddField(klass, "_version", &CorlibClass(kTypeI4)->byValue,
                                                CALVEX_OFFSETOF(HashSetBase, _version), FA::Private);
                                       // The collector finds the set's list through this offset.
                                       // Without it, the set's reference would look like one from
                                       // outside the heap and keep the list alive as a root.
                                       klass.referenceOffsets.push_back(CALVEX_OFFSETOF(HashSetBase, _slots));
                                   });
}
} // namespace calvex

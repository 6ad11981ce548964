#include "Platform/Calvex/HashSet.h"

#include "Platform/Calvex/ClassBuilder.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/Runtime.h"

#include <map>
#include <mutex>

namespace calvex
{
ClassInfo* NewClassRecord(Image* image, std::string_view nameSpace, std::string_view name);

namespace
{
const ClassInfo* s_Definition = nullptr;
const ClassInfo* s_Object = nullptr;
std::mutex s_Lock;
std::map<const ClassInfo*, ClassInfo*>* s_Instances = nullptr;

MObject* Construct(void* memory)
{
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
    s_Instances = new std::map<const ClassInfo*, ClassInfo*>();
    ClassInfo* definition = DeclareClass(image, "System.Collections.Generic", "HashSet`1", nullptr,
                                         TA::Public | TA::Serializable);
    definition->parent = object;
    definition->byValue = TypeInfo{kTypeGenericInst, definition};
    definition->genericDefinition = true;
    s_Definition = definition;
    s_Object = object;
}

const ClassInfo* HashSetClassOf(const ClassInfo* elementClass)
{
    if (elementClass == nullptr || s_Instances == nullptr)
        return nullptr;
    const ClassInfo* slotList = ListClassOf(elementClass);
    std::lock_guard<std::mutex> lock(s_Lock);
    ClassInfo*& klass = (*s_Instances)[elementClass];
    if (klass != nullptr)
        return klass;
    klass = NewClassRecord(nullptr, "System.Collections.Generic", "HashSet`1");
    klass->image = s_Definition->image;
    klass->flags = s_Definition->flags;
    klass->genericDefinitionClass = s_Definition;
    klass->genericArguments = {elementClass};
    klass->construct = &Construct;
    klass->instanceSize = sizeof(HashSetBase);
    klass->byValue = TypeInfo{kTypeGenericInst, klass};
    AddField(*klass, "_slots", &slotList->byValue, CALVEX_OFFSETOF(HashSetBase, _slots), FA::Private);
    AddField(*klass, "_version", &CorlibClass(kTypeI4)->byValue, CALVEX_OFFSETOF(HashSetBase, _version),
             FA::Private);
    klass->referenceOffsets.push_back(CALVEX_OFFSETOF(HashSetBase, _slots));
    klass->parent = s_Object;
    return klass;
}
} // namespace calvex

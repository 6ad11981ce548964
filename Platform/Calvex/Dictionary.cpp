#include "Platform/Calvex/Dictionary.h"

#include "Platform/Calvex/ClassBuilder.h"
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
std::map<std::pair<const ClassInfo*, const ClassInfo*>, ClassInfo*>* s_Instances = nullptr;

MObject* Construct(void* memory)
{
    return ::new (memory) DictionaryBase(NoInit{});
}
} // namespace

DictionaryBase* NewDictionaryOfClass(const ClassInfo* dictionaryClass)
{
    auto* dictionary = static_cast<DictionaryBase*>(Heap::NewObject(dictionaryClass));
    if (dictionary == nullptr)
        RaiseOutOfMemory();
    return dictionary;
}

void RaiseDuplicateKey()
{
    RaiseFormatted(SystemExceptionClass("ArgumentException"), "%s",
                   "An item with the same key has already been added.");
}

void RaiseNullKey()
{
    RaiseFormatted(SystemExceptionClass("ArgumentNullException"), "%s", "Value cannot be null.");
}

void RegisterDictionary(Image& image, const ClassInfo* object)
{
    s_Instances = new std::map<std::pair<const ClassInfo*, const ClassInfo*>, ClassInfo*>();
    ClassInfo* definition = DeclareClass(image, "System.Collections.Generic", "Dictionary`2", nullptr,
                                         TA::Public | TA::Serializable);
    definition->parent = object;
    definition->byValue = TypeInfo{kTypeGenericInst, definition};
    definition->genericDefinition = true;
    s_Definition = definition;
    s_Object = object;
}

const ClassInfo* DictionaryClassOf(const ClassInfo* keyClass, const ClassInfo* valueClass)
{
    if (keyClass == nullptr || valueClass == nullptr || s_Instances == nullptr)
        return nullptr;
    const ClassInfo* keyList = ListClassOf(keyClass);
    const ClassInfo* valueList = ListClassOf(valueClass);
    std::lock_guard<std::mutex> lock(s_Lock);
    ClassInfo*& klass = (*s_Instances)[{keyClass, valueClass}];
    if (klass != nullptr)
        return klass;
    klass = NewClassRecord(nullptr, "System.Collections.Generic", "Dictionary`2");
    klass->image = s_Definition->image;
    klass->flags = s_Definition->flags;
    klass->genericDefinitionClass = s_Definition;
    klass->genericArguments = {keyClass, valueClass};
    klass->construct = &Construct;
    klass->instanceSize = sizeof(DictionaryBase);
    klass->byValue = TypeInfo{kTypeGenericInst, klass};
    AddField(*klass, "_keys", &keyList->byValue, CALVEX_OFFSETOF(DictionaryBase, _keys), FA::Private);
    AddField(*klass, "_values", &valueList->byValue, CALVEX_OFFSETOF(DictionaryBase, _values), FA::Private);
    AddField(*klass, "_version", &CorlibClass(kTypeI4)->byValue, CALVEX_OFFSETOF(DictionaryBase, _version),
             FA::Private);
    klass->referenceOffsets.push_back(CALVEX_OFFSETOF(DictionaryBase, _keys));
    klass->referenceOffsets.push_back(CALVEX_OFFSETOF(DictionaryBase, _values));
    klass->parent = s_Object;
    return klass;
}
} // namespace calvex

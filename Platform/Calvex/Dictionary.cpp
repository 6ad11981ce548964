/*
 * Describes dictionaries to the runtime and gives the header's template its allocation and error
 * helpers. RegisterDictionary has to run first, since it declares the generic definition and
 * creates the instance table; until then DictionaryClassOf gives null. Each class made from that
 * table has the same layout of two lists and a version number.
 */
#include "Platform/Calvex/Dictionary.h"

#include "Platform/Calvex/ClassBuilder.h"
#include "Platform/Calvex/GenericInstances.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/Runtime.h"

namespace calvex
{
namespace
{
GenericInstances* s_Instances = nullptr;

// Instances are constructed as the untyped base whatever their key and value classes, which works
// because Dictionary<K, V> adds no fields of its own.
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
    ClassInfo* definition = DeclareClass(image, "System.Collections.Generic", "Dictionary`2", nullptr,
                                         TA::Public | TA::Serializable);
    definition->parent = object;
    definition->byValue = TypeInfo{kTypeGenericInst, definition};
    definition->genericDefinition = true;
    s_Instances = new GenericInstances(definition, object, &Construct, sizeof(DictionaryBase));
}

const ClassInfo* DictionaryClassOf(const ClassInfo* keyClass, const ClassInfo* valueClass)
{
    if (keyClass == nullptr || valueClass == nullptr || s_Instances == nullptr)
        return nullptr;
    // The two fields are declared with the list classes of this key and value, so an instance over
    // String and Int32 has a String list and an Int32 list.
    const ClassInfo* keyList = ListClassOf(keyClass);
    const ClassInfo* valueList = ListClassOf(valueClass);
    return s_Instances->InstanceOf(
        {keyClass, valueClass},
        [&](ClassInfo& klass)
        {
            AddField(klass, "_keys", &keyList->byValue, CALVEX_OFFSETOF(DictionaryBase, _keys), FA::Private);
            AddField(klass, "_values", &valueList->byValue, CALVEX_OFFSETOF(DictionaryBase, _values),
                     FA::Private);
            AddField(klass, "_version", &CorlibClass(kTypeI4)->byValue,
                     CALVEX_OFFSETOF(DictionaryBase, _version), FA::Private);
            // Only the two lists are references; _version is a plain Int32 and stays out.
            klass.referenceOffsets.push_back(CALVEX_OFFSETOF(DictionaryBase, _keys));
            klass.referenceOffsets.push_back(CALVEX_OFFSETOF(DictionaryBase, _values));
        });
}
} // namespace calvex

/*
 * Does the managed-object work behind the transfer handlers: it turns instance IDs into script
 * objects, stores strings, finds array elements and nested instances, and loads and saves the
 * collection behind a field. A collection passes through a ScriptingArraySlot:
 * CollectionFieldAccessor::Get fills it, an element handler may resize or refill it, and Set
 * writes it back. Script code that throws while a callback runs is logged, and the transfer goes
 * on.
 */
#include "Runtime/Mono/SerializationCommandHandlers.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingExceptionLogging.h"
#include "Runtime/Mono/ScriptingGenericList.h"
#include "Runtime/Mono/ScriptingMethods.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"

#include "Platform/Calvex/List.h"
#include "Platform/Calvex/String.h"

#include <climits>
#include <cstring>

// An ID of 0, an object without a script instance and an instance of the wrong class all give
// null, so a typed field is not handed an object its class cannot hold. A null expected class
// skips that last test.
ScriptingObjectPtr ScriptingObjectForInstanceID(int32_t instanceID, uint32_t transferOptions,
                                                ScriptingClassPtr expected)
{
    if (instanceID == 0)
        return nullptr;
    const bool loadingThread = (transferOptions & kLoadingOnPreloadThread) != 0;
    Object* object =
        loadingThread ? ResolveInstanceIDDuringLoad(instanceID, true) : DereferenceInstanceID(instanceID);
    ScriptingObjectPtr found = GetOrCreateScriptingObject(object);
    // A script component further down the file has no instance until its own read binds one: it is bound
    // now, so the reference is not lost.
    if (found == nullptr && object != nullptr && object->GetClassID() == MonoBehaviour::kClassID)
        found = static_cast<MonoBehaviour*>(object)->BindInstanceForReference(loadingThread);
    if (found == nullptr || expected == nullptr ||
        ScriptingClassIsSubclassOf(GetScriptingClassOfObject(found), expected))
        return found;
    return nullptr;
}

// The held object is reused, so other references to it stay valid and fields absent from the data
// keep their values. When creation fails the slot is left as it was.
ScriptingObjectPtr GetOrCreateFieldObject(void* slot, ScriptingClassPtr klass)
{
    ScriptingObjectPtr held = *static_cast<ScriptingObjectPtr*>(slot);
    if (held != nullptr)
        return held;
    ScriptingObjectPtr made = NewScriptingObject(klass);
    if (made == nullptr)
        return nullptr;
    RunScriptingDefaultConstructorLogged(made);
    StoreScriptingReference(slot, made);
    return made;
}

// The array pointer and element size are captured here, so a cursor must be made after the slot
// was resized; one made earlier would still walk the old array.
ScriptingArrayElementCursor::ScriptingArrayElementCursor(const ScriptingArraySlot& slot,
                                                         ScriptingClassPtr elementClass)
    : m_Array(slot.array), m_ElementClass(elementClass),
      m_ElementSize(slot.array == nullptr
                        ? 0
                        : GetScriptingArrayClassElementSize(GetScriptingClassOfObject(slot.array))),
      m_ValueType(IsScriptingClassValueType(elementClass))
{
}

ScriptingInstance ScriptingArrayElementCursor::SelectElement(uint32_t index) const
{
    // A struct element is edited in place inside the array, without an object header. A null class
    // element is created and stored into the array first. The index is not checked here; callers
    // stay below slot.count.
    if (m_ValueType)
        return {0, GetScriptingArrayElementPtr(m_Array, index, m_ElementSize), m_ElementClass};
    return {1, GetOrCreateFieldObject(GetScriptingArrayRefElementPtr(m_Array, index), m_ElementClass),
            m_ElementClass};
}

// With three elements held and three stored, the array and its element objects are reused; with
// four stored, a new array replaces it and the old elements are not carried over. The owning field
// sees the change only after CollectionFieldAccessor::Set.
void ResizeScriptingArraySlot(ScriptingArraySlot& slot, int32_t count, ScriptingClassPtr elementClass)
{
    if (slot.count == count && slot.array != nullptr)
        return;
    slot.array = NewScriptingArray(elementClass, 0, count);
    slot.count = count;
}

bool ScriptingStringEquals(ScriptingStringPtr string, std::string_view utf8)
{
    if (string == nullptr)
        return false;
    std::u16string_view units = string->View();
    // A UTF-16 unit needs at least one UTF-8 byte, so more units than bytes cannot match. Fewer
    // units still can: é is one unit and two bytes.
    if (units.size() > utf8.size())
        return false;
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // Text beyond ASCII is compared by conversion.
        if (byte >= 0x80)
            return ScriptingStringToUtf8(string).view() == utf8;
        if (i >= units.size() || units[i] != byte)
            return false;
    }
    return units.size() == utf8.size();
}

namespace
{
// ASCII text, as most stored strings are, widened straight into a new
// string; null for anything else, which takes the general conversion.
calvex::Ref<calvex::String> NewAsciiString(std::string_view utf8)
{
    if (utf8.size() > static_cast<size_t>(INT32_MAX))
        return nullptr;
    // The whole text is scanned before allocating, so text that needs the general conversion
    // leaves no discarded string behind.
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80)
            return nullptr;
    calvex::Ref<calvex::String> string = calvex::AllocateString(static_cast<int32_t>(utf8.size()));
    if (string.IsNull())
        return nullptr;
    // Writing into the string is allowed here because it is new and nothing else refers to it yet.
    char16_t* units = const_cast<char16_t*>(string->Chars());
    for (size_t i = 0; i < utf8.size(); ++i)
        units[i] = static_cast<unsigned char>(utf8[i]);
    return string;
}
} // namespace

void StoreStringField(uint8_t* field, std::string_view utf8)
{
    // A null field equals no text, so reading an empty string turns null into an empty string.
    if (ScriptingStringEquals(static_cast<ScriptingStringPtr>(HeldObject(field)), utf8))
        return;
    if (calvex::Ref<calvex::String> ascii = NewAsciiString(utf8); !ascii.IsNull())
        StoreScriptingReference(field, ascii.Get());
    else
        StoreScriptingReference(field, NewScriptingStringWithLength(utf8.data(), utf8.size()));
}

String ReferenceTypeName(ScriptingClassPtr klass)
{
    String name("PPtr<$");
    name += GetScriptingClassName(klass);
    name += ">";
    return name;
}

void RemapReference(PPtrRemapper& remapper, int32_t& instanceID, uint32_t metaFlags)
{
    if (metaFlags != 0)
        remapper.PushMetaFlag(metaFlags);
    TransferPPtr(instanceID, remapper);
    if (metaFlags != 0)
        remapper.PopMetaFlag();
}

void RemapGUIStyleReferences(PPtrRemapper& remapper, GUIStyle& style)
{
    for (GUIStyleState& state : style.m_States)
        TransferPPtr(state.m_Background.instanceID, remapper);
    TransferPPtr(style.m_Font.instanceID, remapper);
}

namespace
{
// The exception is caught through the out parameter and logged, so the remaining commands still
// run.
void InvokeLogged(ScriptingMethodPtr method, ScriptingObjectPtr target)
{
    ScriptingExceptionPtr exception = nullptr;
    InvokeScriptingMethod(method, target, nullptr, &exception, 0);
    if (exception != nullptr)
        LogScriptingException(exception, 0);
}
} // namespace

void InvokeGUIStyleAfterDeserialize(ScriptingObjectPtr style)
{
    if (style == nullptr)
        return;
    ScriptingMethodPtr method = GetScriptingMethodByNameWithFlags(
        GetScriptingClassOfObject(style), "InternalOnAfterDeserialize", -1, kScriptingMethodInstanceOnly);
    if (!method.IsNull())
        InvokeLogged(method, style);
}

void InvokeSerializationCallback(const SerializationCommand& command, const ScriptingInstance& instance)
{
    // Callbacks run on objects; a struct's callbacks would need a boxed copy and are not called.
    if (instance.instance == nullptr || !instance.instanceIsObject)
        return;
    InvokeLogged(command.callback, static_cast<ScriptingObjectPtr>(instance.instance));
}

ScriptingInstance GetNestedInstance(const SerializationCommand& command, const ScriptingInstance& holder)
{
    const bool valueType = command.kind == 17;
    uint8_t* field = FieldAddress(command, holder);
    // Without a holder there is no field to read, as when a type tree is built from the class
    // alone. A class then gets a temporary object stored nowhere, and a struct a null instance.
    if (field == nullptr)
        return {1, valueType ? nullptr : NewScriptingObject(command.fieldClass), command.fieldClass};
    if (valueType)
        return {0, field, command.fieldClass};
    return {1, GetOrCreateFieldObject(field, command.fieldClass), command.fieldClass};
}

// This is a lower bound, not a size: a run of one callback and one int gives 1, though the int
// takes 4 bytes.
uint64_t MinimumNestedElementBytes(const SerializationCommand* run, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (run[i].callback.IsNull())
            return 1;
    return 0;
}

CollectionFieldAccessor::CollectionFieldAccessor(const SerializationCommand& command,
                                                 const ScriptingInstance& owner)
    : m_Field(FieldAddress(command, owner)), m_FieldClass(command.fieldClass),
      m_ElementClass(command.valueClass), m_IsArray(!IsScriptingGenericList(command.fieldClass))
{
}

ScriptingArraySlot CollectionFieldAccessor::Get() const
{
    // A count of -1 marks a null collection, while an empty array gives 0; TransferCollectionField
    // relies on the difference.
    ScriptingObjectPtr held = HeldObject(m_Field);
    if (held == nullptr)
        return {nullptr, -1};
    if (m_IsArray)
    {
        auto* array = static_cast<ScriptingArrayPtr>(held);
        return {array, static_cast<int32_t>(GetScriptingArrayLength(array))};
    }
    auto* list = static_cast<calvex::ListBase*>(held);
    if (list->Items() == nullptr)
        return {nullptr, -1};
    // The items array may be longer than the list, so the list's own count limits the transfer.
    return {list->Items(), list->Count()};
}

void CollectionFieldAccessor::Set(const ScriptingArraySlot& slot) const
{
    ScriptingArrayPtr array = slot.array != nullptr ? slot.array : NewScriptingArray(m_ElementClass, 0, 0);
    if (m_IsArray)
    {
        StoreScriptingReference(m_Field, array);
        return;
    }
    // An existing list object is kept and only its contents are replaced, so whoever else holds
    // the list sees the new elements.
    auto* list = static_cast<calvex::ListBase*>(HeldObject(m_Field));
    if (list == nullptr)
    {
        list = calvex::NewListOfClass(m_FieldClass);
        if (list == nullptr)
            return;
        RunScriptingDefaultConstructorLogged(list);
        StoreScriptingReference(m_Field, list);
    }
    StoreScriptingReference(&list->_items, array);
    // A slot still at -1 holds no elements, so the list gets size 0 to match the empty array
    // stored above.
    list->_size = slot.count < 0 ? 0 : slot.count;
}

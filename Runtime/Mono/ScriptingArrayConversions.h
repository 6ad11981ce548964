#pragma once

#include "Runtime/BaseClasses/PPtrTransfer.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/SerializationCommand.h"
#include "Runtime/Transfer/TempVector.h"

#include <cstring>
#include <type_traits>

// Moving managed array elements into native vectors and back, and the
// copies between the wrapper classes and their native records.

// A reference to an engine object inside a native vector.
struct ScriptingObjectPPtr
{
    int32_t instanceID = 0;
    const char* typeNameBuffer = nullptr;
    ScriptingClassPtr scriptClass = nullptr;

    static constexpr uint64_t kMinimumStreamBytes = 12;
    static const char* GetTypeString() { return "PPtr<$>"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(instanceID, transfer);
    }
};

// The managed object of an instance ID for a field or element of class
// expected: null for 0, for objects that cannot be found and for objects of
// another class (a damaged file must not hand a script an object of a type
// its field does not take); on the loading thread (kLoadingOnPreloadThread)
// the object may be produced from its file and registered for loading.
ScriptingObjectPtr ScriptingObjectForInstanceID(int32_t instanceID, uint32_t transferOptions,
                                                ScriptingClassPtr expected);

// Stores a reference into a field or element slot, counting it.
inline void StoreScriptingReference(void* slot, ScriptingObjectPtr object)
{
    calvex::SetScriptingRefAt(static_cast<calvex::MObject**>(slot), object);
}

// The object a slot holds; a null slot first receives a new object whose constructor ran.
ScriptingObjectPtr GetOrCreateFieldObject(void* slot, ScriptingClassPtr klass);

// Wrapper copies; a null wrapper in the slot is replaced by a new one first.
template <typename Record> void NativeFromScriptingWrapper(ScriptingObjectPtr wrapper, Record& destination)
{
    if (Record* record = OrvelEngine::NativeRecordOf<Record>(wrapper))
        destination = *record;
}
template <typename Record>
void NativeToScriptingWrapper(ScriptingClassPtr klass, const Record& source, void* slot)
{
    auto* wrapper =
        static_cast<OrvelEngine::NativeRecordWrapper<Record>*>(GetOrCreateFieldObject(slot, klass));
    if (wrapper == nullptr)
        return;
    if (wrapper->m_Ptr == nullptr)
        wrapper->m_Ptr = new Record(source);
    else
        *wrapper->m_Ptr = source;
}

// Native records whose managed elements are wrapper objects.
template <typename T>
constexpr bool kIsWrapperRecord =
    std::is_same_v<T, AnimationCurveTpl<float>> || std::is_same_v<T, GradientNEW> ||
    std::is_same_v<T, ::RectOffset> || std::is_same_v<T, ::GUIStyle>;
// Elements whose managed bytes are their native bytes.
template <typename T>
constexpr bool kIsPlainElement =
    !kIsWrapperRecord<T> && !std::is_same_v<T, ScriptingObjectPPtr> && !std::is_same_v<T, TempString>;

// Managed to native: the vector gets the slot's count of elements.
template <typename T> void ScriptingArrayToTempVector(TempVector<T>& out, const ScriptingArraySlot& slot)
{
    const size_t count = slot.count < 0 ? 0 : static_cast<size_t>(slot.count);
    out.TryResize(count);
    if (count == 0)
        return;
    if constexpr (kIsPlainElement<T>)
        std::memcpy(out.data(), slot.array->Data(), count * sizeof(T));
    else
        for (size_t i = 0; i < count; ++i)
        {
            ScriptingObjectPtr element = GetScriptingArrayRefElement(slot.array, static_cast<uint32_t>(i));
            if constexpr (std::is_same_v<T, TempString>)
            {
                if (element != nullptr)
                {
                    String text = ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(element));
                    out[i].assign(text.c_str(), std::strlen(text.c_str()));
                }
            }
            else if constexpr (std::is_same_v<T, ScriptingObjectPPtr>)
                out[i].instanceID = GetInstanceIDFromScriptingObject(element);
            else
                NativeFromScriptingWrapper(element, out[i]);
        }
}

// Native to managed: the slot's array is kept when its count matches, else
// replaced by a new array of exactly the vector's size.
template <typename T>
void TempVectorToScriptingArray(const TempVector<T>& in, ScriptingArraySlot& slot,
                                ScriptingClassPtr elementClass, uint32_t transferOptions)
{
    const int32_t count = static_cast<int32_t>(in.size());
    if (slot.count != count || slot.array == nullptr)
    {
        slot.array = NewScriptingArray(elementClass, 0, count);
        slot.count = count;
    }
    if (count == 0)
        return;
    if constexpr (kIsPlainElement<T>)
        std::memcpy(slot.array->Data(), in.data(), in.size() * sizeof(T));
    else
        for (int32_t i = 0; i < count; ++i)
        {
            const uint32_t index = static_cast<uint32_t>(i);
            if constexpr (std::is_same_v<T, TempString>)
                SetScriptingArrayElementRef(slot.array, index, NewScriptingString(in[i].c_str()));
            else if constexpr (std::is_same_v<T, ScriptingObjectPPtr>)
                SetScriptingArrayElementRef(
                    slot.array, index,
                    ScriptingObjectForInstanceID(in[i].instanceID, transferOptions, elementClass));
            else
                NativeToScriptingWrapper(elementClass, in[i],
                                         GetScriptingArrayRefElementPtr(slot.array, index));
        }
}

// The elements of an array of a nested serializable class, one instance at a time.
class ScriptingArrayElementCursor
{
public:
    ScriptingArrayElementCursor(const ScriptingArraySlot& slot, ScriptingClassPtr elementClass);
    // A struct element in place; a class element, a null one first replaced by a new object.
    ScriptingInstance SelectElement(uint32_t index) const;

private:
    ScriptingArrayPtr m_Array;
    ScriptingClassPtr m_ElementClass;
    int32_t m_ElementSize;
    bool m_ValueType;
};

// Makes the slot hold exactly count elements: the array is kept when the count is already right.
void ResizeScriptingArraySlot(ScriptingArraySlot& slot, int32_t count, ScriptingClassPtr elementClass);

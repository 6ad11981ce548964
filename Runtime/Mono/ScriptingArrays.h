#pragma once

#include "Platform/Calvex/Array.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// Managed arrays: a 32-bit length and contiguous elements. Element access is
// unchecked: callers keep the index below GetScriptingArrayLength.

inline uint32_t GetScriptingArrayLength(ScriptingArrayPtr array)
{
    return array == nullptr ? 0 : array->Length();
}
inline uint32_t GetScriptingArraySize(ScriptingArrayPtr array)
{
    return array->Length();
}
inline void* GetScriptingArrayElementPtr(ScriptingArrayPtr array, uint32_t index, int32_t elementSize)
{
    return array->Data() + static_cast<size_t>(index) * static_cast<size_t>(elementSize);
}
inline ScriptingObjectPtr* GetScriptingArrayRefElementPtr(ScriptingArrayPtr array, uint32_t index)
{
    return reinterpret_cast<ScriptingObjectPtr*>(array->Data()) + index;
}
inline ScriptingObjectPtr* GetScriptingArrayObjectElementPtr(ScriptingArrayPtr array, uint32_t index)
{
    return GetScriptingArrayRefElementPtr(array, index);
}
inline ScriptingObjectPtr GetScriptingArrayRefElement(ScriptingArrayPtr array, uint32_t index)
{
    return *GetScriptingArrayRefElementPtr(array, index);
}
inline ScriptingObjectPtr GetScriptingArrayObjectElement(ScriptingArrayPtr array, uint32_t index)
{
    return GetScriptingArrayRefElement(array, index);
}
// Stores a reference into element i, counting it.
void SetScriptingArrayElementRef(ScriptingArrayPtr array, uint32_t index, ScriptingObjectPtr object);
void SetScriptingArrayObjectElement(ScriptingArrayPtr array, uint32_t index, ScriptingObjectPtr object);

// A one-dimensional array of the element class; the element size is not used.
// A negative length raises OverflowException.
ScriptingArrayPtr NewScriptingArray(ScriptingClassPtr elementClass, int32_t elementSize, int64_t length);
ScriptingClassPtr GetScriptingArrayClass(ScriptingClassPtr elementClass, int32_t dimensions);
// Bytes a value of the class takes in a field or element (see the runtime's rules); -1 when it cannot be
// stored.
int32_t GetScriptingClassValueSize(ScriptingClassPtr klass);
int32_t GetScriptingArrayClassElementSize(ScriptingClassPtr arrayClass);

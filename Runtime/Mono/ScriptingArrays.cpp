/*
 * Thin layer over the runtime's arrays: allocation, array classes and element sizes come from
 * runtime calls, and element stores go through its counting setter.
 */
#include "Runtime/Mono/ScriptingArrays.h"

#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/Runtime.h"
#include "Platform/Calvex/Types.h"

void SetScriptingArrayElementRef(ScriptingArrayPtr array, uint32_t index, ScriptingObjectPtr object)
{
    // A plain pointer write here would leave the reference uncounted.
    calvex::SetScriptingRefAt(GetScriptingArrayRefElementPtr(array, index), object);
}

void SetScriptingArrayObjectElement(ScriptingArrayPtr array, uint32_t index, ScriptingObjectPtr object)
{
    SetScriptingArrayElementRef(array, index, object);
}

ScriptingArrayPtr NewScriptingArray(ScriptingClassPtr elementClass, int32_t /*elementSize*/, int64_t length)
{
    // The class passed in is that of one element, so passing int[] creates an int[][].
    return calvex::NewArrayOfClass(calvex::ArrayClassOf(elementClass), length);
}

ScriptingClassPtr GetScriptingArrayClass(ScriptingClassPtr elementClass, int32_t dimensions)
{
    return calvex::ArrayClassOf(elementClass, dimensions);
}

int32_t GetScriptingClassValueSize(ScriptingClassPtr klass)
{
    return calvex::ValueSizeOf(klass);
}

int32_t GetScriptingArrayClassElementSize(ScriptingClassPtr arrayClass)
{
    // A null class gives 0, so test the result before dividing by it.
    return arrayClass == nullptr ? 0 : arrayClass->elementSize;
}

#pragma once

#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjects.h"

#include "Platform/Calvex/MObject.h"

// What every internal-call body does with its arguments.

// The native object of an engine-object argument; a null reference or a
// destroyed object raises NullReferenceException with an empty message.
template <class T> T* GetNativeObjectOrThrow(ScriptingObjectPtr object)
{
    Object* native = GetCachedPtrFromScriptingObject(object);
    if (native == nullptr)
        RaiseNullExceptionForObject(object);
    return static_cast<T*>(native);
}

// The native record a handle object keeps in its first field after the
// header; null for a null handle or an empty field.
template <class T> T* GetHandleAddress(ScriptingObjectPtr object)
{
    return object == nullptr
               ? nullptr
               : *reinterpret_cast<T**>(reinterpret_cast<uint8_t*>(object) + calvex::kObjectHeaderSize);
}

// The same where the record is required: none raises NullReferenceException "GetRef".
template <class T> T* GetHandleOrThrow(ScriptingObjectPtr object)
{
    T* address = GetHandleAddress<T>(object);
    if (address == nullptr)
        RaiseNullException("GetRef");
    return address;
}

// Required references that are not engine objects (enumerators, coroutine
// handles): null raises NullReferenceException "(null)".
inline ScriptingObjectPtr ScriptingNullCheck(ScriptingObjectPtr object)
{
    return ThrowIfNull(object);
}
template <class T> T* ScriptingNullCheckPtr(T* pointer)
{
    return ThrowIfNull(pointer);
}

#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class Object;
struct ScriptingWrapperHooks;

// Managed objects as the engine sees them: the two fields of engine
// wrappers, construction, boxing and virtual resolution.

inline Object* GetCachedPtrFromScriptingObject(ScriptingObjectPtr object)
{
    return object == nullptr
               ? nullptr
               : static_cast<Object*>(static_cast<calvex::EngineObject*>(object)->m_NativePointer);
}
inline void SetCachedPtrOnScriptingObject(ScriptingObjectPtr object, Object* pointer)
{
    static_cast<calvex::EngineObject*>(object)->m_NativePointer = pointer;
}
inline int32_t GetInstanceIDFromScriptingObject(ScriptingObjectPtr object)
{
    return object == nullptr ? 0 : static_cast<calvex::EngineObject*>(object)->m_NativeInstanceID;
}
inline void SetInstanceIDOnScriptingObject(ScriptingObjectPtr object, int32_t instanceID)
{
    static_cast<calvex::EngineObject*>(object)->m_NativeInstanceID = instanceID;
}
inline ScriptingObjectPtr ScriptingNull()
{
    return nullptr;
}

// A zero-filled instance, no constructor run; null when it cannot be made.
ScriptingObjectPtr NewScriptingObject(ScriptingClassPtr klass);
// NewScriptingObject of the class bound to the class ID, else of the nearest
// base class ID that has one; null when the walk reaches class ID 0.
ScriptingObjectPtr InstantiateScriptingObjectForClassID(int32_t classID);

// The operations the object base binds wrappers through; the scripting
// start-up and the script component's class initialization install them.
const ScriptingWrapperHooks& GetScriptingWrapperHooksOfBridge();

// The parameterless ".ctor" (for a box, run on the value inside it).
void RunScriptingDefaultConstructor(ScriptingObjectPtr object);
void RunScriptingDefaultConstructorWithException(ScriptingObjectPtr object, ScriptingExceptionPtr* exception);
// Logs a thrown exception against instance ID 0; null does nothing.
void RunScriptingDefaultConstructorLogged(ScriptingObjectPtr object);

ScriptingObjectPtr BoxScriptingValue(ScriptingClassPtr klass, const void* value);
void* UnboxScriptingObject(ScriptingObjectPtr object);
ScriptingClassPtr GetScriptingClassOfObject(ScriptingObjectPtr object);
// Virtual, non-final methods resolve to the object's implementation; others are returned unchanged.
ScriptingMethodPtr ResolveScriptingVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method);

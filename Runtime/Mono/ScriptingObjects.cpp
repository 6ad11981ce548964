/*
 * Creates, constructs and boxes managed objects, and supplies the operations through which the
 * object base binds its wrappers. Creation and construction are separate steps: NewScriptingObject
 * gives a zero-filled instance, and the caller then picks one of the constructor runners. Those
 * runners all end in RunScriptingDefaultConstructorWithException and differ in what becomes of a
 * thrown exception.
 */
#include "Runtime/Mono/ScriptingObjects.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/Runtime.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ScriptingWrapperHooks.h"
#include "Runtime/Mono/ScriptingClassForClassID.h"
#include "Runtime/Mono/ScriptingExceptionLogging.h"
#include "Runtime/Mono/ScriptingGarbageCollection.h"

namespace
{
const ScriptingWrapperHooks kWrapperHooks{&NewScriptingGCHandle, &FreeScriptingGCHandle,
                                          &SetCachedPtrOnScriptingObject};
} // namespace

const ScriptingWrapperHooks& GetScriptingWrapperHooksOfBridge()
{
    return kWrapperHooks;
}

ScriptingObjectPtr NewScriptingObject(ScriptingClassPtr klass)
{
    try
    {
        return calvex::Heap::NewObject(klass);
    }
    catch (const calvex::ManagedThrow&)
    {
        // A managed exception raised by the allocation ends here and becomes null, so native
        // callers must test the result.
        return nullptr;
    }
}

ScriptingObjectPtr InstantiateScriptingObjectForClassID(int32_t classID)
{
    for (int32_t id = classID; id != 0; id = Object::GetBaseClassID(id))
    {
        // The first bound class decides the outcome: if its instance cannot be made, that null is
        // returned and no further base class is tried.
        if (ScriptingClassPtr klass = GetScriptingClassForClassID(id))
            return NewScriptingObject(klass);
    }
    return nullptr;
}

void RunScriptingDefaultConstructorWithException(ScriptingObjectPtr object, ScriptingExceptionPtr* exception)
{
    // Cleared before the early returns, so a null object or a class without a constructor reads as
    // "nothing thrown" even if the caller left the slot unset.
    if (exception != nullptr)
        *exception = nullptr;
    if (object == nullptr)
        return;
    const calvex::MethodInfo* ctor = calvex::FindOwnMethod(object->GetClass(), ".ctor", 0);
    if (ctor == nullptr)
        ctor = object->GetClass()->defaultConstructor;
    if (ctor == nullptr)
        return;
    // A value type's constructor thunk finds the value inside the box itself.
    calvex::Ref<calvex::MObject> thrown;
    // Passing a slot for the exception makes the call report a throw through it instead of letting
    // it unwind into this native code.
    calvex::Invoke(ctor, object, nullptr, &thrown);
    if (exception != nullptr)
        *exception = thrown.Object();
}

void RunScriptingDefaultConstructor(ScriptingObjectPtr object)
{
    // With no slot given, an exception from the constructor is dropped without a trace;
    // RunScriptingDefaultConstructorLogged is the variant that reports it.
    RunScriptingDefaultConstructorWithException(object, nullptr);
}

void RunScriptingDefaultConstructorLogged(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    RunScriptingDefaultConstructorWithException(object, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0);
}

ScriptingObjectPtr BoxScriptingValue(ScriptingClassPtr klass, const void* value)
{
    return calvex::Box(klass, value);
}

void* UnboxScriptingObject(ScriptingObjectPtr object)
{
    return calvex::Unbox(object);
}

ScriptingClassPtr GetScriptingClassOfObject(ScriptingObjectPtr object)
{
    return object == nullptr ? nullptr : object->GetClass();
}

ScriptingMethodPtr ResolveScriptingVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    // Only the method pointer is resolved against the object; the flags are carried over from the
    // method passed in.
    return ScriptingMethodPtr{calvex::ResolveVirtual(object, method.method), method.flags};
}

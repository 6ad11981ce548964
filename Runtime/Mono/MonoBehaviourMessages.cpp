/*
 * Calls the methods of a script component: start, update and render callbacks, engine messages,
 * and calls by name, at once or delayed. Callbacks and engine messages take their method from a
 * slot of m_Methods, while named calls look it up on the class. A called method may destroy the
 * component, so the code holds the managed instance in a local and asks IsAlive before using the
 * component again. Enumerator results become coroutines through TryStartCoroutineFromResult.
 * Delayed calls are keyed by instance ID and the address of InvokeCallback.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/NumericArgumentConversion.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"

#include <cstring>

namespace
{
constexpr int32_t kSearchInstanceOnly = 1;
constexpr int32_t kSearchParameterless = 4;
constexpr uint32_t kInvokeMode = kRunFixedFrameRate | kRunDynamicFrameRate;

// The managed object can outlive the native component, whose cached pointer then reads null, so
// callers can test the instance without touching the component.
bool IsAlive(ScriptingObjectPtr instance)
{
    return GetCachedPtrFromScriptingObject(instance) != nullptr;
}

// Adds a boxed number as the parameter's kind: Int32, Single and Double convert among themselves.
bool AddConvertedNumber(ScriptingInvocation& invocation, int32_t parameterKind, ScriptingObjectPtr argument,
                        int32_t argumentKind, ScriptingObjectPtr& boxed)
{
    const void* value = UnboxScriptingObject(argument);
    // Int32 and Single both fit in a double without loss, so one intermediate serves all three
    // kinds: an Int32 7 for a Single parameter becomes 7.0 here and is boxed as 7.0f.
    double number = 0;
    if (argumentKind == calvex::kTypeI4)
    {
        int32_t v;
        std::memcpy(&v, value, sizeof(v));
        number = v;
    }
    else if (argumentKind == calvex::kTypeR4)
    {
        float v;
        std::memcpy(&v, value, sizeof(v));
        number = v;
    }
    else if (argumentKind == calvex::kTypeR8)
        std::memcpy(&number, value, sizeof(number));
    else
        return false;
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    if (parameterKind == calvex::kTypeR8 && argumentKind != calvex::kTypeR8)
        boxed = BoxScriptingValue(common.doubleClass, &number);
    else if (parameterKind == calvex::kTypeR4 && argumentKind != calvex::kTypeR4)
    {
        const float narrowed = SaturatingNarrowToFloat(number);
        boxed = BoxScriptingValue(common.single, &narrowed);
    }
    else if (parameterKind == calvex::kTypeI4 && argumentKind != calvex::kTypeI4)
    {
        const int32_t truncated = SaturatingTruncateToInt32(number);
        boxed = BoxScriptingValue(common.int32, &truncated);
    }
    else
        return false;
    if (boxed == nullptr)
        return false;
    // The argument is the address inside the box, so the caller keeps boxed in its own frame until
    // the method has been invoked.
    invocation.arguments.AddStruct(UnboxScriptingObject(boxed));
    return true;
}

// The argument added by the parameter's kind; false when none fits.
bool AddArgumentForParameter(ScriptingInvocation& invocation, ScriptingObjectPtr argument,
                             ScriptingObjectPtr& boxed)
{
    ScriptingTypePtr type = GetScriptingMethodParamType(invocation.method, 0);
    const int32_t kind = GetScriptingTypeKind(type);
    ScriptingClassPtr parameter = GetScriptingClassFromType(type);
    ScriptingClassPtr argumentClass = GetScriptingClassOfObject(argument);
    const int32_t argumentKind = argumentClass != nullptr ? GetScriptingTypeKind(&argumentClass->byValue) : 0;
    // From Boolean to R8 lie the primitive kinds. Equal kinds pass the value straight from the
    // argument's box; the others can only go through the conversion.
    if (kind >= calvex::kTypeBoolean && kind <= calvex::kTypeR8)
    {
        if (argumentKind == kind)
        {
            invocation.arguments.AddStruct(UnboxScriptingObject(argument));
            return true;
        }
        return AddConvertedNumber(invocation, kind, argument, argumentKind, boxed);
    }
    // An Object parameter takes whatever comes, a class parameter needs an argument that passes
    // the subclass test, and a string parameter fits only a string.
    const bool asObject =
        (kind == calvex::kTypeString && argumentKind == calvex::kTypeString) ||
        (kind == calvex::kTypeClass && ScriptingClassIsSubclassOf(argumentClass, parameter)) ||
        kind == calvex::kTypeObject;
    if (asObject)
    {
        invocation.arguments.AddObject(argument);
        return true;
    }
    if (kind == calvex::kTypeValueType && argumentClass == parameter)
    {
        invocation.arguments.AddStruct(UnboxScriptingObject(argument));
        return true;
    }
    return false;
}

// The delayed call outlives the caller's string, so it gets a copy of its own, terminator
// included. FreeInvokeName has to free it with the same memory label.
char* CopyName(const char* name)
{
    const size_t length = std::strlen(name) + 1;
    char* copy = static_cast<char*>(AllocateWithLabel(length, kMemScriptManager, 16, "", __LINE__));
    std::memcpy(copy, name, length);
    return copy;
}

void FreeInvokeName(void* userData)
{
    FreeWithLabel(userData, kMemScriptManager);
}

bool InvokeNameEquals(void* userData, void* predicateData)
{
    return std::strcmp(static_cast<const char*>(userData), static_cast<const char*>(predicateData)) == 0;
}
} // namespace

void MonoBehaviour::RunStartOnce()
{
    if (m_DidStart)
        return;
    // Set before the calls, so a start method that leads back here doesn't start the component
    // twice.
    m_DidStart = 1;
    if (HasMethod(kSlotCoroutineMain))
        InvokeMethodOrCoroutine(m_Methods[kSlotCoroutineMain], nullptr);
    if (HasMethod(kSlotCoroutineStart))
        InvokeMethodOrCoroutine(m_Methods[kSlotCoroutineStart], nullptr);
}

void MonoBehaviour::CallUpdateMethodChecked(int32_t slot)
{
    // The checks read the behaviour and its instance; the method comes from
    // the class's shared table. A behaviour attached to its managers is
    // enabled on an active game object, so the game object is read only for
    // one that is not.
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsDormant())
        return;
    const int32_t instanceID = GetInstanceID();
    if (!m_DidStart)
        RunStartOnce();
    // The start methods can run any script code, even destroy or detach the component. IsAlive has
    // to stand first: it reads only the managed instance, and the short circuit keeps the other
    // tests off a destroyed component.
    if (!IsAlive(instance) || !HasMethod(slot) || !IsAttached())
        return;
    if (!IsAddedToManager() && !GetGameObject()->IsActiveInHierarchy())
        return;
    ScriptingInvocationNoArgs invocation(m_Methods[slot]);
    invocation.target = instance;
    invocation.objectInstanceIDContextForException = instanceID;
    invocation.InvokeLogged();
}

// Has the shape of a delayed-call callback. If an update came first and already started the
// component, RunStartOnce does nothing.
void MonoBehaviour::DelayedStartCall(Object* behaviour, void*)
{
    auto* script = static_cast<MonoBehaviour*>(behaviour);
    script->RunStartOnce();
}

void MonoBehaviour::CallRenderObject()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return;
    const int32_t instanceID = GetInstanceID();
    RunStartOnce();
    // The liveness test again precedes any read of the component. Unlike in
    // CallUpdateMethodChecked, the game object's active state is read even for a component added
    // to a manager.
    if (!IsAlive(instance) || !HasMethod(kSlotRenderObject) || !IsAttached() ||
        !GetGameObject()->IsActiveInHierarchy())
        return;
    ScriptingInvocationNoArgs invocation(m_Methods[kSlotRenderObject]);
    invocation.target = instance;
    invocation.objectInstanceIDContextForException = instanceID;
    invocation.InvokeLogged();
}

void MonoBehaviour::CallRenderImage(Object* source, Object* destination)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || !HasMethod(kSlotRenderImage))
        return;
    ScriptingInvocation invocation(m_Methods[kSlotRenderImage]);
    invocation.target = instance;
    invocation.objectInstanceIDContextForException = GetInstanceID();
    invocation.arguments.AddObject(source != nullptr ? GetOrCreateScriptingObject(source) : nullptr);
    invocation.arguments.AddObject(destination != nullptr ? GetOrCreateScriptingObject(destination)
                                                          : nullptr);
    invocation.InvokeLogged();
}

// False means that the method threw. When Check turns the invocation down, nothing is called and
// the answer is still true.
bool MonoBehaviour::CallMethodNoArgs(ScriptingMethodPtr method)
{
    ScriptingInvocation invocation(method);
    invocation.target = GetInstance();
    invocation.objectInstanceIDContextForException = GetInstanceIDFromScriptingObject(invocation.target);
    invocation.AdjustArgumentCount();
    if (!invocation.Check())
        return true;
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}

// True says that the method was found and tried, not that it succeeded: the result of
// CallMethodNoArgs is dropped.
bool MonoBehaviour::CallMethodByName(const char* name)
{
    ScriptingMethodPtr method = GetScriptingMethodByNameWithFlags(GetClass(), name, -1, kSearchParameterless);
    if (method.IsNull() || GetInstance() == nullptr)
        return false;
    CallMethodNoArgs(method);
    return true;
}

ScriptingMethodPtr MonoBehaviour::FindMethod(const char* name) const
{
    if (GetInstance() == nullptr)
        return ScriptingMethodPtr{};
    return GetScriptingMethodByNameWithFlags(GetClass(), name, -1, kSearchInstanceOnly);
}

// Exceptions go to exceptionOut unlogged, for the caller to report. A wrong argument count logs an
// error and returns null with no exception set, so to callers it looks like a call without a
// result. A method without parameters runs even if an argument was given.
ScriptingObjectPtr MonoBehaviour::InvokeMethod(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                               ScriptingExceptionPtr* exceptionOut)
{
    *exceptionOut = nullptr;
    const int32_t count = GetScriptingMethodParamCount(method);
    ScriptingInvocation invocation(method);
    invocation.target = GetInstance();
    invocation.logException = false;
    if (count == 0)
        return invocation.Invoke(exceptionOut);
    if (argument == nullptr || count >= 2)
    {
        const char* name = GetScriptingMethodName(method);
        const std::string head =
            Format("Failed to call function %s of class %s\n", name, GetScriptClassName().c_str());
        // A method with two parameters, given an argument, reports "with 1 parameter but the
        // function requires 2"; one with a single parameter and a null argument reports "with no
        // parameters but the function requires 1".
        const char* tail = argument == nullptr
                               ? "Calling function %s with no parameters but the function requires %d."
                               : "Calling function %s with 1 parameter but the function requires %d.";
        LogString((head + Format(tail, name, count)).c_str(), 0, "", __LINE__, kLogModeError, GetInstanceID(),
                  0, nullptr);
        return nullptr;
    }
    ScriptingObjectPtr boxed = nullptr;
    if (AddArgumentForParameter(invocation, argument, boxed))
        return invocation.Invoke(exceptionOut);
    // No direct match, for example an Int32 for a Boolean parameter: a managed helper gets the
    // instance, the method's name and the argument instead.
    ScriptingInvocation fallback(GetEngineScriptingClasses().setupCoroutine_InvokeMember);
    fallback.logException = false;
    fallback.arguments.AddObject(GetInstance());
    fallback.arguments.AddString(GetScriptingMethodName(method));
    fallback.arguments.AddObject(argument);
    return fallback.Invoke(exceptionOut);
}

Coroutine* MonoBehaviour::InvokeMethodOrCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument)
{
    // Fetched before the call, because the method may destroy the component. The ID for the
    // exception and the liveness test then come from the instance, not from this.
    ScriptingObjectPtr instance = GetInstance();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = InvokeMethod(method, argument, &exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, GetInstanceIDFromScriptingObject(instance));
        return nullptr;
    }
    if (result == nullptr || !IsAlive(instance))
        return nullptr;
    return TryStartCoroutineFromResult(method, result);
}

void MonoBehaviour::DispatchEngineMessage(Object* receiver, int32_t messageIndex, const MessageData& data)
{
    auto* behaviour = static_cast<MonoBehaviour*>(receiver);
    ScriptingObjectPtr instance = behaviour->GetInstance();
    const int32_t slot = kScriptMessageFixedSlots + messageIndex;
    if (behaviour->IsDormant() || instance == nullptr || !behaviour->HasMethod(slot))
        return;
    // A disabled component still gets messages, except those the table marks with
    // kMessageNotForDisabledScripts. Without a table none is held back.
    if (!behaviour->GetEnabled())
    {
        const MessageDispatchTable* table = GetMessageDispatchTable();
        if (table != nullptr &&
            (table->GetMessage(messageIndex).options & kMessageNotForDisabledScripts) != 0)
            return;
    }
    ScriptingInvocation invocation(behaviour->m_Methods[slot]);
    invocation.target = instance;
    invocation.objectInstanceIDContextForException = behaviour->GetInstanceID();
    switch (data.kind)
    {
    case 0:
        break;
    case kMessageParameterInt:
        invocation.arguments.AddInt(data.GetInt());
        break;
    case kMessageParameterBool:
        invocation.arguments.AddBoolean(data.GetInt() != 0);
        break;
    case kMessageParameterFloat:
        invocation.arguments.AddFloat(data.GetFloat());
        break;
    case kMessageParameterScriptingObject:
    {
        ScriptingObjectPtr object = (data.scriptingObject);
        ScriptingClassPtr expected =
            GetScriptingClassFromType(GetScriptingMethodParamType(invocation.method, 0));
        ScriptingClassPtr actual = GetScriptingClassOfObject(object);
        // A null object is let through. One of an unrelated class is reported and the message
        // dropped, since the method would get an argument of a type it didn't declare.
        if (object != nullptr && expected != nullptr && !ScriptingClassIsSubclassOf(actual, expected))
        {
            LogString(Format("%s couldn't be called because the expected parameter %s doesn't match %s.",
                             GetScriptingMethodName(invocation.method), GetScriptingClassName(expected),
                             GetScriptingClassName(actual))
                          .c_str(),
                      0, "", __LINE__, kLogModeError, behaviour->GetInstanceID(), 0, nullptr);
            return;
        }
        invocation.arguments.AddObject(object);
        break;
    }
    case kMessageParameterCollision:
    {
        // The 3D physics module makes the managed Collision of its record; without the module the handler
        // gets null.
        IPhysics* physics = GetIPhysics();
        invocation.arguments.AddObject(
            physics != nullptr
                ? static_cast<ScriptingObjectPtr>(physics->CreateCollisionScriptObject(data.GetPointer()))
                : nullptr);
        break;
    }
    case kMessageParameterCollision2D:
    {
        IPhysics2D* physics2D = GetIPhysics2D();
        invocation.arguments.AddObject(
            physics2D != nullptr
                ? static_cast<ScriptingObjectPtr>(physics2D->CreateCollision2D(data.GetPointer()))
                : nullptr);
        break;
    }
    default:
        // Every other kind is taken to carry an Object pointer, so a new kind with other data
        // needs a case of its own above.
        invocation.arguments.AddObject(GetOrCreateScriptingObject(static_cast<Object*>(data.GetPointer())));
        break;
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    // The instance is tested before behaviour is used again, as the handler may have destroyed it.
    // A handler declared to return IEnumerator goes on as a coroutine.
    if (result != nullptr && exception == nullptr && IsAlive(instance))
        behaviour->TryStartCoroutineFromResult(invocation.method, result);
}

// Looks at the instance and the slot alone. DispatchEngineMessage can still withhold the message
// from a dormant or disabled component.
bool MonoBehaviour::CanHandleEngineMessage(Object* receiver, int32_t messageIndex, const MessageData&)
{
    auto* behaviour = static_cast<MonoBehaviour*>(receiver);
    return behaviour->GetInstance() != nullptr &&
           behaviour->HasMethod(kScriptMessageFixedSlots + messageIndex);
}

// Delayed calls by name.

bool MonoBehaviour::InvokeDelayed(const char* name, float delay, float repeatRate)
{
    // Zero is accepted as it is; any other rate must exceed 0.00001. So 0.5 passes, while -1,
    // 0.000005 and NaN are refused, NaN because the comparison is negated. The test precedes
    // CopyName, so a refusal leaves no copy to free.
    if (repeatRate != 0.0f && !(repeatRate > 0.00001f))
        return false;
    GetDelayedCallManager().CallDelayed(&MonoBehaviour::InvokeCallback, GetInstanceID(), CopyName(name),
                                        &FreeInvokeName, kInvokeMode, delay, repeatRate);
    return true;
}

void MonoBehaviour::InvokeCallback(Object* behaviour, void* userData)
{
    auto* script = static_cast<MonoBehaviour*>(behaviour);
    if (script->GetInstance() == nullptr)
        return;
    // The method is looked up only when the call falls due, so InvokeDelayed accepts an unknown
    // name, and this call then does nothing.
    script->CallMethodByName(static_cast<const char*>(userData));
}

void MonoBehaviour::CancelInvokeByName(const char* name)
{
    GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), &MonoBehaviour::InvokeCallback,
                                              &InvokeNameEquals, const_cast<char*>(name));
}

// The callback's address tells these calls from those to Coroutine::Continue, which are queued
// under the same instance ID, so coroutines are not cancelled.
void MonoBehaviour::CancelAllInvokes()
{
    GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), &MonoBehaviour::InvokeCallback);
}

bool MonoBehaviour::IsInvokingAny() const
{
    return GetDelayedCallManager().HasDelayedCall(GetInstanceID(), &MonoBehaviour::InvokeCallback);
}

// The match is by text, not by address, since the queue holds copies of the names.
bool MonoBehaviour::IsInvokingByName(const char* name) const
{
    return GetDelayedCallManager().HasDelayedCall(GetInstanceID(), &MonoBehaviour::InvokeCallback,
                                                  &InvokeNameEquals, const_cast<char*>(name));
}

/*
 * Calls managed methods from native code. A caller builds an invocation from a method or a name,
 * fills its argument list in parameter order, and invokes it. Invoke passes the argument vector to
 * the runtime and sends a raised exception through HandleException, which keeps it and may log it.
 * The typed variants read the result from its box, except that InvokeBool can have it stored
 * directly. ResolvedScriptingCall stands apart: it only looks up a thunk for callers that run it
 * themselves.
 */
#include "Runtime/Mono/ScriptingInvocation.h"

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"

#include <cstring>

void* ScriptingArgumentList::NextValueSlot(int32_t kind)
{
    // Kind, value and address share one index, so the count moves on only after all three are
    // placed. The vector points into this list's own slots, so a copied list would still refer to
    // the original's values.
    kinds[count] = kind;
    void* slot = &values[count];
    arguments[count++] = slot;
    return slot;
}

void ScriptingArgumentList::AddPointer(void* pointer, int32_t kind)
{
    // The pointer itself is the argument and the value slot at this index stays unused, which
    // keeps the three arrays in step.
    kinds[count] = kind;
    arguments[count++] = pointer;
}

void ScriptingArgumentList::AddBoolean(bool value)
{
    *static_cast<uint8_t*>(NextValueSlot(kBoolean)) = value ? 1 : 0;
}

void ScriptingArgumentList::AddInt(int32_t value)
{
    // Copies the four bytes to the start of the eight-byte slot, where a callee given the slot's
    // address reads an int.
    std::memcpy(NextValueSlot(kInt), &value, sizeof(value));
}

void ScriptingArgumentList::AddFloat(float value)
{
    std::memcpy(NextValueSlot(kFloat), &value, sizeof(value));
}

void ScriptingArgumentList::AddString(const char* utf8)
{
    AddPointer(NewScriptingString(utf8), kString);
}

void ScriptingArgumentList::AddString(const String& text)
{
    // The length is passed along, so the text's end does not depend on a terminator.
    AddPointer(NewScriptingStringWithLength(text.c_str(), static_cast<int32_t>(text.size())), kString);
}

void ScriptingArgumentList::AddObject(ScriptingObjectPtr object)
{
    AddPointer(object, kObject);
}

void ScriptingArgumentList::AddStruct(void* valueAddress)
{
    // Only the address is stored: the struct must stay alive and in place until the call has run.
    AddPointer(valueAddress, kStruct);
}

void ScriptingArgumentList::AddArray(ScriptingArrayPtr array)
{
    AddPointer(array, kArray);
}

void ScriptingArgumentList::AddEnum(int32_t value)
{
    std::memcpy(NextValueSlot(kEnum), &value, sizeof(value));
}

void ScriptingArgumentList::AddInt64(int64_t value)
{
    std::memcpy(NextValueSlot(kInt64), &value, sizeof(value));
}

void ScriptingArgumentList::AddIntPtr(void* value)
{
    std::memcpy(NextValueSlot(kIntPtr), &value, sizeof(value));
}

ResolvedScriptingCall ResolvedScriptingCall::Resolve(ScriptingMethodPtr method)
{
    const calvex::MethodInfo* info = method.method;
    // The empty result lets callers test IsEmpty once instead of checking the method before each
    // call.
    if (info == nullptr || info->thunk == nullptr || info->IsStatic())
        return ResolvedScriptingCall{};
    // The result-dropping thunk is preferred because these callers do not read a result.
    const calvex::MethodThunk thunk =
        info->resultDroppingThunk != nullptr ? info->resultDroppingThunk : info->thunk;
    return ResolvedScriptingCall{thunk, info};
}

void ScriptingInvocationNoArgs::HandleException(ScriptingExceptionPtr raised)
{
    exception = raised;
    if (logException)
        LogScriptingException(raised, objectInstanceIDContextForException);
}

ScriptingInvocation::ScriptingInvocation(ScriptingObjectPtr object, const char* methodName)
    : ScriptingInvocationNoArgs(GetScriptingMethodByName(GetScriptingClassOfObject(object), methodName, -1))
{
    // Set in the body because the target belongs to the base class, whose constructor used here
    // takes only the method.
    target = object;
}

ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* nameSpace,
                                         const char* className, const char* methodName)
    : ScriptingInvocationNoArgs(FindScriptingMethod(assemblyName, nameSpace, className, methodName))
{
}

ScriptingInvocation::ScriptingInvocation(ScriptingClassPtr klass, const char* methodName)
    : ScriptingInvocationNoArgs(GetScriptingMethodByName(klass, methodName, -1))
{
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingExceptionPtr* exceptionOut, int options)
{
    *exceptionOut = nullptr;
    // The flag on the invocation becomes an option bit, added to those the caller passed.
    if (resultUnused)
        options |= kScriptingInvokeDropResult;
    // The argument count is not passed, so the list must hold at least as many entries as the
    // method has parameters. Check tests for an exact match.
    ScriptingObjectPtr result =
        InvokeScriptingMethod(method, target, arguments.arguments, exceptionOut, options);
    if (*exceptionOut == nullptr)
        return result;
    HandleException(*exceptionOut);
    return nullptr;
}

bool ScriptingInvocation::Check() const
{
    return GetScriptingMethodParamCount(method) == arguments.count;
}

ScriptingObjectPtr ScriptingInvocation::InvokeChecked()
{
    if (!Check())
        return nullptr;
    // The caller gets null for a mismatch, an exception or a null result alike; the exception
    // field tells whether something was raised.
    ScriptingExceptionPtr discarded = nullptr;
    return Invoke(&discarded);
}

void ScriptingInvocation::AdjustArgumentCount()
{
    const int32_t parameters = GetScriptingMethodParamCount(method);
    // Only lowers the count: three arguments for a one-parameter method become one, while one
    // argument for three parameters stays one. A negative parameter count gives zero.
    if (arguments.count > parameters)
        arguments.count = parameters < 0 ? 0 : parameters;
}

bool ScriptingInvocation::InvokeBool(ScriptingExceptionPtr* exceptionOut, int options)
{
    // A bool result is read where the method stores it rather than from a
    // box: enumerators are stepped every frame, and that would be a managed
    // object per step.
    const calvex::MethodInfo* info = method.method;
    // The direct path takes no options, so any option bit leads to the boxed path. The size test
    // keeps the result's index within the array below.
    if (options == 0 && info != nullptr && info->resultStoringThunk != nullptr &&
        GetScriptingTypeKind(info->returnType) == calvex::kTypeBoolean &&
        info->parameters.size() <= ScriptingArgumentList::kMaxArguments)
    {
        // One entry more than the argument list, for the result's address.
        void* withResult[ScriptingArgumentList::kMaxArguments + 1];
        std::memcpy(withResult, arguments.arguments, sizeof(arguments.arguments));
        bool value = false;
        // The result address follows the last parameter: with two parameters the arguments sit at
        // 0 and 1 and the address goes to 2. Writing to a copy leaves the argument list unchanged
        // for another call.
        withResult[info->parameters.size()] = &value;
        calvex::InvokeStoringResultUncounted(info, target, withResult, exceptionOut);
        if (*exceptionOut == nullptr)
            return value;
        HandleException(*exceptionOut);
        return false;
    }
    ScriptingObjectPtr result = Invoke(exceptionOut, options);
    if (*exceptionOut != nullptr || result == nullptr)
        return false;
    // A box of another class, such as an int, counts as false rather than being read as a bool.
    if (GetScriptingClassOfObject(result) != GetCommonScriptingClasses().boolean)
        return false;
    return *static_cast<const uint8_t*>(UnboxScriptingObject(result)) != 0;
}

int32_t ScriptingInvocation::InvokeInt(ScriptingExceptionPtr* exceptionOut, int options)
{
    ScriptingObjectPtr result = Invoke(exceptionOut, options);
    if (*exceptionOut != nullptr || result == nullptr)
        return 0;
    int32_t value;
    // The box's class is not checked here, so the method must return a 32-bit value.
    std::memcpy(&value, UnboxScriptingObject(result), sizeof(value));
    return value;
}

ScriptingObjectPtr InvokeScriptingMethodWithObject(ScriptingMethodPtr method, Object* object)
{
    ScriptingInvocation invocation(method);
    // The new invocation has no target, which is why the method must be static.
    invocation.arguments.AddObject(GetOrCreateScriptingObject(object));
    return invocation.InvokeLogged();
}

#pragma once

#include "Runtime/Mono/ScriptingBridge.h"

#include <cstdint>

class String;

// Up to ten arguments of a call into script code. Values added by value live
// in the list's own slots; the argument vector holds their addresses, the
// callers' value addresses or managed objects, in the order of the add calls.
// Nothing checks the count: a caller never adds an eleventh argument.
struct ScriptingArgumentList
{
    static constexpr int kMaxArguments = 10;
    enum Kind : int32_t
    {
        kBoolean = 0,
        kInt = 1,
        kFloat = 2,
        kString = 3,
        kObject = 4,
        kStruct = 5,
        kArray = 6,
        kEnum = 7,
        kInt64 = 8,
        kIntPtr = 9,
    };

    uint64_t values[kMaxArguments] = {};
    void* arguments[kMaxArguments] = {};
    int32_t kinds[kMaxArguments] = {};
    int32_t count = 0;

    void AddBoolean(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    void AddString(const char* utf8);
    void AddString(const String& text);
    void AddObject(ScriptingObjectPtr object);
    void AddStruct(void* valueAddress);
    void AddArray(ScriptingArrayPtr array);
    void AddEnum(int32_t value);
    void AddInt64(int64_t value);
    void AddIntPtr(void* value);

private:
    void* NextValueSlot(int32_t kind);
    void AddPointer(void* pointer, int32_t kind);
};

// A call of a managed method without arguments: the method, the target
// (none for a static method), the instance ID an exception is logged against
// and whether to log it. A managed exception never leaves Invoke: it is kept
// in `exception`, logged when asked, and handed to the caller.
class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethodPtr method) : method(method) {}
    virtual ~ScriptingInvocationNoArgs() = default;

    // The per-frame calls come through here: straight to the method's thunk,
    // no argument vector, no reference counting (the caller holds the target).
    virtual ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exceptionOut)
    {
        ScriptingObjectPtr result =
            calvex::InvokeUncounted(method.method, target, nullptr, exceptionOut, resultUnused);
        if (*exceptionOut == nullptr)
            return result;
        HandleException(*exceptionOut);
        return nullptr;
    }
    virtual bool Check() const { return true; }
    // Invoke, the exception only kept and logged.
    ScriptingObjectPtr InvokeLogged()
    {
        ScriptingExceptionPtr discarded = nullptr;
        return Invoke(&discarded);
    }

    ScriptingMethodPtr method{};
    ScriptingObjectPtr target = nullptr;
    int32_t objectInstanceIDContextForException = 0;
    bool logException = true;
    // The caller does not read the result: a value result is not boxed and
    // Invoke answers null.
    bool resultUnused = false;
    ScriptingExceptionPtr exception = nullptr;

protected:
    void HandleException(ScriptingExceptionPtr raised);
};

// A no-argument call resolved once for a class, for callers that run it on
// many instances of that class: the method's thunk (its result-dropping one
// where the method has a value result). Empty for a method without a body or
// a static one. Running it is calling the thunk with the instance; what the
// script raises reaches the caller's catch (the update passes catch once).
struct ResolvedScriptingCall
{
    static ResolvedScriptingCall Resolve(ScriptingMethodPtr method);
    bool IsEmpty() const { return thunk == nullptr; }

    calvex::MethodThunk thunk = nullptr;
    const calvex::MethodInfo* method = nullptr;
};

// A call with an argument list. The name-based constructors look the method
// up (any parameter count) and leave it empty when there is none.
class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethodPtr method) : ScriptingInvocationNoArgs(method) {}
    ScriptingInvocation(ScriptingObjectPtr target, const char* methodName);
    ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className,
                        const char* methodName);
    ScriptingInvocation(ScriptingClassPtr klass, const char* methodName);

    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exceptionOut) override
    {
        return Invoke(exceptionOut, 0);
    }
    // Option bit 0: the runtime unboxes boxed arguments to the parameter types.
    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exceptionOut, int options);
    // Whether the method takes exactly as many parameters as the list holds.
    bool Check() const override;
    // Invokes only when Check holds; null otherwise.
    ScriptingObjectPtr InvokeChecked();
    // Drops the arguments the method does not take.
    void AdjustArgumentCount();
    // True only when nothing was raised and the result is a boxed true.
    bool InvokeBool(ScriptingExceptionPtr* exceptionOut, int options = 0);
    // The boxed 32-bit result, 0 when something was raised.
    int32_t InvokeInt(ScriptingExceptionPtr* exceptionOut, int options = 0);

    ScriptingArgumentList arguments;
};

// A static call with the managed object of a native object as its one
// argument; exceptions are logged against instance ID 0.
ScriptingObjectPtr InvokeScriptingMethodWithObject(ScriptingMethodPtr method, Object* object);

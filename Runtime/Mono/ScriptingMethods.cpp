/*
 * Wraps the method records of Calvex classes in ScriptingMethodPtr handles, searches them by name
 * and invokes them. A search filters each class through Passes before moving to its parent, so a
 * method of the derived class is found ahead of one it hides. A failed search gives a null handle,
 * which InvokeScriptingMethod accepts but the accessors dereference unchecked, so callers have to
 * test it before asking for a name, parameters or class.
 */
#include "Runtime/Mono/ScriptingMethods.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Runtime.h"

#include <cstring>

void GetScriptingClassMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods)
{
    // Appends without clearing, so a caller that reuses the array has to empty it first. Parent
    // classes are not visited.
    for (const auto& method : klass->methods)
        methods.push_back(ScriptingMethodPtr{method.get(), 0});
}

ScriptingMethodPtr GetScriptingMethodByName(ScriptingClassPtr klass, const char* name, int32_t argumentCount)
{
    return GetScriptingMethodByNameWithFlags(klass, name, argumentCount, 0);
}

namespace
{
bool Passes(const calvex::MethodInfo& m, const char* name, int32_t argumentCount, int32_t flags)
{
    // Open generic methods have no concrete type arguments to be called with, so they never match.
    if (m.openGeneric || std::strcmp(m.name.c_str(), name) != 0)
        return false;
    // With -1 the first method of that name is taken whatever its parameters; with 2 only one with
    // exactly two parameters passes.
    if (argumentCount != -1 && static_cast<size_t>(argumentCount) != m.parameters.size())
        return false;
    // Each flag only narrows the choice, so asking for instance-only and static-only together
    // matches nothing.
    if ((flags & kScriptingMethodInstanceOnly) != 0 && m.IsStatic())
        return false;
    if ((flags & kScriptingMethodStaticOnly) != 0 && !m.IsStatic())
        return false;
    if ((flags & kScriptingMethodNoParameters) != 0 && !m.parameters.empty())
        return false;
    return true;
}
} // namespace

ScriptingMethodPtr GetScriptingMethodByNameWithFlags(ScriptingClassPtr klass, const char* name,
                                                     int32_t argumentCount, int32_t flags)
{
    for (ScriptingClassPtr c = klass; c != nullptr; c = c->parent)
    {
        for (const auto& m : c->methods)
            if (Passes(*m, name, argumentCount, flags))
                return ScriptingMethodPtr{m.get(), 0};
        if ((flags & kScriptingMethodThisClassOnly) != 0)
            break;
    }
    return ScriptingMethodPtr{};
}

const char* GetScriptingMethodName(ScriptingMethodPtr method)
{
    return method.method->name.c_str();
}

int32_t GetScriptingMethodParamCount(ScriptingMethodPtr method)
{
    return static_cast<int32_t>(method.method->parameters.size());
}

ScriptingTypePtr GetScriptingMethodParamType(ScriptingMethodPtr method, int32_t index)
{
    // The negative test has to come before the index is cast to size_t, where -1 would become a
    // huge value.
    if (index < 0 || index >= GetScriptingMethodParamCount(method))
        return nullptr;
    return method.method->parameters[static_cast<size_t>(index)];
}

ScriptingTypePtr GetScriptingMethodReturnType(ScriptingMethodPtr method)
{
    return method.method->returnType;
}

ScriptingClassPtr GetScriptingMethodClass(ScriptingMethodPtr method)
{
    return method.method->klass;
}

bool IsScriptingMethodInstance(ScriptingMethodPtr method)
{
    return !method.method->IsStatic();
}

bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    return calvex::HasAttribute(method.method->attributes, attributeClass);
}

ScriptingMethodPtr ToScriptingMethodHandle(const calvex::MethodInfo* method)
{
    return ScriptingMethodPtr{method, 0};
}

namespace
{
constexpr size_t kMaxConvertedArguments = 16;
} // namespace

ScriptingObjectPtr InvokeScriptingMethod(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                         void** arguments, ScriptingExceptionPtr* exception, int32_t options)
{
    // Cleared before the null check below, so a call through a null handle leaves no old exception
    // for the caller to misread.
    if (exception != nullptr)
        *exception = nullptr;
    if (method.method == nullptr)
        return nullptr;
    // Stands in for the caller's vector, whose entries stay as they were. It must remain in scope
    // until the invocation returns, because arguments may point to it.
    void* converted[kMaxConvertedArguments];
    const size_t count = method.method->parameters.size();
    if ((options & kScriptingInvokeConvertArguments) != 0 && arguments != nullptr &&
        count <= kMaxConvertedArguments)
    {
        // Value parameters given as boxes are passed as the values inside them.
        for (size_t i = 0; i < count; ++i)
        {
            const calvex::TypeInfo* type = method.method->parameters[i];
            // By-ref parameters are passed on as given even when they refer to a value type, since
            // the callee expects an address it can write through.
            const bool value = type != nullptr && type->kind != calvex::kTypeByRef &&
                               type->klass != nullptr && type->klass->valueType;
            converted[i] = value ? calvex::Unbox(static_cast<calvex::MObject*>(arguments[i])) : arguments[i];
        }
        arguments = converted;
    }
    // A local receives the exception, so the invocation has somewhere to store it even when the
    // caller passes no pointer.
    ScriptingExceptionPtr thrown = nullptr;
    ScriptingObjectPtr result = calvex::InvokeUncounted(method.method, target, arguments, &thrown,
                                                        (options & kScriptingInvokeDropResult) != 0);
    if (exception != nullptr)
        *exception = thrown;
    return result;
}

ScriptingObjectPtr InvokeScriptingMethodNoConversion(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                                     void** arguments, ScriptingExceptionPtr* exception)
{
    // Without options the arguments must already have the form the method expects, and the result
    // is kept.
    return InvokeScriptingMethod(method, target, arguments, exception, 0);
}

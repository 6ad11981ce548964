#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// Methods of managed classes, their search and their invocation.

// Search flags: 1 rejects static methods, 2 instance methods, 4 methods with
// parameters; 8 searches the class alone, without its parents.
enum ScriptingMethodSearchFlags : int32_t
{
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodNoParameters = 4,
    kScriptingMethodThisClassOnly = 8,
};

void GetScriptingClassMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods);
// Count -1 accepts any count; logs nothing.
ScriptingMethodPtr GetScriptingMethodByName(ScriptingClassPtr klass, const char* name, int32_t argumentCount);
ScriptingMethodPtr GetScriptingMethodByNameWithFlags(ScriptingClassPtr klass, const char* name,
                                                     int32_t argumentCount, int32_t flags);
const char* GetScriptingMethodName(ScriptingMethodPtr method);
int32_t GetScriptingMethodParamCount(ScriptingMethodPtr method);
// Null when the index is not below the count.
ScriptingTypePtr GetScriptingMethodParamType(ScriptingMethodPtr method, int32_t index);
ScriptingTypePtr GetScriptingMethodReturnType(ScriptingMethodPtr method);
ScriptingClassPtr GetScriptingMethodClass(ScriptingMethodPtr method);
bool IsScriptingMethodInstance(ScriptingMethodPtr method);
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);
ScriptingMethodPtr ToScriptingMethodHandle(const calvex::MethodInfo* method);

// Invocation option bit 0: boxed arguments are converted to the parameter
// types; bit 1: the caller does not read the result, so a value result is not
// boxed and the call answers null.
enum : int32_t
{
    kScriptingInvokeConvertArguments = 1,
    kScriptingInvokeDropResult = 2,
};

// Calls the method with the argument vector (object addresses for reference
// parameters, value addresses otherwise). A managed exception is stored in
// exception (cleared first) and the result is then null; a static method
// ignores the target.
ScriptingObjectPtr InvokeScriptingMethod(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                         void** arguments, ScriptingExceptionPtr* exception, int32_t options);
ScriptingObjectPtr InvokeScriptingMethodNoConversion(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                                     void** arguments, ScriptingExceptionPtr* exception);

#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The static methods of "OrvelEngine" "StackTraceUtility" that the log and
// the exception log call, as the engine scripting classes record found them
// in the script manager's assemblies; a method that is missing (or every one,
// when there is no script manager) is null and skipped.
struct StackTraceUtilityMethods
{
    ScriptingMethodPtr postprocessStacktrace;
    ScriptingMethodPtr extractStringFromExceptionInternal;
    ScriptingMethodPtr setProjectFolder;
};
StackTraceUtilityMethods GetStackTraceUtilityMethods();

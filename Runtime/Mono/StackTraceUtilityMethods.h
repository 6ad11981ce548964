#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The static methods of "OrvelEngine" "StackTraceUtility" that the log and
// the exception log call; a method that is missing is null and skipped. The
// engine scripting classes record will hold them once it exists; until then
// they are found by name in "OrvelEngine.dll".
struct StackTraceUtilityMethods
{
    ScriptingMethodPtr postprocessStacktrace;
    ScriptingMethodPtr extractStringFromExceptionInternal;
    ScriptingMethodPtr setProjectFolder;
};
StackTraceUtilityMethods GetStackTraceUtilityMethods();

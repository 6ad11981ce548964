#include "Runtime/Mono/StackTraceUtilityMethods.h"

#include "Platform/Calvex/Runtime.h"

StackTraceUtilityMethods GetStackTraceUtilityMethods()
{
    const calvex::ClassInfo* klass =
        calvex::FindClassInImage(calvex::FindImage("OrvelEngine.dll"), "OrvelEngine", "StackTraceUtility");
    return StackTraceUtilityMethods{
        ScriptingMethodPtr{calvex::FindOwnMethod(klass, "PostprocessStacktrace", 2), 0},
        ScriptingMethodPtr{calvex::FindOwnMethod(klass, "ExtractStringFromExceptionInternal", 3), 0},
        ScriptingMethodPtr{calvex::FindOwnMethod(klass, "SetProjectFolder", 1), 0},
    };
}

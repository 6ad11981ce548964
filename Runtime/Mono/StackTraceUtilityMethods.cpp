/*
 * Copies three method pointers out of the engine scripting classes record, or answers all nulls
 * when there is no script manager.
 */
#include "Runtime/Mono/StackTraceUtilityMethods.h"

#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"

StackTraceUtilityMethods GetStackTraceUtilityMethods()
{
    // Without a script manager no project assemblies are open.
    if (GetMonoManagerIfExists() == nullptr)
        return StackTraceUtilityMethods{};
    const EngineScriptingClasses& engine = GetEngineScriptingClasses();
    // Filled by position, so the order must match the struct's fields.
    return StackTraceUtilityMethods{
        engine.stackTraceUtility_PostprocessStacktrace,
        engine.stackTraceUtility_ExtractStringFromExceptionInternal,
        engine.stackTraceUtility_SetProjectFolder,
    };
}

/*
 * Yields null until a Mono manager exists, then reads the class from the shared record.
 */
#include "Runtime/Mono/EngineExceptionClass.h"

#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"

ScriptingClassPtr GetEngineExceptionClass()
{
    // The check must come first: GetEngineScriptingClasses builds and publishes a record on its
    // first call, so asking too early would fix lookups made without a manager as the current
    // record until the next fill.
    return GetMonoManagerIfExists() != nullptr ? GetEngineScriptingClasses().orvelException : nullptr;
}

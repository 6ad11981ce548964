/*
 * Asks the current scripting manager on each call, so an early null is not remembered.
 */
#include "Runtime/Mono/ScriptingClassForClassID.h"

#include "Runtime/Mono/ScriptingManager.h"

ScriptingClassPtr GetScriptingClassForClassID(int32_t classID)
{
    ScriptingManager* manager = GetScriptingManagerIfExists();
    return manager != nullptr ? manager->GetScriptingClassForClassID(classID) : nullptr;
}

#pragma once

#include "Runtime/Mono/ScriptingObjectHooks.h"

#include <cstdint>

// Stand-in for the managed runtime until the script binding exists: a managed
// engine object is this record, and every hook call is counted so that callers
// can see what the object model asked for.
struct ScriptingObject
{
    int32_t instanceID;
    Object* cachedPtr;
};

struct ScriptingHookCounts
{
    int32_t handlesCreated;
    int32_t handlesFreed;
    int32_t instanceIDsSet;
    int32_t cachedPtrsSet;
};

const ScriptingHookCounts& GetScriptingHookCounts();
void ResetScriptingHookCounts();

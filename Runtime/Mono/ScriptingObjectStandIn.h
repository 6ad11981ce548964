#pragma once

#include "Runtime/Mono/ScriptingObjectHooks.h"

#include <cstdint>

// Stand-in for the managed runtime until the script binding exists: a managed
// engine object is this record, and every hook call is counted so that callers
// can see what the object model asked for.
// The two fields sit behind a 16-byte header, where the scripting layer's
// engine objects keep them.
struct ScriptingObject
{
    uint8_t header[16];
    int32_t instanceID;
    Object* cachedPtr;
};

inline ScriptingObject* AsStandIn(ScriptingObjectPtr object)
{
    return reinterpret_cast<ScriptingObject*>(object);
}
inline ScriptingObjectPtr AsWrapper(ScriptingObject* object)
{
    return reinterpret_cast<ScriptingObjectPtr>(object);
}

struct ScriptingHookCounts
{
    int32_t handlesCreated;
    int32_t handlesFreed;
    int32_t instanceIDsSet;
    int32_t cachedPtrsSet;
};

const ScriptingHookCounts& GetScriptingHookCounts();
void ResetScriptingHookCounts();

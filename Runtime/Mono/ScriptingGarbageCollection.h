#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// Handles that keep managed objects alive, collection and the liveness pass.

// A strong, pinned handle (objects never move); 0 for null.
ScriptingGCHandle NewScriptingGCHandle(ScriptingObjectPtr object);
// Null when the handle was freed or is not valid.
ScriptingObjectPtr GetScriptingGCHandleTarget(ScriptingGCHandle handle);
// A handle that is not live is ignored.
void FreeScriptingGCHandle(ScriptingGCHandle handle);

// A full collection (main thread, holding no other lock).
void CollectScriptingGarbage();

// Reachability of the objects of a filter class (or derived). Begin calls the
// world-stopping callback, then stops every other managed thread until End,
// which resumes them and calls the world-started callback. Matches are
// reported in batches of (objects, count, user data).
struct ScriptingLivenessState;
using ScriptingLivenessReport = void (*)(ScriptingObjectPtr* objects, int32_t count, void* userData);
using ScriptingWorldCallback = void (*)();
ScriptingLivenessState* BeginScriptingLivenessCalculation(ScriptingClassPtr filter,
                                                          int32_t expectedObjectCount,
                                                          ScriptingLivenessReport report, void* userData,
                                                          ScriptingWorldCallback worldStarted,
                                                          ScriptingWorldCallback worldStopping);
void CalculateScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state);
// From every object held by something the collector does not trace (statics and the like).
void CalculateScriptingLivenessFromStatics(ScriptingLivenessState* state);
void EndScriptingLivenessCalculation(ScriptingLivenessState* state);

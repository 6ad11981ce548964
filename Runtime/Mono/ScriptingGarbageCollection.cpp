/*
 * Passes garbage collector handles, collections and liveness passes on to the calvex heap. A
 * liveness pass runs in a fixed order: Begin creates the state, the root and statics calls use it
 * any number of times, and End finishes the pass and frees the state.
 */
#include "Runtime/Mono/ScriptingGarbageCollection.h"

#include "Platform/Calvex/Heap.h"

// Wraps the heap's own state so that the header can leave this type opaque.
struct ScriptingLivenessState
{
    calvex::LivenessState* state;
};

ScriptingGCHandle NewScriptingGCHandle(ScriptingObjectPtr object)
{
    return calvex::NewGCHandle(object);
}

ScriptingObjectPtr GetScriptingGCHandleTarget(ScriptingGCHandle handle)
{
    return calvex::GCHandleTarget(handle);
}

void FreeScriptingGCHandle(ScriptingGCHandle handle)
{
    calvex::FreeGCHandle(handle);
}

void CollectScriptingGarbage()
{
    calvex::CollectGarbage();
}

ScriptingLivenessState* BeginScriptingLivenessCalculation(ScriptingClassPtr filter,
                                                          int32_t expectedObjectCount,
                                                          ScriptingLivenessReport report, void* userData,
                                                          ScriptingWorldCallback worldStarted,
                                                          ScriptingWorldCallback worldStopping)
{
    // The caller owns this allocation and must hand it to EndScriptingLivenessCalculation, which
    // also ends the heap's pass.
    return new ScriptingLivenessState{
        calvex::BeginLiveness(filter, expectedObjectCount, report, userData, worldStarted, worldStopping)};
}

void CalculateScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state)
{
    calvex::LivenessFromRoot(root, state->state);
}

void CalculateScriptingLivenessFromStatics(ScriptingLivenessState* state)
{
    calvex::LivenessFromStatics(state->state);
}

void EndScriptingLivenessCalculation(ScriptingLivenessState* state)
{
    calvex::EndLiveness(state->state);
    // Deleted last because the line above still reads the heap state from it; the caller's pointer
    // is dead from here on.
    delete state;
}

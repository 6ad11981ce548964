#pragma once

#include "Runtime/Animation/ManagedAnimationRecords.h"

#include <cstdint>

class Object;

// What the animator component answers to its script calls. The animator installs its own table; until then
// the default answers as an animator without a controller: every trigger call gives status 64 (no
// controller), whose report is silent, the state information stays zero, there is no controller, and Play
// and Update do nothing. Status 1 is success; 2, 4 and 8 are reported as a missing parameter, a parameter
// of another type and one controlled by a curve. Main thread.
struct AnimatorScriptCalls
{
    int32_t (*setTrigger)(Object& animator, int32_t nameHash);
    int32_t (*resetTrigger)(Object& animator, int32_t nameHash);
    // False (the record untouched) when the layer has no state.
    bool (*getCurrentStateInfo)(Object& animator, int32_t layer, OrvelEngine::ManagedAnimatorStateInfo& info);
    void (*play)(Object& animator, int32_t layer, int32_t stateNameHash, float normalizedTime);
    Object* (*getController)(Object& animator);
    void (*update)(Object& animator, float deltaTime);
    void (*reportParameterError)(Object& animator, int32_t status, const char* name);
};

enum AnimatorParameterStatus : int32_t
{
    kAnimatorParameterOK = 1,
    kAnimatorParameterNotFound = 2,
    kAnimatorParameterTypeMismatch = 4,
    kAnimatorParameterControlledByCurve = 8,
    kAnimatorNoController = 64,
};

const AnimatorScriptCalls& GetAnimatorScriptCalls();
// Null puts the default back.
void SetAnimatorScriptCalls(const AnimatorScriptCalls* calls);
const AnimatorScriptCalls& GetDefaultAnimatorScriptCalls();

// The animator's parameter-error log for a refused trigger or value call: nothing for 1 or 64, else the
// message for the status with the name, against the animator.
void ReportAnimatorParameterError(Object& animator, int32_t status, const char* name);

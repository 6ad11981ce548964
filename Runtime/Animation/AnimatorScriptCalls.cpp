/*
 * Keeps one pointer to the table of animator calls in force, which starts at a constant table of
 * do-nothing answers. Installing a table swaps the pointer and the getter dereferences it, so a
 * caller gets whichever table was set last.
 */
#include "Runtime/Animation/AnimatorScriptCalls.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogString.h"

#include <string>

namespace
{
int32_t NoController(Object&, int32_t)
{
    return kAnimatorNoController;
}

bool NoState(Object&, int32_t, OrvelEngine::ManagedAnimatorStateInfo&)
{
    return false;
}

void NoPlay(Object&, int32_t, int32_t, float)
{
}

Object* NoControllerAsset(Object&)
{
    return nullptr;
}

void NoUpdate(Object&, float)
{
}

constexpr AnimatorScriptCalls kDefault{&NoController,
                                       &NoController,
                                       &NoState,
                                       &NoPlay,
                                       &NoControllerAsset,
                                       &NoUpdate,
                                       &ReportAnimatorParameterError};

// Constant-initialised, so static initialisers elsewhere already find the default table. An
// installed table is kept by address and must outlive its use.
const AnimatorScriptCalls* s_Calls = &kDefault;
} // namespace

const AnimatorScriptCalls& GetAnimatorScriptCalls()
{
    return *s_Calls;
}

void SetAnimatorScriptCalls(const AnimatorScriptCalls* calls)
{
    s_Calls = calls != nullptr ? calls : &kDefault;
}

const AnimatorScriptCalls& GetDefaultAnimatorScriptCalls()
{
    return kDefault;
}

void ReportAnimatorParameterError(Object& animator, int32_t status, const char* name)
{
    // The status is compared whole, not bit by bit: 6 (2 | 4) matches no case and logs nothing.
    const char* format = status == kAnimatorParameterNotFound       ? "Parameter '%s' does not exist."
                         : status == kAnimatorParameterTypeMismatch ? "Parameter type '%s' does not match."
                         : status == kAnimatorParameterControlledByCurve
                             ? "Parameter '%s' is controlled by a curve."
                             : nullptr;
    if (format == nullptr)
        return;
    std::string message(format);
    // Each format above contains "%s"; without it find would give npos and replace would throw.
    message.replace(message.find("%s"), 2, name != nullptr ? name : "");
    LogString(message.c_str(), 0, "", __LINE__, kLogModeWarning, animator.GetInstanceID(), 0, nullptr);
}

#include "Runtime/Animation/StateMachineMessages.h"

#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingMethods.h"

#include <cstring>

namespace
{
constexpr int32_t kFirstStateSlot = 21;
constexpr int32_t kFirstStateMachineSlot = 26;
constexpr const char* kMessageNames[] = {"OnStateEnter",      "OnStateExit", "OnStateUpdate",
                                         "OnStateMove",       "OnStateIK",   "OnStateMachineEnter",
                                         "OnStateMachineExit"};

// The method of that name the script declares itself, below StateMachineBehaviour; none without one.
ScriptingMethodPtr FindOwnMethod(ScriptingClassPtr klass, const char* name)
{
    ScriptingClassPtr behaviour = GetEngineScriptingClasses().stateMachineBehaviour;
    dynamic_array<ScriptingMethodPtr> methods(kMemTempAlloc);
    for (ScriptingClassPtr c = klass; c != nullptr && c != behaviour; c = GetScriptingParentClass(c))
    {
        methods.clear();
        GetScriptingClassMethods(c, methods);
        for (ScriptingMethodPtr method : methods)
            if (IsScriptingMethodInstance(method) && std::strcmp(GetScriptingMethodName(method), name) == 0)
                return method;
    }
    return ScriptingMethodPtr{};
}

ScriptingMethodPtr Check(ScriptingMethodPtr found, ScriptingClassPtr klass, Object* logObject, bool withState)
{
    ScriptingMethodPtr method = FindOwnMethod(klass, GetScriptingMethodName(found));
    if (method.IsNull())
        return method;
    const ScriptingClassPtr animator = GetEngineScriptingClasses().animator;
    const ScriptingClassPtr index = GetCommonScriptingClasses().int32;
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    const ScriptingClassPtr playable = classes.animatorControllerPlayable;
    ScriptingClassPtr expected[4];
    int32_t count = 0;
    expected[count++] = animator;
    if (withState)
        expected[count++] = classes.animatorStateInfo;
    expected[count++] = index;
    expected[count] = playable;
    const int32_t parameters = GetScriptingMethodParamCount(method);
    if (parameters != count && parameters != count + 1)
        return method;
    return CheckScriptMethodSignature(method, klass, expected, parameters, logObject) ? method
                                                                                      : ScriptingMethodPtr{};
}

ScriptingMethodPtr CheckStateMessage(ScriptingMethodPtr found, ScriptingClassPtr klass, Object* logObject)
{
    return Check(found, klass, logObject, true);
}

ScriptingMethodPtr CheckStateMachineMessage(ScriptingMethodPtr found, ScriptingClassPtr klass,
                                            Object* logObject)
{
    return Check(found, klass, logObject, false);
}
} // namespace

void RegisterStateMachineMessages()
{
    for (int32_t i = 0; i < 7; ++i)
    {
        const int32_t slot = kFirstStateSlot + i;
        RegisterScriptMessageMethod(
            slot, slot < kFirstStateMachineSlot ? &CheckStateMessage : &CheckStateMachineMessage,
            kMessageNames[i]);
    }
}

void UnregisterStateMachineMessages()
{
    for (int32_t slot = kFirstStateSlot; slot < kFirstStateSlot + 7; ++slot)
        RegisterScriptMessageMethod(slot, nullptr, nullptr);
}

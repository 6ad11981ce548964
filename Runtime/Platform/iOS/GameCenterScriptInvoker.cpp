/*
 * Carries game-centre answers into managed code. The installed function takes a method name and an
 * integer, attaches the calling thread to scripting where needed and calls a static method of the
 * platform class; callers with a target object can use the same attach and call steps themselves.
 * An invocation is looked up, filled with arguments, checked against its method and only then run.
 * A call that fails the lookup or the check is logged and dropped.
 */
#include "Runtime/Platform/iOS/GameCenterScriptInvoker.h"

#include "Platform/Calvex/Threads.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingDomain.h"
#include "Runtime/Mono/ScriptingThreadAttachments.h"
#include "Runtime/Player/GameCenterCallbacks.h"

#include <string>

namespace
{
void InvokeGameCenterPlatform(const char* methodName, int32_t argument)
{
    // Capturing by reference is enough here, because the work has finished when
    // RunAttachedToScripting returns.
    RunAttachedToScripting(
        [&]
        {
            InvokeGameCenterMethod(nullptr, methodName,
                                   [argument](ScriptingArgumentList& arguments)
                                   {
                                       // The marker value adds nothing to the list, so a method
                                       // without parameters can be called through the same path.
                                       if (argument != kGameCenterNoArgument)
                                           arguments.AddInt(argument);
                                   });
        });
}
} // namespace

void InstallGameCenterScriptInvoker()
{
    SetGameCenterScriptInvoker(&InvokeGameCenterPlatform);
}

void RunAttachedToScripting(const std::function<void()>& work)
{
    if (calvex::IsMainThread())
    {
        work();
        return;
    }
    AttachCurrentThreadToScripting(GetScriptingDomain());
    {
        // The inner block ends this scope before the thread detaches; the scope must not outlive
        // the attachment.
        calvex::ManagedWorkScope scope;
        work();
    }
    DetachCurrentThreadFromScripting();
}

void InvokeGameCenterMethod(ScriptingObjectPtr target, const char* methodName,
                            const std::function<void(ScriptingArgumentList&)>& addArguments)
{
    ScriptingInvocation invocation;
    if (target != nullptr)
        invocation = ScriptingInvocation(target, methodName);
    else if (ScriptingClassPtr platform = GetEngineScriptingClasses().gameCenterPlatform)
        invocation = ScriptingInvocation(platform, methodName);
    const char* owner = target != nullptr ? "leaderboard" : "platform";
    if (invocation.method.method == nullptr)
    {
        const std::string message = std::string("The game-centre ") + owner + " class has no method " +
                                    methodName + "; its answer is dropped.";
        ORVEL_LOG_ERROR(message.c_str());
        return;
    }
    invocation.target = target;
    if (addArguments)
        addArguments(invocation.arguments);
    // Runs once the arguments are in, because it fits their count to the method; the check after
    // it then refuses a method that wants more.
    invocation.AdjustArgumentCount();
    // A method taking more than the answer brings would read arguments that are not there.
    if (!invocation.Check())
    {
        const std::string message = std::string("The game-centre ") + owner + " method " + methodName +
                                    " takes arguments the answer does not bring; the answer is dropped.";
        ORVEL_LOG_ERROR(message.c_str());
        return;
    }
    invocation.InvokeLogged();
}

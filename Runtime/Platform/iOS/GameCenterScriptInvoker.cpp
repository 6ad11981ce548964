#include "Runtime/Platform/iOS/GameCenterScriptInvoker.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/GameCenterCallbacks.h"

#include <string>

namespace
{
void InvokeGameCenterPlatform(const char* methodName, int32_t argument)
{
    ScriptingClassPtr platform = GetEngineScriptingClasses().gameCenterPlatform;
    ScriptingInvocation invocation;
    if (platform != nullptr)
        invocation = ScriptingInvocation(platform, methodName);
    if (invocation.method.method == nullptr)
    {
        const std::string message = std::string("The game-centre platform class has no method ") +
                                    methodName + "; its answer is dropped.";
        ORVEL_LOG_ERROR(message.c_str());
        return;
    }
    if (argument != kGameCenterNoArgument)
        invocation.arguments.AddInt(argument);
    invocation.AdjustArgumentCount();
    invocation.InvokeLogged();
}
} // namespace

void InstallGameCenterScriptInvoker()
{
    SetGameCenterScriptInvoker(&InvokeGameCenterPlatform);
}

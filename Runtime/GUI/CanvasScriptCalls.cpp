/*
 * Caches the managed method in one static record that a scripting class cache callback resets, so
 * the next call looks the method up again.
 */
#include "Runtime/GUI/CanvasScriptCalls.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
struct CanvasMethods
{
    // Set even when the lookup finds nothing, so a missing method is not searched for again until
    // Forget runs.
    bool found = false;
    ScriptingMethodPtr sendWillRenderCanvases{};
};
CanvasMethods s_Methods;

void Forget(CommonScriptingClasses&)
{
    s_Methods = CanvasMethods();
}

const CanvasMethods& Methods()
{
    static bool s_Registered = false;
    if (!s_Registered)
    {
        RegisterScriptingClassCacheCallbacks(&Forget, &Forget);
        s_Registered = true;
    }
    if (!s_Methods.found)
    {
        s_Methods.sendWillRenderCanvases =
            FindScriptingMethodOrLog("OrvelEngine.dll", "OrvelEngine", "Canvas", "SendWillRenderCanvases");
        s_Methods.found = true;
    }
    return s_Methods;
}
} // namespace

void CallSendWillRenderCanvases()
{
    // Tested before Methods(), so no failed lookup is remembered while there is no Mono manager.
    if (GetMonoManagerIfExists() == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(Methods().sendWillRenderCanvases);
    if (invocation.method.IsNull())
        return;
    invocation.resultUnused = true;
    invocation.InvokeLogged();
}

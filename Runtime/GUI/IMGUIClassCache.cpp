/*
 * Resolves the managed GUI classes and methods once into a single heap-allocated cache and wraps
 * the managed calls in native functions. A wrapper first checks that scripts are loaded, then
 * fetches its method from the cache, adds the arguments in parameter order and invokes it with the
 * exception captured. Release drops the cache, and the next request looks everything up again.
 */
#include "Runtime/GUI/IMGUIClassCache.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"

namespace
{
constexpr const char* kAssembly = "OrvelEngine.dll";
constexpr const char* kNameSpace = "OrvelEngine";

// Null means that nothing has been resolved since the start or the last Release.
IMGUIClassCache* s_Cache = nullptr;

// Deleting the cache invalidates references handed out by GetIMGUIClassCache, so callers should
// fetch it anew for a call and not store it.
void Release(CommonScriptingClasses&)
{
    delete s_Cache;
    s_Cache = nullptr;
}

// The managed steps run only while the game's scripts are loaded; the native GUI works without them.
bool ScriptsLoaded()
{
    return GetMonoManagerIfExists() != nullptr;
}

// A null result means either that nothing was raised or that the method is missing. Logging is
// turned off because the exception goes back to the caller, which decides whether to report it.
ScriptingExceptionPtr InvokeStatic(ScriptingInvocation& invocation)
{
    if (invocation.method.IsNull())
        return nullptr;
    invocation.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception;
}
} // namespace

const IMGUIClassCache& GetIMGUIClassCache()
{
    if (s_Cache != nullptr)
        return *s_Cache;
    // The flag outlives the cache: rebuilding after a Release must not register the callbacks a
    // second time.
    static bool s_Registered = false;
    if (!s_Registered)
    {
        RegisterScriptingClassCacheCallbacks(&Release, &Release);
        s_Registered = true;
    }
    s_Cache = new IMGUIClassCache();
    s_Cache->guiStyle = FindScriptingClass(kAssembly, kNameSpace, "GUIStyle");
    s_Cache->guiSkin = FindScriptingClass(kAssembly, kNameSpace, "GUISkin");
    s_Cache->sliderState = FindScriptingClass(kAssembly, kNameSpace, "SliderState");
    s_Cache->callWindowDelegate = FindScriptingMethod(kAssembly, kNameSpace, "GUI", "CallWindowDelegate");
    s_Cache->event = FindScriptingClass(kAssembly, kNameSpace, "Event");
    s_Cache->sendMouseEvents = FindScriptingClass(kAssembly, kNameSpace, "SendMouseEvents");
    s_Cache->makeMasterEventCurrent =
        FindScriptingMethod(kAssembly, kNameSpace, "Event", "Internal_MakeMasterEventCurrent");
    s_Cache->beginGUI = FindScriptingMethod(kAssembly, kNameSpace, "GUIUtility", "BeginGUI");
    s_Cache->endGUI = FindScriptingMethod(kAssembly, kNameSpace, "GUIUtility", "EndGUI");
    s_Cache->endGUIFromException =
        FindScriptingMethod(kAssembly, kNameSpace, "GUIUtility", "EndGUIFromException");
    s_Cache->getGUITargetAttrValue =
        FindScriptingMethod(kAssembly, kNameSpace, "GUITargetAttribute", "GetGUITargetAttrValue");
    return *s_Cache;
}

void CallMakeMasterEventCurrent(int32_t displayIndex)
{
    if (!ScriptsLoaded())
        return;
    ScriptingInvocation invocation(GetIMGUIClassCache().makeMasterEventCurrent);
    invocation.arguments.AddInt(displayIndex);
    // Whatever the method raises is dropped here; the dispatch goes on without it.
    InvokeStatic(invocation);
}

// A non-null result tells IMGUIModule::DoGUI to skip the script's own GUI method and go straight
// to the exception path.
ScriptingExceptionPtr CallBeginGUI(int32_t skinMode, int32_t instanceID, int32_t layoutFlag)
{
    if (!ScriptsLoaded())
        return nullptr;
    ScriptingInvocation invocation(GetIMGUIClassCache().beginGUI);
    invocation.arguments.AddInt(skinMode);
    invocation.arguments.AddInt(instanceID);
    invocation.arguments.AddInt(layoutFlag);
    return InvokeStatic(invocation);
}

ScriptingExceptionPtr CallEndGUI(int32_t layoutFlag)
{
    if (!ScriptsLoaded())
        return nullptr;
    ScriptingInvocation invocation(GetIMGUIClassCache().endGUI);
    invocation.arguments.AddInt(layoutFlag);
    return InvokeStatic(invocation);
}

bool CallEndGUIFromException(ScriptingExceptionPtr exception)
{
    if (!ScriptsLoaded())
        return false;
    ScriptingInvocation invocation(GetIMGUIClassCache().endGUIFromException);
    // False makes the caller log the exception, so a missing handler does not hide a script error.
    if (invocation.method.IsNull())
        return false;
    invocation.arguments.AddObject(exception);
    invocation.logException = false;
    ScriptingExceptionPtr raised = nullptr;
    // The invocation must come first in this condition because it fills raised. If the handler
    // itself raises, its answer does not count and the original exception is treated as not taken.
    return invocation.InvokeBool(&raised) && raised == nullptr;
}

void CallSetMouseMoved()
{
    // The engine's class record logs what it misses; without the engine scripts there is nothing to tell.
    if (!ScriptsLoaded() || GetIMGUIClassCache().sendMouseEvents == nullptr)
        return;
    // The method comes from the engine's class record; this cache only holds the class used for
    // the test above.
    ScriptingInvocationNoArgs invocation(GetEngineScriptingClasses().sendMouseEvents_SetMouseMoved);
    if (invocation.method.IsNull())
        return;
    invocation.logException = false;
    invocation.InvokeLogged();
}

uint32_t CallGetGUITargetDisplayMask(ScriptingClassPtr scriptClass)
{
    if (scriptClass == nullptr || !ScriptsLoaded())
        return 1;
    // The answer is a bit mask with one bit per display: 5 stands for displays 0 and 2. The
    // fallback of 1 is display 0 alone.
    ScriptingInvocation invocation(GetIMGUIClassCache().getGUITargetAttrValue);
    if (invocation.method.IsNull())
        return 1;
    invocation.arguments.AddObject(GetScriptingSystemTypeObject(scriptClass));
    invocation.arguments.AddString("OnGUI");
    invocation.logException = false;
    ScriptingExceptionPtr raised = nullptr;
    const int32_t mask = invocation.InvokeInt(&raised);
    // Cast to unsigned, -1 would have all bits set and put the script on every display, so it is
    // caught before the cast.
    if (raised != nullptr || mask == -1)
        return 1;
    return uint32_t(mask);
}

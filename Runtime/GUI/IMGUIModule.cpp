/*
 * Connects the GUI manager to the engine: lifecycle callbacks create and destroy it, and
 * player-loop hooks feed it input and repaints. In the other direction, IMGUIModule::DoGUI runs
 * one script's GUI method between native and managed begin and end steps and reports whether the
 * event was used. Cleanup detaches the hooks before it destroys what they reach.
 */
#include "Runtime/GUI/IMGUIModule.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/GUI/IMGUIClassCache.h"
#include "Runtime/GUI/IMGUIManager.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingExceptionLogging.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
// Also the mark of a started module: a second initialize or clean-up returns at once.
IMGUIModule* s_Module = nullptr;

void NoModuleStep()
{
}

void GUIInputHook()
{
    if (IMGUIManager* manager = GetIMGUIManagerPtr())
        manager->ProcessInputEvents();
}

void GUIRepaintHook(int32_t display)
{
    if (IMGUIManager* manager = GetIMGUIManagerPtr())
        manager->Repaint(display);
}
} // namespace

bool IMGUIModule::DoGUI(int32_t displayIndex, BehaviourGUIRecord& record, int32_t layoutFlag,
                        int32_t skinMode, ScriptingMethodPtr onGUI, int32_t invocationFlag,
                        int32_t instanceID)
{
    DisplayGUIState* state = GetDisplayGUIState(displayIndex);
    if (state == nullptr)
        return false;
    (void)invocationFlag;
    // Looked up by ID on each call. A missing behaviour, or one without a managed instance, leaves
    // before anything is begun, so there is nothing to undo.
    MonoBehaviour* behaviour =
        static_cast<MonoBehaviour*>(DereferenceInstanceIDOfClass(instanceID, MonoBehaviour::kClassID));
    if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
        return false;
    InputEvent& event = *state->currentEvent;
    BeginGUIClip(*state, event);
    BeginOnGUI(*state, record);

    ScriptingExceptionPtr exception = CallBeginGUI(skinMode, instanceID, layoutFlag);
    // If the managed begin raised, the script's method is skipped and that exception takes the
    // path below.
    if (exception == nullptr)
    {
        ScriptingInvocation call(onGUI);
        call.target = behaviour->GetInstance();
        call.logException = false;
        call.Invoke(&exception);
    }
    if (exception != nullptr)
    {
        const bool handled = CallEndGUIFromException(exception);
        // An exception can leave clips open that the script had begun, so the whole clip stack is
        // cleared instead of ending just the one begun above.
        ClearGUIClip(*state);
        EndOnGUI(*state);
        if (!handled)
        {
            LogScriptingException(exception, instanceID);
            return false;
        }
    }
    else
    {
        // An exception from the managed end is logged, but the native end steps still run, in
        // reverse order of the begin steps.
        if (ScriptingExceptionPtr raised = CallEndGUI(layoutFlag))
            LogScriptingException(raised, instanceID);
        EndOnGUI(*state);
        EndGUIClip(*state, event);
    }
    // Also reached after an exception that the managed side took as a normal end, so such a script
    // can still report the event as used.
    return state->currentEvent->type == InputEvent::kUsed;
}

void IMGUIModule::AddGUIScript(GUIScriptLink& link)
{
    // Without a manager the link is left unlisted.
    if (IMGUIManager* manager = GetIMGUIManagerPtr())
        manager->AddGUIScript(link);
}

ScriptingClassPtr IMGUIModule::GetGUIStyleClass()
{
    return GetIMGUIClassCache().guiStyle;
}

uint32_t IMGUIModule::GetGUITargetDisplayMask(ScriptingClassPtr scriptClass)
{
    return CallGetGUITargetDisplayMask(scriptClass);
}

void RegisterIMGUIModule()
{
    ModuleLifecycleCallbacks& callbacks = GetModuleLifecycleCallbacks();
    callbacks.create.Register(&InitializeIMGUIModule);
    callbacks.unused.Register(&NoModuleStep);
    callbacks.destroy.Register(&CleanupIMGUIModule);
}

void InitializeIMGUIModule()
{
    if (s_Module != nullptr)
        return;
    s_Module = new IMGUIModule();
    SetIIMGUI(s_Module);
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.hooks[kHookGUIEvents] = &GUIInputHook;
    hooks.guiRepaint = &GUIRepaintHook;
    // The hooks are already set at this point; they check for a null manager and so do nothing
    // until this call.
    CreateIMGUIManager();
}

void CleanupIMGUIModule()
{
    if (s_Module == nullptr)
        return;
    // The hooks go first so that the player loop cannot call into a manager being destroyed. The
    // interface pointer is cleared before the module behind it is deleted.
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.hooks[kHookGUIEvents] = nullptr;
    hooks.guiRepaint = nullptr;
    DestroyIMGUIManager();
    SetIIMGUI(nullptr);
    delete s_Module;
    s_Module = nullptr;
}

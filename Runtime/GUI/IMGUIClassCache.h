#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The managed GUI classes and methods the native GUI calls, looked up by name in "OrvelEngine.dll"
// (namespace "OrvelEngine") on first use and forgotten when the scripts reload. A missing one is null,
// and the call through it is skipped: the GUI then runs without that managed step.
struct IMGUIClassCache
{
    ScriptingClassPtr guiStyle = nullptr;
    ScriptingClassPtr guiSkin = nullptr;
    ScriptingClassPtr event = nullptr;
    ScriptingClassPtr sendMouseEvents = nullptr;
    ScriptingClassPtr sliderState = nullptr;
    ScriptingMethodPtr makeMasterEventCurrent{};
    // A window's contents run through it; nothing opens windows yet.
    ScriptingMethodPtr callWindowDelegate{};
    ScriptingMethodPtr beginGUI{};
    ScriptingMethodPtr endGUI{};
    ScriptingMethodPtr endGUIFromException{};
    ScriptingMethodPtr getGUITargetAttrValue{};
};

const IMGUIClassCache& GetIMGUIClassCache();

// The calls of the dispatch, skipped while no game scripts are loaded (no MonoManager). Each answers what the
// managed method raised (null when nothing or when the method is missing), except where a result is
// documented.
void CallMakeMasterEventCurrent(int32_t displayIndex);
ScriptingExceptionPtr CallBeginGUI(int32_t skinMode, int32_t instanceID, int32_t layoutFlag);
ScriptingExceptionPtr CallEndGUI(int32_t layoutFlag);
// Whether the managed GUI took the exception as the normal end of the GUI (true: not reported).
bool CallEndGUIFromException(ScriptingExceptionPtr exception);
void CallSetMouseMoved();
// The display mask a script class's "OnGUI" declares; 1 when the class, the method or the call fails
// or the answer is -1.
uint32_t CallGetGUITargetDisplayMask(ScriptingClassPtr scriptClass);

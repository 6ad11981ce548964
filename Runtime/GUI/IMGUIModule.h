#pragma once

#include "Runtime/Interfaces/IIMGUI.h"

// The immediate-mode GUI module: joins the engine through the linked-module list, publishes its IIMGUI at
// creation (scripts with "OnGUI" then join the GUI manager) and fills the player loop's GUI input hook and
// per-display repaint hook; destruction withdraws both and frees the manager and the display states.
class IMGUIModule : public IIMGUI
{
public:
    bool DoGUI(int32_t displayIndex, BehaviourGUIRecord& record, int32_t layoutFlag, int32_t skinMode,
               ScriptingMethodPtr onGUI, int32_t invocationFlag, int32_t instanceID) override;
    void AddGUIScript(GUIScriptLink& link) override;
    ScriptingClassPtr GetGUIStyleClass() override;
    uint32_t GetGUITargetDisplayMask(ScriptingClassPtr scriptClass) override;
};

// Adds the module's creation and destruction to the module lifecycle lists.
void RegisterIMGUIModule();
void InitializeIMGUIModule();
void CleanupIMGUIModule();

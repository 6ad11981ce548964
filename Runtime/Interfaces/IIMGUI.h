#pragma once

#include "Runtime/BaseClasses/ScriptingHandles.h"

// What the engine asks of the immediate-mode GUI module: running OnGUI of script components.
// Its operations are added by the module and its callers as they need them.
class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
    // The managed GUIStyle class, whose script fields serialize as style records.
    virtual ScriptingClassPtr GetGUIStyleClass() { return nullptr; }
};

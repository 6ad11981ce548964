#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The managed classes and the method the text module uses: element classes
// of the arrays the text generator's list copies make, and the static method
// the scripts are told of a font texture rebuild through. Looked up in
// "OrvelEngine.dll", namespace "OrvelEngine", on first use; the scripting
// class-cache callbacks forget the record when the scripts reload.
struct TextScriptingClasses
{
    ScriptingClassPtr characterInfo = nullptr;
    ScriptingMethodPtr invokeTextureRebuilt{};
    ScriptingClassPtr textGenerator = nullptr;
    ScriptingClassPtr uiCharInfo = nullptr;
    ScriptingClassPtr uiLineInfo = nullptr;
    ScriptingClassPtr uiVertex = nullptr;
};

const TextScriptingClasses& GetTextScriptingClasses();

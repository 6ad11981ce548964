#pragma once

#include "Runtime/Mono/ScriptingBridge.h"

// The one record of the managed engine classes and methods that native code
// uses, looked up by name in "OrvelEngine.dll". Entries that were not found
// are null or empty; code that reads an optional entry checks it.
struct EngineScriptingClasses
{
#define ENGINE_CLASS(field, logged, nameSpace, name) ScriptingClassPtr field = nullptr;
#define ENGINE_METHOD(field, logged, nameSpace, className, name) ScriptingMethodPtr field{};
#include "Runtime/Mono/EngineScriptingClassList.h"
#undef ENGINE_CLASS
#undef ENGINE_METHOD
};

// The current record, filled on first use. Each later filling of the common
// classes builds a new record and publishes it once it is complete; a record
// once handed out stays valid until the process ends. Any thread.
const EngineScriptingClasses& GetEngineScriptingClasses();

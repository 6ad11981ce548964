#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// "OrvelEngine" "OrvelException" of the engine API assembly, null before it
// is loaded. The engine scripting classes record will hold it once it exists.
ScriptingClassPtr GetEngineExceptionClass();

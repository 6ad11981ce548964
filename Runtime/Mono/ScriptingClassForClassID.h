#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// The managed class bound to a native class ID, null when none is. The
// scripting manager owns the binding; until it is built this answers null.
ScriptingClassPtr GetScriptingClassForClassID(int32_t classID);

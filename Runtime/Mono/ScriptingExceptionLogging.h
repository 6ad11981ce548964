#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// Logs a managed exception with its message and stack trace against the
// instance ID of the object concerned (0 for none). The scripting object API
// owns the final form of the entry.
void LogScriptingException(ScriptingExceptionPtr exception, int32_t instanceID);

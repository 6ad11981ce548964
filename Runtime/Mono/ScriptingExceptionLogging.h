#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// Logs a managed exception as an exception entry against the instance ID of
// the object concerned (0 for none): the message the engine API extracts
// (the exception's class, message and stack text when it cannot), after the
// prefix when one is given.
void LogScriptingException(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix = "");

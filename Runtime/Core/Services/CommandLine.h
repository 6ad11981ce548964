#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

// The process command line as the entry point received it, copied (a null
// argument stays null). It is set before other threads exist and only read
// afterwards; pointers it hands out last until the next set-up.
//
// An option is an argument "-name" (one dash, name compared ASCII
// case-insensitively); its values are the arguments after it up to the next
// argument that begins with "-".
void SetupCommandLine(int argc, const char* const* argv);

bool HasCommandLineArgument(const char* name);
// Values of the first occurrence of the option; empty when it is absent.
dynamic_array<const char*> GetValuesForArgument(const char* name);
// The first value, or "" when the option is absent or has no value.
const char* GetFirstValueForArgument(const char* name);

// Flags computed by SetupCommandLine from "-batchmode", "-automated" and
// "-runNativeTests". "-stackTraceLogType None|ScriptOnly|Full" sets the log's
// stack-trace type; another value, or none, leaves it unchanged.
bool IsHumanControllingUs();
bool IsRunningNativeTests();

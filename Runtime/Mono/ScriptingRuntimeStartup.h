#pragma once

#include "Runtime/Core/Strings/String.h"

#include <string>

// Start and end of the scripting runtime. Every internal call is registered
// before the domain exists, by the installed internal-call list
// (StartupTables.h); the assemblies the executable links load in the order of
// its assembly table ("mscorlib.dll" first).

// Always true. The shell passes the "Managed" folder for both folders.
bool InitializeScriptingRuntime(const String& configFolder, const String& dataFolder, int argumentCount,
                                const char** argumentVector);
// The data folder as given, where the scripting manager loads script libraries
// from, handed out once: only the first manager loaded after start-up (the
// global one) loads code, never one that a later file brings. Empty (nothing
// loaded from files) when none was given, after it was taken or after cleanup.
std::string TakeScriptLibraryFolder();
// Removes the log stack-trace hook, then shuts the runtime down.
void CleanupScriptingRuntime();

// Adds or replaces one internal call (the last registration of a name wins).
void RegisterInternalCall(const char* name, const void* function);

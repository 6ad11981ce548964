#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// A class by namespace and name: the core library first, then every loaded
// assembly in load order. The scripting manager owns the order of its
// assemblies; until it is built, the runtime's load order stands in.
ScriptingClassPtr FindClassInLoadedAssemblies(const char* nameSpace, const char* name);

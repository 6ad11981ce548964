#pragma once

#include "Platform/Calvex/Runtime.h"

// "OrvelEngine.UI.dll": the engine UI module's classes under the managed namespace "OrvelEngine.UI",
// base classes and interfaces before the classes deriving from them or implementing them.
namespace OrvelEngine::UI
{
inline constexpr const char* kAssemblyFileName = "OrvelEngine.UI.dll";
inline constexpr const char* kManagedNamespace = "OrvelEngine.UI";

void RegisterEngineUIAssembly(calvex::AssemblyBuilder& assembly);
calvex::AssemblyEntry GetEngineUIAssemblyEntry();
} // namespace OrvelEngine::UI

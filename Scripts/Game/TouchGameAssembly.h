#pragma once

#include "Platform/Calvex/Calvex.h"

namespace TouchGame
{
// Registers the game's classes under the empty managed namespace.
void RegisterTouchGameAssembly(calvex::AssemblyBuilder& a);
// The static library's entry, for tests and benchmarks that register it themselves.
calvex::AssemblyEntry GetTouchGameAssemblyEntry();
} // namespace TouchGame

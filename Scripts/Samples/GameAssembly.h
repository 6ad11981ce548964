#pragma once

#include "Platform/Calvex/Runtime.h"

// "Game.dll": the sample projects' scripts (Samples/), in the table of
// assemblies an executable registers before the scripting runtime starts.
void RegisterGameAssembly(calvex::AssemblyBuilder& assembly);
calvex::AssemblyEntry GetSampleGameAssemblyEntry();

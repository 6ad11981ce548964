#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Scripts/Samples/GameAssembly.h"

// The entry of the shared object Game.so; the static library the tests link leaves it out.
ORVEL_SCRIPT_ASSEMBLY("Game.dll", &RegisterGameAssembly)

#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Scripts/WidgetKit/Shaders/KitShaders.h"

// The shaders export of the shared object WidgetKit.so; the static library the tests link leaves it out.
ORVEL_SCRIPT_ASSEMBLY_SHADERS(WidgetKit::KitShaderSources())

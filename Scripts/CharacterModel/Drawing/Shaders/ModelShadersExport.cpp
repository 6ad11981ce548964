#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Scripts/CharacterModel/Drawing/Shaders/ModelShaders.h"

// The shaders export of the shared object CharacterModel.so; the static library the tests link leaves it out.
ORVEL_SCRIPT_ASSEMBLY_SHADERS(Puppet::ModelShaderSources())

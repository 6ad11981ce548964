#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/CharacterTexts.h"

#include <string_view>

// The entry of the shared object CharacterModel.so; the static library the tests and tools link leaves
// it out. The library's note wants the name as a literal.
static_assert(std::string_view(Puppet::kAssemblyFileName) == "CharacterModel.dll");
ORVEL_SCRIPT_ASSEMBLY("CharacterModel.dll", &Puppet::RegisterCharacterModelAssembly)

#pragma once

#include "Platform/Calvex/Calvex.h"

// "CharacterModel.dll": the character library's classes, registered under the
// managed namespace "Puppet", base classes before the classes deriving from
// them.
namespace Puppet
{
void RegisterCharacterModelAssembly(calvex::AssemblyBuilder& assembly);
calvex::AssemblyEntry GetCharacterModelAssemblyEntry();
} // namespace Puppet

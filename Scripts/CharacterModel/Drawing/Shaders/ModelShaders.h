#pragma once

#include "Platform/Calvex/AssemblyLibraryEntry.h"

#include <span>

// The shaders the character model library carries, which orvel-build compiles
// into every bundle listing it: one per material index (kModelShaderNames),
// the mask shader (kMaskShaderName) and the hit-area line shader
// (kLineShaderName), 22 in all, each for GL ES 2, GL ES 3 and Metal. The
// table lives as long as the library.
namespace Puppet
{
std::span<const calvex::AssemblyShaderSource> ModelShaderSources();
} // namespace Puppet

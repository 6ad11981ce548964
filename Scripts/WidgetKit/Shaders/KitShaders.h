#pragma once

#include "Platform/Calvex/AssemblyLibraryEntry.h"

#include <span>

// The shaders the widget kit carries in its library, which orvel-build
// compiles into every bundle listing it: the default widget shader and the
// premultiplied one (names in Core/KitTexts.h), each with its variants under
// 1 to 4 nested clipping panels and its clip-mask variant, and those five
// variants of the engine's font shader, seventeen in all.
// The table lives as long as the library.
namespace WidgetKit
{
std::span<const calvex::AssemblyShaderSource> KitShaderSources();
} // namespace WidgetKit

#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"

#include <string_view>

// The entry of the shared object WidgetKit.so; the static library the tests link leaves it out.
// The library's note wants the name as a literal.
static_assert(std::string_view(WidgetKit::kAssemblyFileName) == "WidgetKit.dll");
ORVEL_SCRIPT_ASSEMBLY("WidgetKit.dll", &WidgetKit::RegisterWidgetKitAssembly)

#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"

#include <string_view>

// The entry of the shared object OrvelEngine.UI.so; the static library the tests link leaves it out.
// The library's note wants the name as a literal.
static_assert(std::string_view(OrvelEngine::UI::kAssemblyFileName) == "OrvelEngine.UI.dll");
ORVEL_SCRIPT_ASSEMBLY("OrvelEngine.UI.dll", &OrvelEngine::UI::RegisterEngineUIAssembly)

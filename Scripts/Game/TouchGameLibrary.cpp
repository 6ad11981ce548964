#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/TouchGameAssembly.h"

#include <string_view>

// The entry of the shared object TouchGame.so; the static library the tests link leaves it out. The
// library's note wants the name as a literal.
static_assert(std::string_view(TouchGame::kAssemblyFileName) == "TouchGame.dll");
ORVEL_SCRIPT_ASSEMBLY("TouchGame.dll", &TouchGame::RegisterTouchGameAssembly)

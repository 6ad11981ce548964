// The game's script assembly "Game.dll": the classes it registers, and the
// entry function the player and orvel-build find in Game.so.
#include "CubeMover.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

namespace
{
void RegisterGame(calvex::AssemblyBuilder& a)
{
    a.Class<CubeMover>("MyGame", "CubeMover");
}
} // namespace

ORVEL_SCRIPT_ASSEMBLY("Game.dll", &RegisterGame)

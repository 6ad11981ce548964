// The touch game sample's script assembly "TouchGameSample.dll", built on the game "TouchGame.dll".
#include "GameProbe.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

namespace
{
void RegisterTouchGameSample(calvex::AssemblyBuilder& a)
{
    a.Class<TouchGameSample::GameProbe>("TouchGameSample", "GameProbe");
}
} // namespace

ORVEL_SCRIPT_ASSEMBLY("TouchGameSample.dll", &RegisterTouchGameSample)

// The touch game sample's script assembly "TouchGameSample.dll", built on the game "TouchGame.dll".
#include "GameProbe.h"
// The main screen's session.
#include "MainProbe.h"
// The screens session (game-screens).
#include "ItemsView.h"
#include "ScreensProbe.h"
#include "ToolsProbe.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

namespace
{
void RegisterTouchGameSample(calvex::AssemblyBuilder& a)
{
    a.Class<TouchGameSample::GameProbe>("TouchGameSample", "GameProbe");
    a.Class<TouchGameSample::MainProbe>("TouchGameSample", "MainProbe");
    // The screens session (game-screens).
    a.Class<TouchGameSample::SampleRow>("TouchGameSample", "SampleRow");
    a.Class<TouchGameSample::ItemsView>("TouchGameSample", "ItemsView");
    a.Class<TouchGameSample::ScreensProbe>("TouchGameSample", "ScreensProbe");
    // The screen tools, from frame 200.
    a.Class<TouchGameSample::ProbeState>("TouchGameSample", "ProbeState");
    a.Class<TouchGameSample::ToolsProbe>("TouchGameSample", "ToolsProbe");
}
} // namespace

ORVEL_SCRIPT_ASSEMBLY("TouchGameSample.dll", &RegisterTouchGameSample)

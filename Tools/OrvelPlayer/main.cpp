#include "Runtime/Startup/EngineStartupTables.h"
#include "Scripts/Analytics/AnalyticsAssembly.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Tools/OrvelPlayer/PlayerOptions.h"
#include "Tools/OrvelPlayer/PlayerRun.h"

#include <cstdio>

int main(int argc, char** argv)
{
    PlayerOptions options;
    std::string out;
    std::string err;
    const int status = ParsePlayerOptions(argc, argv, options, out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    if (status >= 0)
        return status;
    InstallEngineStartupTables();
    // The engine API and the analytics client are built in; a game's assemblies are script libraries in
    // its bundle's Data/Managed/.
    const calvex::AssemblyEntry assemblies[] = {GetEngineAPIAssemblyEntry(),
                                                OrvelEngine::Analytics::GetAnalyticsAssemblyEntry()};
    calvex::SetAssemblyTable(assemblies, 2);
    PlayerSummary summary;
    const int result = RunPlayer(options, argc, argv, summary);
    if (result == kPlayerExitClean)
        PrintPlayerSummary(summary, stdout);
    return result;
}

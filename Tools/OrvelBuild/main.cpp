#include "Platform/Calvex/Runtime.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Scripts/Analytics/AnalyticsAssembly.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Tools/OrvelBuild/OrvelBuild.h"

int main(int argc, char** argv)
{
    InitializeMemory();
    InstallEngineStartupTables();
    // The engine API and the analytics client are built in; a manifest's other assemblies are script
    // libraries it loads.
    const calvex::AssemblyEntry assemblies[] = {GetEngineAPIAssemblyEntry(),
                                                OrvelEngine::Analytics::GetAnalyticsAssemblyEntry()};
    calvex::SetAssemblyTable(assemblies, 2);
    const int result = RunOrvelBuild(argc, argv);
    CleanupMemory();
    return result;
}

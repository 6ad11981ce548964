#include "Platform/Calvex/Runtime.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Samples/GameAssembly.h"
#include "Tools/OrvelBuild/OrvelBuild.h"

int main(int argc, char** argv)
{
    InitializeMemory();
    // The script assemblies whose components this tool lays out: the engine API and the samples' scripts.
    const calvex::AssemblyEntry assemblies[] = {GetEngineAPIAssemblyEntry(), GetSampleGameAssemblyEntry()};
    calvex::SetAssemblyTable(assemblies, 2);
    const int result = RunOrvelBuild(argc, argv);
    CleanupMemory();
    return result;
}

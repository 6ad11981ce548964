// libFuzzer target for the content builder's manifest reader: any text is
// parsed and, when it is TOML, checked and built into objects in memory as
// orvel-build builds it (every table's keys, every value, script fields over
// the samples' scripts and the event test scripts' event fields), and must
// end as a build or one manifest error, never a crash, an overrun or a
// runaway recursion. Nothing is written. Read block
// by block, the text must also give what it gives parsed whole: the same
// values at the same lines, or the same first error.
#include "Platform/Calvex/Runtime.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Samples/GameAssembly.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Scripts/EventScriptTestAssembly.h"
#include "Tests/Tools/OrvelBuild/ManifestAgreement.h"
#include "Tools/OrvelBuild/BuildEngine.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    InstallEngineStartupTables();
    // The event test scripts give the manifests' event fields a script to land in.
    static const calvex::AssemblyEntry assemblies[] = {GetEngineAPIAssemblyEntry(), GetSampleGameAssemblyEntry(),
                                                       EventScriptTests::GetEventScriptTestsAssemblyEntry()};
    calvex::SetAssemblyTable(assemblies, 3);
    return StartBuildEngine() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::string difference = manifestagreement::ManifestDifference(text); !difference.empty())
    {
        std::fprintf(stderr, "read block by block, the manifest differs: %s\n", difference.c_str());
        std::abort();
    }
    try
    {
        ManifestDocument manifest(std::string(text), "fuzz.toml");
        ObjectBuilder builder(manifest);
        SetPersistentManagerInterface(builder.References());
        try
        {
            builder.Build();
        }
        catch (const ManifestError&)
        {
        }
        SetPersistentManagerInterface(GetPersistentManager());
    }
    catch (const ManifestError&)
    {
    }
    return 0;
}

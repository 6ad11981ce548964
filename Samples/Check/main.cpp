// orvel-sample-check MANIFEST: prints the lines a run of the Basics sample
// must log, one a line, worked out from the manifest (see ExpectedValues.h).
#include "Platform/Calvex/Calvex.h"
#include "Samples/Check/ExpectedValues.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Samples/GameAssembly.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: orvel-sample-check MANIFEST\n");
        return 2;
    }
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(GetSampleGameAssemblyEntry());
    std::vector<std::string> lines;
    std::string error;
    const bool found = ExpectedBasicsLines(argv[1], lines, error);
    calvex::ShutdownRuntime();
    if (!found)
    {
        std::fprintf(stderr, "orvel-sample-check: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    return 0;
}

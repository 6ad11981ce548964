// Small script libraries from one source, each built with another definition: those the loader must
// refuse (LOADER_OTHER_SDK and LOADER_OLDER_SDK are of a later and an earlier SDK version, LOADER_TWIN
// names its assembly as LoaderBase.so does, LOADER_ORPHAN needs LoaderLost.so, which no test loads, and
// none of them leaves out the entry function: LoaderNoEntry.so, LoaderLost.so, and LoaderBorrower.so,
// which needs LoaderBase.so, whose entry a lookup through its handle would find), and LOADER_STALE, an
// "Assembly-CSharp.dll" without the classes the sample project's data names (LoaderStale.so;
// LoaderDependent.so is one that builds on LoaderBase.so, which the sample project does not list), and
// LOADER_KIN, a library of its own name that builds on LoaderBase.so.
#include "Platform/Calvex/AssemblyLibraryEntry.h"

#include <cstdlib>

namespace
{
[[maybe_unused]] void RegisterNothing(calvex::AssemblyBuilder&)
{
}

// Runs when the dynamic linker maps the library: the loader's tests see whether a refused library ran code.
[[gnu::constructor]] void MarkMapped()
{
    setenv("ORVEL_LOADER_MAPPED", "1", 1);
}
} // namespace

#if defined(LOADER_OTHER_SDK) || defined(LOADER_OLDER_SDK)
#if defined(LOADER_OTHER_SDK)
constexpr uint32_t kVersion = calvex::kSdkVersion + 1;
#define LOADER_NAME "LoaderOtherSdk.dll"
#else
constexpr uint32_t kVersion = calvex::kSdkVersion - 1;
#define LOADER_NAME "LoaderOlderSdk.dll"
#endif
ORVEL_SCRIPT_ASSEMBLY_NOTE(kVersion, LOADER_NAME, "")
extern "C" __attribute__((visibility("default"))) const calvex::AssemblyLibraryInfo*
OrvelScriptAssemblyEntry()
{
    static const calvex::AssemblyLibraryInfo info{kVersion, {LOADER_NAME, &RegisterNothing}};
    return &info;
}
#elif defined(LOADER_TWIN)
ORVEL_SCRIPT_ASSEMBLY("LoaderBase.dll", &RegisterNothing)
#elif defined(LOADER_STALE)
ORVEL_SCRIPT_ASSEMBLY("Assembly-CSharp.dll", &RegisterNothing)
#elif defined(LOADER_KIN)
ORVEL_SCRIPT_ASSEMBLY("LoaderKin.dll", &RegisterNothing)
#elif defined(LOADER_ORPHAN)
extern "C" void LoaderNoEntryMarker(calvex::AssemblyBuilder& a);
ORVEL_SCRIPT_ASSEMBLY("LoaderOrphan.dll", &LoaderNoEntryMarker)
#else
// Something exported, so the library is a well-formed one that only lacks the entry.
extern "C" __attribute__((visibility("default"))) void LoaderNoEntryMarker(calvex::AssemblyBuilder& a)
{
    RegisterNothing(a);
}
#endif

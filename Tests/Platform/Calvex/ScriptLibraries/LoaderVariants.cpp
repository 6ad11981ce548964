// Small script libraries from one source, each built with another definition: those the loader must
// refuse (LOADER_OTHER_SDK answers another SDK version, LOADER_TWIN names its assembly as
// LoaderBase.so does, LOADER_ORPHAN needs LoaderLost.so, which no test loads, and none of them leaves
// out the entry function: LoaderNoEntry.so, LoaderLost.so), and LOADER_STALE, an "Assembly-CSharp.dll"
// without the classes the sample project's data names (LoaderStale.so; LoaderDependent.so is one that
// builds on LoaderBase.so, which the sample project does not list).
#include "Platform/Calvex/AssemblyLibraryEntry.h"

namespace
{
[[maybe_unused]] void RegisterNothing(calvex::AssemblyBuilder&)
{
}
} // namespace

#if defined(LOADER_OTHER_SDK)
extern "C" __attribute__((visibility("default"))) const calvex::AssemblyLibraryInfo*
OrvelScriptAssemblyEntry()
{
    static const calvex::AssemblyLibraryInfo info{calvex::kSdkVersion + 1,
                                                  {"LoaderOtherSdk.dll", &RegisterNothing}};
    return &info;
}
#elif defined(LOADER_TWIN)
ORVEL_SCRIPT_ASSEMBLY("LoaderBase.dll", &RegisterNothing)
#elif defined(LOADER_STALE)
ORVEL_SCRIPT_ASSEMBLY("Assembly-CSharp.dll", &RegisterNothing)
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

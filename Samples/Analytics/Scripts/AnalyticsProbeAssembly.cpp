// The analytics sample's script assembly "AnalyticsProbe.dll": its class, and the entry function the
// player and orvel-build find in AnalyticsProbe.so.
#include "AnalyticsProbe.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

namespace
{
void RegisterAnalyticsProbe(calvex::AssemblyBuilder& a)
{
    a.Class<AnalyticsProbe::AnalyticsProbe>("AnalyticsProbe", "AnalyticsProbe");
}
} // namespace

ORVEL_SCRIPT_ASSEMBLY("AnalyticsProbe.dll", &RegisterAnalyticsProbe)

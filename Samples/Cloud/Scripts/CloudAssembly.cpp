// The cloud sample's script assembly "Cloud.dll": its class, and the entry
// function the player and orvel-build find in Cloud.so.
#include "CloudProbe.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

namespace
{
void RegisterCloud(calvex::AssemblyBuilder& a)
{
    a.Class<Cloud::CloudProbe>("Cloud", "CloudProbe");
}
} // namespace

ORVEL_SCRIPT_ASSEMBLY("Cloud.dll", &RegisterCloud)

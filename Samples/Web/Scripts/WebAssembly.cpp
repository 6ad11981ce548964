// The web sample's script assembly "Web.dll": its class, and the entry
// function the player and orvel-build find in Web.so.
#include "WebLoader.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

namespace
{
void RegisterWeb(calvex::AssemblyBuilder& a)
{
    a.Class<Web::WebLoader>("Web", "WebLoader");
}
} // namespace

ORVEL_SCRIPT_ASSEMBLY("Web.dll", &RegisterWeb)

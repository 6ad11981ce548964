// The network sample's script assembly "Net.dll": its classes, and the entry
// function the player and orvel-build find in Net.so.
#include "NetProbes.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

namespace
{
void RegisterNet(calvex::AssemblyBuilder& a)
{
    a.Class<Net::NetMover>("Net", "NetMover");
    a.Class<Net::NetStats>("Net", "NetStats");
    a.Class<Net::NetLogger>("Net", "NetLogger");
    a.Class<Net::NetTarget>("Net", "NetTarget");
    a.Class<Net::NetCoin>("Net", "NetCoin");
}
} // namespace

ORVEL_SCRIPT_ASSEMBLY("Net.dll", &RegisterNet)

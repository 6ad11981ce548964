// Feeds arbitrary bytes as a packet from the master server to the
// master-server client, on a network manager that is no server: the first
// byte picks the message (a host list 78, a host identifier 200, a redirect
// 201, a text 202, or the bytes as they are), the rest is its content. Every
// packet ends in a logged refusal or its effect, never a read past it: the
// host list holds no more hosts than the packet holds rows and no more
// addresses than its bytes hold 16-byte slots.
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Tests/Fuzz/FuzzEngineStart.h"

#include <cstdlib>
#include <vector>

namespace
{
MasterServerInterface* g_Master = nullptr;

template <typename T> T* Produce()
{
    return static_cast<T*>(
        Object::RegisterWithNewInstanceID(ProduceObject<T>(kMemBaseObject, kCreationModeNormal)));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzingWithEngineClasses();
    InitializeManagerTableClassIDs();
    auto* network = Produce<NetworkManager>();
    GetManagerTable().SetManager(kNetworkManagerSlot, network);
    g_Master = Produce<MasterServerInterface>();
    GetManagerTable().SetManager(kMasterServerInterfaceSlot, g_Master);
    netkit::SystemAddress master;
    master.binaryAddress = 0x0100007F;
    master.port = 23466;
    g_Master->SetAddress(master);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const uint8_t kMessages[] = {78, 200, 201, 202};
    netkit::Packet packet;
    packet.systemAddress = g_Master->GetAddress();
    if (data[0] < 4 * 60)
    {
        packet.data.push_back(kMessages[data[0] % 4]);
        packet.data.insert(packet.data.end(), data + 1, data + size);
    }
    else
        packet.data.assign(data + 1, data + size);
    g_Master->HandlePacket(packet);
    if (!packet.data.empty() && packet.data[0] == 78)
    {
        // Each host is a row of at least 13 cells of at least 5 bytes each.
        if (g_Master->GetHostList().size() > size / 65 + 1)
            std::abort();
        for (const HostData& host : g_Master->GetHostList())
            if (host.ip.size() > size / 16)
                std::abort();
    }
    return 0;
}

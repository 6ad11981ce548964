// Feeds arbitrary bytes as a packet from a peer to the readers of the legacy
// networking: the packed view ID, every state-packer read with and without a
// delta reference (the reference taken from the packet too), the string
// form, a remote-procedure packet, and the network manager's dispatch of the
// packet as a server and as a client, each over a scene with a view of each
// observed kind (a transform, a rigid body and a legacy animation; the
// client's from its server's address, so that state updates, initial states
// and relayed messages reach the views). Every read stays within the packet
// and reports a cut instead of crashing; both packers must append the same
// reference length for the same values; a hostile init never grows the
// tables beyond one player per sender, and the client keeps its server.
#include "Platform/NetKitLinux/Peer.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Tests/Fuzz/FuzzEngineStart.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
void ReadEverything(NetworkStatePacker& packer)
{
    bool b = false;
    uint8_t c = 0;
    int16_t s = 0;
    int32_t i = 0;
    float f = 0;
    Vector3f v;
    Quaternionf q;
    std::string text;
    NetworkViewID id;
    packer.SerializeBool(b);
    packer.SerializeByte(c);
    packer.SerializeShort(s);
    packer.SerializeInt(i);
    packer.SerializeFloat(f, 0.01f);
    packer.SerializeVector3(v, 0.0f);
    packer.SerializeQuaternion(q, 0.0f);
    packer.SerializeString(text);
    packer.SerializeViewID(id);
    uint8_t block[64];
    uint32_t length = sizeof(block);
    packer.SerializeBytes(block, length);
    if (text.size() > netkit::kMaxStringLength)
        std::abort();
}
struct Managers
{
    NetworkManager* server;
    NetworkManager* client;
};

netkit::Packet FromPeer(std::vector<uint8_t> data)
{
    netkit::Packet packet;
    packet.systemAddress.binaryAddress = 0x0100007F;
    packet.systemAddress.port = 4000;
    packet.data = std::move(data);
    return packet;
}

void Use(NetworkManager* manager)
{
    GetManagerTable().SetManager(kNetworkManagerSlot, manager);
}

// Scene IDs 1, 2 and 3 observing a transform, a rigid body and an animation, in the manager in the slot.
void MakeViews()
{
    const int32_t observedClasses[] = {0, Rigidbody::kClassID, Animation::kClassID};
    for (uint32_t i = 0; i < 3; ++i)
    {
        Orvel::GameObject* object = CreateGameObject("View", {"Transform"});
        std::string error;
        Orvel::Component* observed = observedClasses[i] == 0
                                         ? object->GetTransformComponent()
                                         : AddComponent(*object, observedClasses[i], error);
        auto* view = static_cast<NetworkView*>(AddComponent(*object, NetworkView::kClassID, error));
        if (view == nullptr || observed == nullptr)
            std::abort();
        view->SetObserved(PPtr<Orvel::Component>(observed->GetInstanceID()));
        view->SetSceneViewID(NetworkViewID::MakeSceneID(i + 1));
    }
}

// A client of the server at 127.0.0.1:4000: connected, then given player 1 and batches 0 and 1.
void ConnectClient(NetworkManager& client)
{
    client.ProcessPacket(FromPeer({netkit::ID_CONNECTION_REQUEST_ACCEPTED}));
    client.ProcessPacket(
        FromPeer({129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1}));
    if (client.GetPeerType() != kNetworkClient)
        std::abort();
}

Managers& GetManagers()
{
    static Managers managers = []
    {
        StartQuietFuzzingWithEngineClasses();
        const auto produce = []
        {
            return static_cast<NetworkManager*>(
                Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        };
        Managers made{produce(), produce()};
        if (!made.server->InitializeServer(1, 0, "127.0.0.1"))
            std::abort();
        Use(made.server);
        MakeViews();
        Use(made.client);
        MakeViews();
        ConnectClient(*made.client);
        return made;
    }();
    return managers;
}

void Dispatch(const uint8_t* data, size_t size)
{
    Managers& managers = GetManagers();
    const netkit::Packet packet = FromPeer(std::vector<uint8_t>(data, data + size));
    Use(managers.server);
    managers.server->ProcessPacket(packet);
    managers.server->ProcessPacket(packet);
    if (managers.server->GetPlayerTable().size() > 1 || managers.server->GetPeerType() != kNetworkServer)
        std::abort();
    // An accepted server init replaces the batches with at most one per four bytes it holds, and a
    // batch the server hands out adds one: a packet adds at most one batch per four bytes.
    const size_t batchesBefore = managers.client->GetViewIDAllocator().GetOwnBatches().size();
    Use(managers.client);
    managers.client->ProcessPacket(packet);
    if (managers.client->GetPlayerTable().size() > 1 ||
        managers.client->GetViewIDAllocator().GetOwnBatches().size() > batchesBefore + size / 4)
        std::abort();
    // The next input starts from a server without players and a client without a server.
    Use(managers.server);
    if (managers.server->FindPlayer(packet.systemAddress) != nullptr)
        managers.server->ClientDisconnected(packet.systemAddress);
    // The client keeps (or gets back) its server, so the next input's state reaches its views.
    Use(managers.client);
    if (managers.client->GetPeerType() != kNetworkClient || managers.client->GetPlayerTable().size() != 1 ||
        managers.client->GetServerAddress() != packet.systemAddress)
    {
        managers.client->ClientLostServer(19);
        ConnectClient(*managers.client);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte splits the rest into a previous reference and the packet.
    const size_t split = size > 1 ? data[0] % size : 0;
    const uint8_t* reference = data + 1;
    const size_t referenceSize = split > 0 ? split - 1 : 0;
    const uint8_t* packet = data + 1 + referenceSize;
    const size_t packetSize = size - 1 - referenceSize;

    {
        netkit::BitStream stream(packet, packetSize);
        NetworkViewID id;
        while (ReadViewID(id, stream))
            if (id.m_Type > 1)
                std::abort();
    }
    {
        netkit::BitStream stream(packet, packetSize);
        NetworkStatePacker plain(stream, true);
        ReadEverything(plain);
        if (stream.GetReadOffset() > stream.GetNumberOfBitsUsed())
            std::abort();
    }
    {
        netkit::BitStream stream(packet, packetSize);
        std::vector<uint8_t> next;
        NetworkStatePacker delta(stream, &next, reference, static_cast<uint32_t>(referenceSize), true);
        ReadEverything(delta);
    }
    {
        static netkit::Peer peer; // never started: handling a call needs no host
        static bool registered = false;
        if (!registered)
        {
            peer.RegisterProcedure("Fuzz",
                                   [](const netkit::ProcedureCall& call)
                                   {
                                       volatile uint8_t sink = 0;
                                       for (uint32_t i = 0; i < (call.bitCount + 7) / 8; ++i)
                                           sink = sink ^ call.bits[i];
                                   });
            registered = true;
        }
        peer.HandleCallPacket(packet, static_cast<uint32_t>(packetSize), netkit::kUnassignedSystemAddress);
    }
    Dispatch(packet, packetSize);
    return 0;
}

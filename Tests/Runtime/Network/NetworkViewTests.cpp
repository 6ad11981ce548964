#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Managers made here take the network slot in turn, as the one manager of
// each player does; their views join whichever manager holds it.
class NetworkViewTest : public SettingsTest
{
protected:
    void TearDown() override
    {
        for (Orvel::GameObject* object : m_Objects)
            DestroyGameObjectHierarchyImmediate(*object);
        GetManagerTable().SetManager(kNetworkManagerSlot, nullptr);
        SettingsTest::TearDown();
    }

    NetworkManager* MakeManager(int32_t debugLevel = 2)
    {
        auto* manager = Produce<NetworkManager>();
        manager->SetDebugLevel(debugLevel);
        Use(manager);
        return manager;
    }
    static void Use(NetworkManager* manager) { GetManagerTable().SetManager(kNetworkManagerSlot, manager); }

    // A cube whose view (scene ID id, mode 1) observes its transform, in the manager now in the slot.
    NetworkView* MakeCube(uint32_t id, int32_t mode = NetworkView::kSyncReliableDelta)
    {
        Orvel::GameObject* object = CreateGameObject("Cube", {"Transform"});
        m_Objects.push_back(object);
        std::string error;
        auto* view = static_cast<NetworkView*>(AddComponent(*object, NetworkView::kClassID, error));
        EXPECT_NE(view, nullptr) << error;
        view->SetStateSynchronization(mode);
        view->SetSceneViewID(NetworkViewID::MakeSceneID(id));
        // Rejoin the lists as the mode asks.
        view->RemoveFromManager();
        view->AddToManager();
        return view;
    }

    static bool Logged(const std::string& text)
    {
        for (const std::string& line : Log())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    static size_t CountLogged(const std::string& text)
    {
        size_t count = 0;
        for (const std::string& line : Log())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // Frames of both peers, each with its own manager in the slot, until done() or five seconds.
    template <typename Done> static bool Pump(NetworkManager* server, NetworkManager* client, Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            for (NetworkManager* manager : {server, client})
            {
                Use(manager);
                manager->NetworkUpdate();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::vector<Orvel::GameObject*> m_Objects;
};

netkit::Packet MakePacket(std::vector<uint8_t> data, uint16_t port = 4000)
{
    netkit::Packet packet;
    packet.systemAddress.binaryAddress = 0x0100007F;
    packet.systemAddress.port = port;
    packet.data = std::move(data);
    return packet;
}

netkit::SystemAddress Loopback(uint16_t port)
{
    return MakePacket({}, port).systemAddress;
}

TEST_F(NetworkViewTest, ViewsJoinTheListOfTheirModeAndAreFoundByID)
{
    NetworkManager* manager = MakeManager();
    NetworkView* synced = MakeCube(1);
    NetworkView* unsynced = MakeCube(2, NetworkView::kSyncOff);
    EXPECT_EQ(manager->GetSynchronizedViews().next->view, synced);
    EXPECT_EQ(manager->GetUnsynchronizedViews().next->view, unsynced);
    EXPECT_EQ(manager->FindNetworkView(NetworkViewID::MakeSceneID(2)), unsynced);
    EXPECT_EQ(manager->FindNetworkView(NetworkViewID::MakeSceneID(3)), nullptr);
    EXPECT_TRUE(Logged("View ID SceneID: 3 Level Prefix: 0 not found during lookup"));

    // Scene IDs: a clash or 0 is replaced by one above the highest loaded.
    EXPECT_EQ(manager->ValidateSceneViewID(*synced, NetworkViewID::MakeSceneID(1)).m_ID, 1u);
    EXPECT_EQ(manager->ValidateSceneViewID(*synced, NetworkViewID::MakeSceneID(2)).m_ID, 3u);
    EXPECT_EQ(manager->ValidateSceneViewID(*synced, NetworkViewID::MakeSceneID(0)).m_ID, 3u);
    EXPECT_TRUE(Logged("Fixing invalid scene view ID SceneID: 2"));

    // Disabling leaves the list; the view is no longer found.
    synced->RemoveFromManager();
    EXPECT_FALSE(manager->GetSynchronizedViews().IsLinked());
    EXPECT_EQ(manager->FindNetworkView(NetworkViewID::MakeSceneID(1)), nullptr);
}

TEST_F(NetworkViewTest, ScopeAndInitialStateFlagsPerInitIndex)
{
    MakeManager(1);
    NetworkView* view = MakeCube(1);
    // Index 2 is beyond the flags at first: asking puts it in scope.
    EXPECT_TRUE(view->IsInScope(2));
    EXPECT_TRUE(Logged("New scope index 2 is now in scope for SceneID: 1"));
    view->SetScope(2, false);
    EXPECT_TRUE(Logged("Scope index 2 is now out of scope"));
    EXPECT_FALSE(view->IsInScope(2));
    // Setting index 2 grew the flags with clear bits below it.
    EXPECT_FALSE(view->IsInScope(1));
    view->SetInitialStateSent(2, true);
    EXPECT_TRUE(Logged("Initial state being sent to index 2"));
    EXPECT_TRUE(view->IsInitialStateSent(2));
    // A new connection taking index 2: in scope again, initial state owed.
    view->ResetInitIndex(2);
    EXPECT_TRUE(view->IsInScope(2));
    EXPECT_FALSE(view->IsInitialStateSent(2));
    view->SetInitialStateSent(5, true);
    view->ForgetOwner();
    EXPECT_FALSE(view->IsInitialStateSent(5));
}

// The cube's transform between two managers over loopback: the first message
// is the initial state, unchanged values send nothing, moves arrive exactly.
TEST_F(NetworkViewTest, ATransformFollowsTheServerBitForBit)
{
    NetworkManager* server = MakeManager();
    ASSERT_TRUE(server->InitializeServer(2, 0, "127.0.0.1"));
    NetworkView* serverCube = MakeCube(1);
    NetworkManager* client = MakeManager();
    NetworkView* clientCube = MakeCube(1);
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetOwnPort(), ""), 0);
    ASSERT_TRUE(Pump(server, client, [&] { return client->GetPeerType() == kNetworkClient; }));

    auto* serverTransform = static_cast<Transform*>(serverCube->GetGameObject()->GetTransformComponent());
    auto* clientTransform = static_cast<Transform*>(clientCube->GetGameObject()->GetTransformComponent());
    const Vector3f start(1.25f, -2.0f, 3.0f);
    serverTransform->SetLocalPosition(start);
    Use(server);
    server->SendStates();
    ASSERT_TRUE(Pump(server, client, [&] { return clientCube->HasReceivedInitialState(); }));
    EXPECT_EQ(std::memcmp(&clientTransform->GetLocalPosition(), &start, sizeof(start)), 0);
    EXPECT_TRUE(Logged("Sending generic initial state update, broadcast on, view ID 'SceneID: 1"));

    // At rest: no update goes out.
    Log().clear();
    Use(server);
    server->SendStates();
    EXPECT_FALSE(Logged("Sending generic state update"));

    // A move below 1e-5 keeps the reference; a real one arrives exactly.
    serverTransform->SetLocalPosition(Vector3f(1.25f + 4e-6f, -2.0f, 3.0f));
    server->SendStates();
    EXPECT_FALSE(Logged("Sending generic state update"));
    const Vector3f moved(1.5f, -2.0f, 3.0001f);
    serverTransform->SetLocalPosition(moved);
    server->SendStates();
    EXPECT_TRUE(Logged("Sending generic state update, broadcast on"));
    ASSERT_TRUE(Pump(server, client, [&] { return Logged("Received state update for view ID SceneID: 1"); }));
    EXPECT_EQ(std::memcmp(&clientTransform->GetLocalPosition(), &moved, sizeof(moved)), 0);
    EXPECT_EQ(CountLogged("Received state update for view ID"), 1u);

    // The client owns nothing here: it sends nothing.
    Log().clear();
    Use(client);
    client->SendStates();
    EXPECT_FALSE(Logged("Sending generic"));
    client->Disconnect(100, true);
    Use(server);
    server->Disconnect(100, true);
}

TEST_F(NetworkViewTest, StateUpdatesAreTakenOnlyFromTheirOwnerAndAfterAnInitialState)
{
    NetworkManager* server = MakeManager();
    NetworkView* cube = MakeCube(1);
    NetworkPlayerRecord player;
    player.playerID = 1;
    player.address = Loopback(4000);
    server->GetPlayerTable().push_back(player);
    auto stateMessage = [&](uint8_t id)
    {
        netkit::BitStream stream;
        stream.WriteUInt8(id);
        WriteViewID(NetworkViewID::MakeSceneID(1), stream);
        std::vector<uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
        bytes.resize(bytes.size() + 40, 0);
        return MakePacket(bytes);
    };
    // The scene view belongs to the server: a client may not move it.
    server->ProcessPacket(stateMessage(127));
    EXPECT_TRUE(
        Logged("State update for view SceneID: 1 Level Prefix: 0 from 127.0.0.1:4000, which does not own "
               "it. Packet was ignored."));
    EXPECT_FALSE(cube->HasReceivedInitialState());

    // A client takes state only after an initial state, and only from its server.
    NetworkView* view = MakeCube(2);
    netkit::BitStream stream;
    WriteViewID(view->GetViewID(), stream);
    stream.Reset();
    view->UnpackState(stream, NetworkMessageInfo{}, NetworkView::kStateUpdateMessage);
    EXPECT_TRUE(
        Logged("Received state update for view ID SceneID: 2 Level Prefix: 0 but no initial state has ever "
               "been sent."));

    server->ProcessPacket(MakePacket({127, 0}));
    EXPECT_TRUE(Logged("Truncated state update from 127.0.0.1:4000"));
    server->ProcessPacket(stateMessage(128));
    EXPECT_TRUE(Logged("which does not own it"));
}

TEST_F(NetworkViewTest, AnObservedKindWithoutStateSendsOnlyTheHeader)
{
    MakeManager();
    NetworkView* view = MakeCube(1);
    view->SetObserved(PPtr<Orvel::Component>(view->GetInstanceID()));
    netkit::BitStream stream;
    std::vector<uint8_t> reference;
    const std::vector<uint8_t> empty;
    EXPECT_FALSE(view->PackState(stream, &reference, &empty, NetworkView::kInitialStateMessage));
    EXPECT_TRUE(Logged("Network View synchronization of  SceneID: 1 Level Prefix: 0 is not supported."));
    // 27, the time, 128 and the 16-bit view ID.
    EXPECT_EQ(stream.GetNumberOfBytesUsed(), 1u + 8u + 1u + 2u);

    // An ID without a packed form sends nothing and names the ID.
    view->SetSceneViewID(NetworkViewID::MakeSceneID(20000));
    view->SetObserved(
        PPtr<Orvel::Component>(view->GetGameObject()->GetTransformComponent()->GetInstanceID()));
    EXPECT_FALSE(view->PackState(stream, &reference, &empty, NetworkView::kInitialStateMessage));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    EXPECT_TRUE(Logged("View ID SceneID: 20000 Level Prefix: 0 has no packed form"));
}

// Dispatch of packets put straight into a manager.
TEST_F(NetworkViewTest, DispatchEdgeCases)
{
    NetworkManager* manager = MakeManager();
    const netkit::SystemAddress proxy = Loopback(4100);
    std::vector<uint8_t> timestamped = {27, 0, 0, 0, 0, 0, 0, 0, 1, 200};
    manager->ProcessPacket(MakePacket(timestamped));
    EXPECT_TRUE(Logged("Unhandled message 200 from 127.0.0.1:4000"));
    timestamped.pop_back();
    manager->ProcessPacket(MakePacket(timestamped));
    EXPECT_TRUE(Logged("Unhandled message 27 from 127.0.0.1:4000"));

    // 19 from the facilitator on a peer that is not a server: the server went away.
    manager->SetFacilitatorAddress(Loopback(4000));
    manager->ProcessPacket(MakePacket({19}));
    EXPECT_TRUE(Logged("The server has disconnected from the client."));
    EXPECT_EQ(manager->GetPeerType(), kNetworkDisconnected);

    // 17 from the tester address with no tester: not a word.
    manager->SetTesterAddress(Loopback(4200));
    Log().clear();
    manager->ProcessPacket(MakePacket({17}, 4200));
    EXPECT_TRUE(Log().empty());

    // 23 from the proxy: the proxy's wording.
    manager->SetUseProxy(true, proxy);
    manager->ProcessPacket(MakePacket({23}, 4100));
    EXPECT_TRUE(Logged("The proxy server is using a password"));

    // 136 with port 0 keeps the relay port; with a port it is stored.
    manager->ProcessPacket(MakePacket({136, 0, 0, 0, 1, 0, 0}, 4100));
    EXPECT_TRUE(Logged("No available ports reported."));
    EXPECT_EQ(manager->GetRelayPort(), 0);
    manager->ProcessPacket(MakePacket({136, 0, 0, 0, 1, 0x1F, 0x90}, 4100));
    EXPECT_EQ(manager->GetRelayPort(), 8080);
    // From anyone but the proxy it is refused.
    manager->ProcessPacket(MakePacket({136, 0, 0, 0, 1, 0, 9}, 4000));
    EXPECT_TRUE(Logged("Unhandled relayed message 136 from 127.0.0.1:4000"));
    EXPECT_EQ(manager->GetRelayPort(), 8080);
}

TEST_F(NetworkViewTest, RelayedMessagesComeOnlyFromTheServersProxy)
{
    NetworkManager* manager = MakeManager();
    ASSERT_TRUE(manager->InitializeServer(1, 0, "127.0.0.1"));
    // 135, the inverted client 10.0.0.2:5000, then 27, a time and 127 with view ID scene 9.
    std::vector<uint8_t> relayed = {135, 0xF5, 0xFF, 0xFF, 0xFD, 0x13, 0x88, 27, 0, 0, 0, 0, 0, 0, 0, 5, 127};
    netkit::BitStream id;
    WriteViewID(NetworkViewID::MakeSceneID(9), id);
    relayed.insert(relayed.end(), id.GetData(), id.GetData() + id.GetNumberOfBytesUsed());

    manager->ProcessPacket(MakePacket(relayed, 4100));
    EXPECT_TRUE(Logged("Unhandled relayed message 127 from 127.0.0.1:4100"));

    manager->SetUseProxy(true, Loopback(4100));
    manager->ProcessPacket(MakePacket(relayed, 4000));
    EXPECT_EQ(CountLogged("Unhandled relayed message 127"), 2u);
    manager->ProcessPacket(MakePacket(relayed, 4100));
    EXPECT_TRUE(Logged("State update from client 10.0.0.2:5000, through proxy"));
    EXPECT_TRUE(Logged("Received state update for view id' SceneID: 9"));

    relayed[7] = 42;
    manager->ProcessPacket(MakePacket(relayed, 4100));
    EXPECT_TRUE(Logged("Unhandled relayed message 42 from 127.0.0.1:4100"));
    manager->Disconnect(0, true);
}
} // namespace

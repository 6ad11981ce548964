/*
 * Tests the network manager from its send timing to real connections between several managers in
 * one process, along with packets fed to it by hand. Connected managers talk over loopback
 * sockets, and most of their work happens in NetworkUpdate, so Pump steps them in turn until a
 * condition holds. Packets made by MakePacket skip the sockets and go straight to ProcessPacket,
 * which lets a test send cut or contradictory data. Servers ask for port 0 and clients read the
 * chosen port back, so tests do not compete for a fixed one.
 */
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Network/NetworkManager.h"
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
class NetworkManagerTest : public SettingsTest
{
protected:
    static bool Logged(const std::string& text)
    {
        for (const std::string& line : Log())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Frames at 60 per second for two seconds: which of them carry a state pass.
std::vector<int> SendingFrames(NetworkManager& manager)
{
    std::vector<int> frames;
    // Time runs from 1.0 up to just under 3.0 seconds. It is passed in as a value, so the result
    // does not depend on how fast the test runs.
    for (int frame = 0; frame < 120; ++frame)
        if (manager.TakeSendPeriod(1.0f + frame / 60.0f))
            frames.push_back(frame);
    return frames;
}

TEST_F(NetworkManagerTest, SendsStateAtTheSendRateOnlyWhileAPlayerIsConnected)
{
    auto* manager = Produce<NetworkManager>();
    // With an empty player table no frame sends, however much time passes.
    EXPECT_TRUE(SendingFrames(*manager).empty());

    manager->GetPlayerTable().push_back(NetworkPlayerRecord{});
    const std::vector<int> frames = SendingFrames(*manager);
    // Rate 15 at 60 frames a second: about every fourth frame, never closer.
    ASSERT_GE(frames.size(), 24u);
    // A period of 1/15 second is four frames, which gives about 30 passes in 120 frames. Rounding
    // of the float times can push a pass to the fifth frame, so the lower bound is 120 / 5 = 24.
    ASSERT_LE(frames.size(), 31u);
    // The first frame already sends; the wait applies between passes and not before the first.
    EXPECT_EQ(frames.front(), 0);
    for (size_t i = 1; i < frames.size(); ++i)
    {
        EXPECT_GE(frames[i] - frames[i - 1], 4) << i;
        EXPECT_LE(frames[i] - frames[i - 1], 5) << i;
    }
}

TEST_F(NetworkManagerTest, ServerStartsOnAnEphemeralPortAndDisconnectsBackToDefaults)
{
    auto* manager = Produce<NetworkManager>();
    EXPECT_EQ(manager->GetPeerType(), kNetworkDisconnected);
    EXPECT_EQ(manager->GetPlayerID(), kNoPlayer);
    EXPECT_EQ(manager->GetOwnPort(), 0);

    // Port 0 leaves the choice to the system, which is why the own port is only checked for not
    // being 0.
    ASSERT_TRUE(manager->InitializeServer(4, 0, "127.0.0.1"));
    EXPECT_EQ(manager->GetPeerType(), kNetworkServer);
    // The server is player 0 itself, and its view ID allocator is told the same number. Clients
    // are numbered from 1.
    EXPECT_EQ(manager->GetPlayerID(), 0);
    EXPECT_EQ(manager->GetSendGroupMask(), 0xFFFFFFFFu);
    EXPECT_NE(manager->GetOwnPort(), 0);
    EXPECT_EQ(manager->GetViewIDAllocator().GetOwnPlayer(), 0);

    // Each value changed by starting the server has to return to what it was, so that the same
    // manager could start again from a clean state.
    manager->Disconnect(0, true);
    EXPECT_EQ(manager->GetPeerType(), kNetworkDisconnected);
    EXPECT_EQ(manager->GetPlayerID(), kNoPlayer);
    EXPECT_EQ(manager->GetSendGroupMask(), 0u);
    EXPECT_EQ(manager->GetOwnPort(), 0);
    EXPECT_FALSE(manager->HasConnections());
}

TEST_F(NetworkManagerTest, ASecondServerOnATakenPortFailsWithAnError)
{
    auto* first = Produce<NetworkManager>();
    ASSERT_TRUE(first->InitializeServer(1, 0, "127.0.0.1"));
    auto* second = Produce<NetworkManager>();
    // The port is taken from the first server, which still holds it. The failure leaves the second
    // manager disconnected, with no half-started server behind it.
    EXPECT_FALSE(second->InitializeServer(1, first->GetOwnPort(), "127.0.0.1"));
    EXPECT_EQ(second->GetPeerType(), kNetworkDisconnected);
    EXPECT_TRUE(Logged("Failed to initialize network interface"));
}

TEST_F(NetworkManagerTest, ConnectStartsAClientThatStaysDisconnectedUntilTheServerAnswers)
{
    auto* server = Produce<NetworkManager>();
    ASSERT_TRUE(server->InitializeServer(1, 0, "127.0.0.1"));
    auto* client = Produce<NetworkManager>();
    // 0 says that the attempt has begun, not that it succeeded. No update has run yet, so the peer
    // type is still disconnected.
    EXPECT_EQ(client->Connect("127.0.0.1", server->GetOwnPort(), ""), 0);
    EXPECT_EQ(client->GetPeerType(), kNetworkDisconnected);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Neither manager is updated in this loop: the link comes up below the managers, while player
    // setup has to wait for updates.
    while (!server->HasConnections() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(server->HasConnections());

    // Names under .invalid are reserved and never resolve, so this call fails at the lookup with
    // -3 instead of starting an attempt.
    EXPECT_EQ(client->Connect("no.such.host.invalid", 1, ""), -3);
    EXPECT_TRUE(Logged("Failed to connect."));
}
} // namespace

namespace
{
// Runs both managers' frames until done() or five seconds passed.
template <typename Done> bool Pump(std::initializer_list<NetworkManager*> managers, Done done)
{
    // Five seconds of real time bound the wait. The condition is tested before each round of
    // updates, so one that already holds steps no manager.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        for (NetworkManager* manager : managers)
            manager->NetworkUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

netkit::Packet MakePacket(std::vector<uint8_t> data, uint16_t port = 4000)
{
    netkit::Packet packet;
    packet.systemAddress.binaryAddress = 0x0100007F;
    packet.systemAddress.port = port;
    packet.data = std::move(data);
    return packet;
}

TEST_F(NetworkManagerTest, ClientsGetPlayerIDsBatchesAndInitIndicesInOrderOfArrival)
{
    auto* server = Produce<NetworkManager>();
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    std::vector<NetworkManager*> clients;
    for (int i = 0; i < 3; ++i)
    {
        clients.push_back(Produce<NetworkManager>());
        ASSERT_EQ(clients.back()->Connect("127.0.0.1", server->GetOwnPort(), ""), 0);
        NetworkManager* client = clients.back();
        // Each client is fully connected before the next is created, which fixes the order of
        // arrival that the numbers below rely on.
        ASSERT_TRUE(Pump({server, client}, [&] { return client->GetPeerType() == kNetworkClient; })) << i;
    }
    ASSERT_EQ(server->GetPlayerTable().size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // The server is 0, so the clients get 1, 2 and 3, while init indices count from 0.
        EXPECT_EQ(server->GetPlayerTable()[i].playerID, i + 1);
        EXPECT_EQ(server->GetPlayerTable()[i].initIndex, i);
        EXPECT_EQ(server->GetPlayerTable()[i].guid, clients[i]->GetLocalGUID());
        EXPECT_EQ(clients[i]->GetPlayerID(), i + 1);
        EXPECT_EQ(clients[i]->GetSendGroupMask(), 0xFFFFFFFFu);
        // Two batches of 50 each, numbered from 0 in order of handing out.
        EXPECT_EQ(clients[i]->GetViewIDAllocator().GetBatchSize(), 50u);
        // The second client, with i = 1, owns batches 2 and 3. No batch is handed out twice, so
        // view IDs made by different clients cannot collide.
        EXPECT_EQ(clients[i]->GetViewIDAllocator().GetOwnBatches(),
                  (std::vector<uint32_t>{uint32_t(2 * i), uint32_t(2 * i + 1)}));
        // The client's table: the server alone, init index 0, no GUID text.
        ASSERT_EQ(clients[i]->GetPlayerTable().size(), 1u);
        EXPECT_EQ(clients[i]->GetPlayerTable()[0].playerID, 0);
        EXPECT_EQ(clients[i]->GetPlayerTable()[0].initIndex, 0);
        EXPECT_TRUE(clients[i]->GetPlayerTable()[0].guid.empty());
    }
    // An ID that no player has gives an empty text.
    EXPECT_EQ(server->GetPlayerIP(-2), "");
    EXPECT_EQ(server->GetPlayerIP(2), "127.0.0.1");

    // Player IDs are not reused, init indices are, lowest first.
    clients[0]->Disconnect(200, true);
    clients[1]->Disconnect(200, true);
    // Only the server is stepped, since it has to notice the departures by itself; the two clients
    // have already disconnected.
    ASSERT_TRUE(Pump({server}, [&] { return server->GetPlayerTable().size() == 1; }));
    auto* fourth = Produce<NetworkManager>();
    ASSERT_EQ(fourth->Connect("127.0.0.1", server->GetOwnPort(), ""), 0);
    ASSERT_TRUE(Pump({server, fourth}, [&] { return fourth->GetPeerType() == kNetworkClient; }));
    // IDs 1 to 3 have been used, so the newcomer becomes 4 even though 1 and 2 are free. Its init
    // index is 0, the lowest of the freed 0 and 1.
    EXPECT_EQ(fourth->GetPlayerID(), 4);
    EXPECT_EQ(server->GetPlayerTable().back().initIndex, 0);

    // The server going away leaves its clients disconnected.
    server->Disconnect(200, true);
    // Here only the clients are stepped: the server has gone, and they have to learn of it from
    // their own peers.
    ASSERT_TRUE(Pump({fourth, clients[2]},
                     [&]
                     {
                         return fourth->GetPeerType() == kNetworkDisconnected &&
                                clients[2]->GetPeerType() == kNetworkDisconnected;
                     }));
    EXPECT_TRUE(fourth->GetPlayerTable().empty());
}

TEST_F(NetworkManagerTest, AWrongPasswordFailsTheConnectAndMakesNoPlayer)
{
    auto* server = Produce<NetworkManager>();
    // Set before the server starts, so it already applies to the first connection.
    server->SetIncomingPassword("right");
    ASSERT_TRUE(server->InitializeServer(2, 0, "127.0.0.1"));
    auto* client = Produce<NetworkManager>();
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetOwnPort(), "wrong"), 0);
    ASSERT_TRUE(Pump({server, client}, [&] { return Logged("did not set the correct password"); }));
    EXPECT_EQ(client->GetPeerType(), kNetworkDisconnected);
    // The refusal happens before a player exists, so there is no record to clean up on the server.
    EXPECT_TRUE(server->GetPlayerTable().empty());
}

TEST_F(NetworkManagerTest, ASecondClientInitFromOneAddressIsRefused)
{
    auto* server = Produce<NetworkManager>();
    ASSERT_TRUE(server->InitializeServer(2, 0, "127.0.0.1"));
    // 131 is a client's init, followed by a four-byte number with the highest byte first, here 1.
    const netkit::Packet init = MakePacket({131, 0, 0, 0, 1});
    server->ProcessPacket(init);
    ASSERT_EQ(server->GetPlayerTable().size(), 1u);
    server->ProcessPacket(init);
    EXPECT_EQ(server->GetPlayerTable().size(), 1u);
    // Two batches are what one player receives. A count of 4 would mean that the refused init had
    // been given batches before it was turned down.
    EXPECT_EQ(server->GetViewIDAllocator().GetRecordedBatchCount(), 2u);
    EXPECT_TRUE(Logged("already has a player"));
    // A cut init is refused too, and the next whole one still works.
    server->ProcessPacket(MakePacket({131, 0, 0}, 4001));
    EXPECT_TRUE(Logged("Truncated client init"));
    server->ProcessPacket(MakePacket({131, 0, 0, 0, 1}, 4001));
    EXPECT_EQ(server->GetPlayerTable().size(), 2u);
}

TEST_F(NetworkManagerTest, AServerInitIsReadOnlyAsFarAsItHoldsBatches)
{
    // 129, 1, server 0, player 2, batch size 50, count, then the batches.
    const auto init = [](uint32_t count, std::vector<uint8_t> batches)
    {
        // The identifier byte and four numbers of four bytes each, highest byte first, 17 bytes in
        // all. The count is appended separately so that it can disagree with the batches that
        // follow.
        std::vector<uint8_t> data = {129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 50};
        // Appends the count from its highest byte down: 2 becomes 0, 0, 0, 2.
        for (int shift = 24; shift >= 0; shift -= 8)
            data.push_back(static_cast<uint8_t>(count >> shift));
        data.insert(data.end(), batches.begin(), batches.end());
        return MakePacket(data);
    };
    struct Case
    {
        const char* name;
        netkit::Packet packet;
        // Text that the refusal has to log.
        const char* logged; // null: accepted
    };
    // The first row claims the largest 32-bit count but holds four bytes, which is one batch. The
    // second claims two and holds seven bytes, again one whole batch. The third ends inside the
    // second number.
    const Case cases[] = {
        {"hostile count", init(0xFFFFFFFFu, {0, 0, 0, 2}), "names 4294967295 view ID batches but holds 1"},
        {"one short", init(2, {0, 0, 0, 2, 0, 0, 0}), "names 2 view ID batches but holds 1"},
        {"cut header", MakePacket({129, 0, 0, 0, 1, 0}), "Truncated server init"},
        {"whole", init(2, {0, 0, 0, 2, 0, 0, 0, 3}), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* client = Produce<NetworkManager>();
        // Cleared for each row, so a text logged for an earlier row cannot satisfy this one.
        Log().clear();
        client->ProcessPacket(c.packet);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(Logged(c.logged));
            EXPECT_EQ(client->GetPeerType(), kNetworkDisconnected);
            // A refused init is refused whole: even the one complete batch it held is not taken.
            EXPECT_TRUE(client->GetViewIDAllocator().GetOwnBatches().empty());
            continue;
        }
        EXPECT_EQ(client->GetPeerType(), kNetworkClient);
        EXPECT_EQ(client->GetPlayerID(), 2);
        EXPECT_EQ(client->GetViewIDAllocator().GetOwnBatches(), (std::vector<uint32_t>{2, 3}));
        // A second init for a client that has its player ID is refused: one record, the same batches.
        client->ProcessPacket(init(1, {0, 0, 0, 7}));
        EXPECT_TRUE(Logged("but this client has its player ID already"));
        EXPECT_EQ(client->GetPlayerTable().size(), 1u);
        EXPECT_EQ(client->GetViewIDAllocator().GetOwnBatches(), (std::vector<uint32_t>{2, 3}));
    }
    // A server takes no server init: it would renumber itself.
    auto* server = Produce<NetworkManager>();
    ASSERT_TRUE(server->InitializeServer(1, 0, "127.0.0.1"));
    server->ProcessPacket(init(2, {0, 0, 0, 2, 0, 0, 0, 3}));
    // The packet names player 2; the server keeps its 0.
    EXPECT_EQ(server->GetPlayerID(), 0);
}
TEST_F(NetworkManagerTest, TheLogLevelLetsOutInformationFromOneAndEverythingFromTwo)
{
    auto* manager = Produce<NetworkManager>();
    GetManagerTable().SetManager(kNetworkManagerSlot, manager);
    // At 1, for example, errors and information pass but the full line does not. -1 silences even
    // errors, which 0 still lets through.
    for (int32_t level : {-1, 0, 1, 2})
    {
        SCOPED_TRACE(level);
        manager->SetDebugLevel(level);
        // Cleared for each level, or lines from a previous level would be found again.
        Log().clear();
        LogNetworkError(manager, "error line");
        LogNetworkInfo(manager, "info line");
        LogNetworkFull(manager, "full line");
        EXPECT_EQ(Logged("error line"), level >= 0);
        EXPECT_EQ(Logged("info line"), level >= 1);
        EXPECT_EQ(Logged("full line"), level >= 2);
    }
    // The slot is emptied before the fixture tears down, so the table does not keep pointing at
    // this test's manager.
    GetManagerTable().SetManager(kNetworkManagerSlot, nullptr);
}
} // namespace

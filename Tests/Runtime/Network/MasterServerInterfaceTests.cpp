// The master-server client against the master server's stand-in on
// 127.0.0.1, and the packets a master server may send, made by hand.
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Network/LocalAddress.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Samples/Check/NetPeerMasterServer.h"
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <string>
#include <thread>

namespace
{
class MasterServerThreaded : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_Network = Produce<NetworkManager>();
        // Level 2 lets informational network lines through as well as errors; many checks here
        // wait for such a line.
        m_Network->SetDebugLevel(2);
        GetManagerTable().SetManager(kNetworkManagerSlot, m_Network);
        m_Master = Produce<MasterServerInterface>();
        GetManagerTable().SetManager(kMasterServerInterfaceSlot, m_Master);
        // Reads m_Now at each call, so adding to the member is enough to move the client's time.
        m_Master->SetClock([this] { return m_Now; });
        ASSERT_TRUE(m_Stand.Start());
        m_Master->SetAddress(m_Stand.Address());
    }
    void TearDown() override
    {
        m_Stand.Stop();
        // Both slots are cleared before the base class tears down, so the global table no longer
        // names this test's managers by then.
        GetManagerTable().SetManager(kMasterServerInterfaceSlot, nullptr);
        GetManagerTable().SetManager(kNetworkManagerSlot, nullptr);
        SettingsTest::TearDown();
    }

    static bool Logged(const std::string& text)
    {
        for (const std::string& line : Log())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Frames of both managers until done() or five seconds.
    template <typename Done> bool Pump(Done done)
    {
        // The limit is real time, independent of m_Now. done() is tested before the first frame,
        // so a condition that already holds returns true without stepping anything, and running
        // out of time returns false.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void Frame()
    {
        // The network manager goes first: its peer receives the master server's packets and hands
        // them to the client, whose own update then follows.
        m_Network->NetworkUpdate();
        m_Master->NetworkUpdate();
    }
    // Frames for a while, for what must not happen.
    void Settle()
    {
        for (int frame = 0; frame < 100; ++frame)
        {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void StartServer(uint32_t connections)
    {
        // Port 0 lets the system pick a free one. A failing ASSERT in this helper ends only the
        // helper, and the calling test goes on.
        ASSERT_TRUE(m_Network->InitializeServer(connections, 0, "127.0.0.1"));
    }
    void Register()
    {
        m_Master->RegisterHost("orvel-test", "Room one", "hello");
        ASSERT_TRUE(Pump([&] { return m_Master->GetHostIdentifier() != -1; }));
    }

    netkit::Packet FromMaster(std::vector<uint8_t> data) const
    {
        netkit::Packet packet;
        // The packet carries the address the client currently has for its master server, so it
        // passes as that server's. After a redirect it follows the new address.
        packet.systemAddress = m_Master->GetAddress();
        packet.data = std::move(data);
        return packet;
    }

    // Seconds as the client sees them.
    double m_Now = 100.0;
    NetworkManager* m_Network = nullptr;
    MasterServerInterface* m_Master = nullptr;
    MasterServerStandIn m_Stand;
};

TEST_F(MasterServerThreaded, TwoRegistrationsWithinTwoSecondsSendOne)
{
    StartServer(8);
    m_Master->RegisterHost("orvel-test", "Room one", "hello");
    m_Master->RegisterHost("orvel-test", "Room one", "hello");
    ASSERT_TRUE(Pump([&] { return m_Master->GetHostIdentifier() != -1; }));
    // The clock goes to 101.5. The earlier calls were made at 100, so the one that follows is
    // still within two seconds and is dropped.
    m_Now += 1.5;
    m_Master->RegisterHost("orvel-test", "Room one", "hello");
    Settle();
    // Three calls so far, but one registration has arrived.
    EXPECT_EQ(m_Stand.GetCounts().registrations, 1u);
    EXPECT_TRUE(m_Master->IsRegistered());
    EXPECT_TRUE(Logged("Received identifier 1 from master server"));
    // Now 102.5, which is 2.5 seconds after the registration that was sent, so the next call goes
    // out and the count reaches 2.
    m_Now += 1.0;
    m_Master->RegisterHost("orvel-test", "Room one", "hello");
    ASSERT_TRUE(Pump([&] { return m_Stand.GetCounts().registrations == 2; }));
}

TEST_F(MasterServerThreaded, TheManagersDisconnectRemovesTheHostsRow)
{
    StartServer(8);
    Register();
    m_Network->Disconnect(200, true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The loop only sleeps and steps no frame, so the removal has to be sent by Disconnect itself
    // and not by a later update.
    while (m_Stand.GetCounts().removals == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(m_Stand.GetCounts().removals, 1u);
    // The identifier falls back to -1, so the client does not go on treating the removed row as
    // its own.
    EXPECT_EQ(m_Master->GetHostIdentifier(), -1);
    EXPECT_FALSE(m_Master->IsRegistered());
}

TEST_F(MasterServerThreaded, RegistrationIsRefusedWithoutTypeNameOrRunningServer)
{
    // Tried before any server exists. The later two calls have a server and lack one text each; an
    // empty comment is no ground for refusal, as the messages name only the type and the name.
    m_Master->RegisterHost("orvel-test", "Room one", "");
    EXPECT_TRUE(Logged("It's not possible to register a host until it is running."));
    StartServer(8);
    m_Master->RegisterHost("", "Room one", "");
    EXPECT_TRUE(Logged("Empty game type given during host registration, aborting"));
    m_Master->RegisterHost("orvel-test", "", "");
    EXPECT_TRUE(Logged("Empty game name given during host registration, aborting"));
    Settle();
    // Counted after Settle, which shows that the refused calls sent nothing, not merely that they
    // logged an error.
    EXPECT_EQ(m_Stand.GetCounts().registrations, 0u);
}

TEST_F(MasterServerThreaded, ANonDedicatedHostCountsItselfAndUpdatesOnlyAChangedRow)
{
    StartServer(8);
    // The records go straight into the table with no connections behind them, which is enough
    // because the row is built from the table's size.
    for (int i = 0; i < 3; ++i)
        m_Network->GetPlayerTable().push_back(NetworkPlayerRecord{});
    Register();
    const std::vector<netkit::TableCell> cells = m_Stand.LastCells();
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[0].columnName, "NAT");
    EXPECT_EQ(cells[1].Text(), "Room one");
    // Three players plus the host itself make 4, and in the same way the limit of 8 connections is
    // listed as 9.
    EXPECT_EQ(cells[2].number, 4.0);
    EXPECT_EQ(cells[3].number, 9.0);
    EXPECT_EQ(cells[4].number, 0.0);
    // Each local address takes a slot of 16 bytes, so two addresses would make 32.
    EXPECT_EQ(cells[5].bytes.size(), 16 * GetLocalAddresses().size());
    EXPECT_EQ(cells[6].number, m_Network->GetOwnPort());
    EXPECT_EQ(cells[7].Text(), "hello");

    // The period passes with nothing changed, twice: nothing is sent.
    for (int period = 0; period < 2; ++period)
    {
        // Eleven seconds is more than the update period, so each round reaches the point where a
        // changed row would be sent.
        m_Now += 11.0;
        Settle();
    }
    EXPECT_EQ(m_Stand.GetCounts().updates, 0u);

    // A fourth record makes the count 4 + 1 = 5, and this change is what lets the next period send
    // an update.
    m_Network->GetPlayerTable().push_back(NetworkPlayerRecord{});
    m_Now += 11.0;
    ASSERT_TRUE(Pump([&] { return m_Stand.GetCounts().updates == 1; }));
    EXPECT_EQ(m_Stand.LastCells()[2].number, 5.0);
    EXPECT_TRUE(Logged("Sent host update to master server with identifier 1"));

    // A dedicated server is not a player, so the same table now gives 4 connected and a limit of
    // 8. The row differs from the last one sent, so another update goes out.
    m_Master->SetDedicatedServer(true);
    m_Now += 11.0;
    ASSERT_TRUE(Pump([&] { return m_Stand.GetCounts().updates == 2; }));
    EXPECT_EQ(m_Stand.LastCells()[2].number, 4.0);
    EXPECT_EQ(m_Stand.LastCells()[3].number, 8.0);
}

TEST_F(MasterServerThreaded, ALostConnectionOnAServerReconnectsAndRegistersAgain)
{
    StartServer(8);
    Register();
    m_Stand.DropAll();
    ASSERT_TRUE(Pump([&] { return Logged("Disconnected from master server"); }));
    // Moves past the two-second limit on registrations; without it the repeated registration could
    // be dropped.
    m_Now += 3.0;
    // The message is its identifier byte alone. On a running server it makes the client reconnect
    // and register with the details it kept, without another RegisterHost call.
    m_Master->HandlePacket(FromMaster({netkit::ID_CONNECTION_LOST}));
    EXPECT_TRUE(Logged("Lost connection to master server, reconnecting and resending host info"));
    ASSERT_TRUE(Pump([&] { return m_Stand.GetCounts().registrations == 2; }));
    EXPECT_TRUE(m_Master->IsRegistered());
}

TEST_F(MasterServerThreaded, ARedirectMovesRegistrationAndHandsOnTheFacilitator)
{
    StartServer(8);
    Register();
    MasterServerStandIn second;
    ASSERT_TRUE(second.Start());
    netkit::SystemAddress facilitator;
    ASSERT_TRUE(netkit::ResolveAddress("127.0.0.2", 50123, facilitator));
    // The registration with the new server has to clear the two-second limit as well.
    m_Now += 3.0;
    // Over the wire: the manager's peer hands the master server's packets to the client.
    const std::vector<netkit::SystemAddress> hosts = m_Stand.GetPeer().GetConnections();
    // The registered host is the only connection, so hosts[0] is the one to redirect.
    ASSERT_EQ(hosts.size(), 1u);
    m_Stand.Redirect(hosts[0], second.Address(), facilitator);
    ASSERT_TRUE(Pump([&] { return m_Master->GetAddress() == second.Address(); }));
    EXPECT_EQ(m_Network->GetFacilitatorAddress(), facilitator);
    EXPECT_TRUE(Logged("Redirecting master server host updates to " + second.Address().ToString()));
    EXPECT_TRUE(Logged("Changing facilitator location to 127.0.0.2:50123"));
    // Nothing calls RegisterHost again: following the redirect includes registering with the new
    // server.
    ASSERT_TRUE(Pump([&] { return second.GetCounts().registrations == 1; }));
    second.SendText(second.GetPeer().GetConnections().at(0), "welcome");
    ASSERT_TRUE(Pump([&] { return Logged("Message from master server: welcome"); }));

    // Cut short: nothing changes.
    m_Master->HandlePacket(FromMaster({201, 1, 2, 3}));
    EXPECT_EQ(m_Master->GetAddress(), second.Address());
    EXPECT_TRUE(Logged("Malformed redirect from master server"));
}

TEST_F(MasterServerThreaded, TextMessagesAreLoggedAsLongAsTheyHoldTheirLength)
{
    // A text message is the byte 202, a length in four bytes with the highest first, then the
    // text. Length 0 is well formed but has nothing to log.
    m_Master->HandlePacket(FromMaster({202, 0, 0, 0, 0}));
    EXPECT_FALSE(Logged("Message from master server"));
    m_Master->HandlePacket(FromMaster({202, 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o'}));
    EXPECT_TRUE(Logged("Message from master server: hello"));
    // Without this the line from the whole message would still be found, and the check that
    // nothing was logged would fail.
    Log().clear();
    // The length says 9 but five bytes follow, so the message is refused as a whole and its five
    // letters are not logged.
    m_Master->HandlePacket(FromMaster({202, 0, 0, 0, 9, 'h', 'e', 'l', 'l', 'o'}));
    EXPECT_FALSE(Logged("Message from master server:"));
    EXPECT_TRUE(Logged("Malformed text message from master server: length 9, but 5 bytes follow"));
    // 200 carries the host identifier. Two bytes are too few for it, so the identifier keeps its
    // value of -1.
    m_Master->HandlePacket(FromMaster({200, 0, 0}));
    EXPECT_TRUE(Logged("Malformed host identifier"));
    EXPECT_EQ(m_Master->GetHostIdentifier(), -1);
    m_Master->HandlePacket(FromMaster({99}));
    EXPECT_TRUE(Logged("Unknown message from master server"));
}

// A result row: four cells of the master server's, then the host's nine.
netkit::TableRow ResultRow(std::vector<uint8_t> ip, bool withComment)
{
    using netkit::TableCell;
    // Tests change cells by position: 4 is NAT, 6 the connected players, 7 the player limit, 9 the
    // address bytes and 10 the port. Inserting a cell would shift these positions.
    netkit::TableRow row{
        7,
        {TableCell::MakeNumber("Row ID", 7), TableCell::MakeText("System address", ""),
         TableCell::MakeText("System GUID", ""), TableCell::MakeNumber("Last update", 0),
         TableCell::MakeNumber("NAT", 1), TableCell::MakeText("Game name", "Room"),
         TableCell::MakeNumber("Connected players", 2), TableCell::MakeNumber("Player limit", 9),
         TableCell::MakeNumber("Password protected", 1), TableCell::MakeBinary("IP address", std::move(ip)),
         TableCell::MakeNumber("Port", 25000), TableCell::MakeText("GUID", "77")}};
    // Without the comment the row has 12 cells instead of 13, which makes it malformed.
    if (withComment)
        row.cells.push_back(TableCell::MakeText("Comment", "c"));
    return row;
}

std::vector<uint8_t> Slots(std::initializer_list<std::string> addresses, size_t extra = 0)
{
    std::vector<uint8_t> bytes;
    for (const std::string& address : addresses)
    {
        bytes.insert(bytes.end(), address.begin(), address.end());
        // The size is taken after the text has been added, so the vector grows by exactly 16 bytes
        // for each address. This holds for texts of up to 16 characters; a dotted IPv4 address has
        // at most 15 and keeps a closing zero.
        bytes.resize(bytes.size() + 16 - address.size(), 0);
    }
    bytes.resize(bytes.size() + extra, 0);
    return bytes;
}

TEST_F(MasterServerThreaded, AHostListKeepsWellFormedRowsAndSkipsOrEmptiesTheOthers)
{
    netkit::BitStream table;
    // 78 is the message byte of a host list; the table follows it.
    table.WriteUInt8(78);
    // The first row has 48 bytes of addresses, and its empty third slot yields no entry. The
    // second has 2 * 16 + 8 = 40, which is not a whole number of slots, so the row stays but its
    // address list is empty. The third lacks its comment and the fourth has no address bytes, so
    // both are skipped and two hosts remain.
    netkit::WriteTable(table, {ResultRow(Slots({"10.0.0.1", "192.168.1.20"}, 16), true),
                               ResultRow(Slots({"10.0.0.2", "10.0.0.3"}, 8), true), // 40 bytes
                               ResultRow(Slots({"10.0.0.4"}), false), ResultRow({}, true)});
    m_Master->HandlePacket(FromMaster({table.GetData(), table.GetData() + table.GetNumberOfBytesUsed()}));
    const std::vector<HostData>& hosts = m_Master->GetHostList();
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(hosts[0].ip, (std::vector<std::string>{"10.0.0.1", "192.168.1.20"}));
    EXPECT_EQ(hosts[0].gameName, "Room");
    EXPECT_EQ(hosts[0].useNat, 1);
    EXPECT_EQ(hosts[0].connectedPlayers, 2);
    EXPECT_EQ(hosts[0].playerLimit, 9);
    EXPECT_TRUE(hosts[0].passwordProtected);
    EXPECT_EQ(hosts[0].port, 25000);
    EXPECT_EQ(hosts[0].guid, "77");
    EXPECT_EQ(hosts[0].comment, "c");
    EXPECT_TRUE(hosts[1].ip.empty());
    EXPECT_TRUE(Logged("Malformed data inside IP information packet. Size was 40"));
    EXPECT_TRUE(Logged("Received malformed data in the host list from the master server"));

    // Numbers beyond the int range are held to it, NaN reads as 0 (a NaN port skips the row).
    netkit::TableRow huge = ResultRow(Slots({"10.0.0.5"}), true);
    // 1e300 players become INT32_MAX and the limit of -1e300 becomes INT32_MIN, instead of going
    // through a conversion that C++ leaves undefined.
    huge.cells[6].number = 1e300;
    huge.cells[7].number = -1e300;
    huge.cells[4].number = std::nan("");
    netkit::TableRow noPort = ResultRow(Slots({"10.0.0.6"}), true);
    noPort.cells[10].number = std::nan("");
    netkit::BitStream numbers;
    numbers.WriteUInt8(78);
    netkit::WriteTable(numbers, {huge, noPort});
    m_Master->HandlePacket(
        FromMaster({numbers.GetData(), numbers.GetData() + numbers.GetNumberOfBytesUsed()}));
    // The list is replaced by each packet, not added to: the two earlier hosts are gone and only
    // the row with the huge numbers remains.
    ASSERT_EQ(m_Master->GetHostList().size(), 1u);
    EXPECT_EQ(m_Master->GetHostList()[0].connectedPlayers, INT32_MAX);
    EXPECT_EQ(m_Master->GetHostList()[0].playerLimit, INT32_MIN);
    EXPECT_EQ(m_Master->GetHostList()[0].useNat, 0);

    // Cut anywhere, the table gives the whole rows before the cut and no more.
    const size_t whole = table.GetNumberOfBytesUsed();
    // Starts at 1 so that the message byte is present, then moves in steps of seven bytes, which
    // puts cuts inside headers, numbers and texts alike. At most the two usable rows may come out
    // of any of them.
    for (size_t cut = 1; cut < whole; cut += 7)
    {
        m_Master->HandlePacket(FromMaster({table.GetData(), table.GetData() + cut}));
        EXPECT_LE(m_Master->GetHostList().size(), 2u) << cut;
    }
}

TEST_F(MasterServerThreaded, AQueryListsTheRegisteredHostAndItsPeerShutsTwentySecondsAfter)
{
    if (GetLocalAddresses().empty())
        GTEST_SKIP() << "no interface besides loopback: a host row without addresses is skipped";
    StartServer(8);
    Register();
    // A separate client that is not in a manager slot, so Frame does not step it. The waiting
    // lambdas call its update themselves.
    MasterServerInterface* client = Produce<MasterServerInterface>();
    double now = 500.0;
    // This client has a clock of its own, so moving its time leaves the host's registration and
    // update periods alone.
    client->SetClock([&] { return now; });
    client->SetAddress(m_Stand.Address());
    client->QueryHostList("orvel-test");
    ASSERT_TRUE(Pump(
        [&]
        {
            client->NetworkUpdate();
            return !client->GetHostList().empty();
        }));
    EXPECT_EQ(client->GetHostList()[0].gameName, "Room one");
    EXPECT_EQ(client->GetHostList()[0].port, m_Network->GetOwnPort());
    EXPECT_EQ(client->GetHostList()[0].ip, GetLocalAddresses());
    EXPECT_TRUE(client->IsQueryPeerActive());
    // At 519 the query is 19 seconds old and the peer stays; two more seconds make 21, and the
    // next update shuts it.
    now += 19.0;
    client->NetworkUpdate();
    EXPECT_TRUE(client->IsQueryPeerActive());
    now += 2.0;
    client->NetworkUpdate();
    EXPECT_FALSE(client->IsQueryPeerActive());
    client->QueryHostList("orvel-test");
    EXPECT_TRUE(client->IsQueryPeerActive()) << "the next query starts it again";
    // The first query was answered too, so its lines are removed before waiting for the answer to
    // the second.
    Log().clear();
    ASSERT_TRUE(Pump(
        [&]
        {
            client->NetworkUpdate();
            return Logged("Incoming host list query response from master server.");
        }));

    // A type nobody registered still gets an answer, which ends up in the log, so the wait
    // finishes without a host in the list.
    client->QueryHostList("no-such-type");
    ASSERT_TRUE(Pump(
        [&]
        {
            client->NetworkUpdate();
            return Logged("Unkown game type");
        }));
}
} // namespace

// The network manager with the outside services' stand-ins on 127.0.0.1:
// NAT punch-through through the facilitator, the connection tester and the
// relay proxy.
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Network/NetworkManager.h"
#include "Samples/Check/NetPeerServices.h"
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Managers come from the base fixture's Produce, and at most one of them sits in the manager
// table. All tests read the one shared log, so what a test finds there may have been written by
// either side of its connection.
class NetworkServicesThreaded : public SettingsTest
{
protected:
    // The slot is emptied before the base teardown runs, so the table no longer points at a test's
    // manager while the base fixture cleans up, and the next test finds the slot free for its own
    // first manager.
    void TearDown() override
    {
        GetManagerTable().SetManager(kNetworkManagerSlot, nullptr);
        SettingsTest::TearDown();
    }

    // A manager whose log level lets information lines out (the table's manager decides it).
    NetworkManager* MakeManager()
    {
        auto* manager = Produce<NetworkManager>();
        // Only the first manager of a test fills the slot. Later ones are returned with their own
        // debug level untouched and rely on the first one's level 2 for their lines to reach the
        // log.
        if (GetManagerTable().GetManagerIfExists(kNetworkManagerSlot) == nullptr)
        {
            manager->SetDebugLevel(2);
            GetManagerTable().SetManager(kNetworkManagerSlot, manager);
        }
        return manager;
    }

    // Matches part of a line and looks through everything logged since the last clear. A line from
    // an earlier step still counts, so a loop over cases has to clear the log before each case.
    static bool Logged(const std::string& text)
    {
        for (const std::string& line : Log())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Runs the managers' frames until done() or the time is up.
    template <typename Done>
    static bool Pump(std::initializer_list<NetworkManager*> managers, Done done, int seconds = 5)
    {
        // The limit is real time from the steady clock. A test that replaces a manager's wall
        // clock with a frozen one therefore still ends here.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        // The condition is tested before the first frame and again before the deadline, so a
        // condition that already holds runs no update, and one met by the last update still counts
        // as success.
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
};

TEST_F(NetworkServicesThreaded, PunchThroughReachesAServerTheFacilitatorKnowsAndReportsOneItDoesNot)
{
    FacilitatorStandIn facilitator;
    ASSERT_TRUE(facilitator.Start());
    NetworkManager* server = MakeManager();
    server->SetFacilitatorAddress(facilitator.Address());
    EXPECT_EQ(server->GetFacilitatorAddress(), facilitator.Address()) << "not connected: only stored";
    server->SetUseNat(true);
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    // The server has to be known to the facilitator before a client asks for its GUID, so the test
    // waits here. Otherwise the later lookup could fail for the same reason as the unknown 12345.
    ASSERT_TRUE(Pump({server}, [&] { return Logged("Connected to facilitator at"); }));

    NetworkManager* lost = MakeManager();
    lost->SetFacilitatorAddress(facilitator.Address());
    // The call returns 0 because the number itself is well formed. That nobody has this GUID is
    // learned only from the facilitator's answer, which arrives during the pumped frames and
    // leaves the peer disconnected.
    ASSERT_EQ(lost->ConnectByGuid("12345", ""), 0);
    EXPECT_TRUE(lost->IsNatPluginAttached());
    ASSERT_TRUE(
        Pump({server, lost}, [&] { return Logged("NAT target 12345 not connected to NAT facilitator"); }));
    EXPECT_EQ(lost->GetPeerType(), kNetworkDisconnected);

    NetworkManager* client = MakeManager();
    client->SetFacilitatorAddress(facilitator.Address());
    ASSERT_EQ(client->ConnectByGuid(server->GetLocalGUID(), ""), 0);
    ASSERT_TRUE(Pump({server, client}, [&] { return client->GetPeerType() == kNetworkClient; }));
    // No address translation happens on the loopback, so the port that was punched through must be
    // the server's own.
    EXPECT_TRUE(Logged("Successfully performed NAT punchthrough to 127.0.0.1:" +
                       std::to_string(server->GetOwnPort())));
    EXPECT_TRUE(Logged("Successfully accepted NAT punchthrough connection from"));
    EXPECT_EQ(client->GetServerAddress().port, server->GetOwnPort());
    EXPECT_EQ(server->GetConnectionCount(), 1u);

    // Text that is not a number is refused at once with -3, unlike 12345 above, which parses and
    // fails later.
    EXPECT_EQ(client->ConnectByGuid("not a number", ""), -3);
    EXPECT_EQ(client->Connect("127.0.0.1", server->GetOwnPort(), ""), 0);
    EXPECT_FALSE(client->IsNatPluginAttached()) << "a plain connect takes the punch-through client off";
}

TEST_F(NetworkServicesThreaded, AnInternalConnectTakesTheFirstAnsweringAddressOrGivesUpAfterSixSeconds)
{
    NetworkManager* server = MakeManager();
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    NetworkManager* client = MakeManager();
    // The return value 0 only says that the attempt began. It stays pending until a pong arrives,
    // and the peer type turns to client afterwards.
    ASSERT_EQ(client->ConnectInternally({"127.0.0.1"}, server->GetOwnPort(), ""), 0);
    EXPECT_TRUE(client->IsNatAttemptPending());
    ASSERT_TRUE(Pump({server, client}, [&] { return client->GetPeerType() == kNetworkClient; }));
    EXPECT_TRUE(Logged("Received pong from 127.0.0.1:" + std::to_string(server->GetOwnPort())));
    EXPECT_FALSE(client->IsNatAttemptPending());

    NetworkManager* alone = MakeManager();
    double now = 50.0;
    // The clock reads the local variable by reference, so adding to it moves the manager's time
    // without waiting. From 50.0 the attempt is still pending at 55.9, and the step to 56.0, six
    // seconds after the start, ends it.
    alone->SetWallClock([&] { return now; });
    ASSERT_EQ(alone->ConnectInternally({"127.0.0.1"}, 9, ""), 0);
    now += 5.9;
    alone->NetworkUpdate();
    EXPECT_TRUE(alone->IsNatAttemptPending());
    now += 0.1;
    alone->NetworkUpdate();
    EXPECT_FALSE(alone->IsNatAttemptPending());
    EXPECT_TRUE(Logged("Unable to connect internally to NAT target(s), no response."));
    // A host name that does not resolve leaves no address to try, so the call itself fails with -3
    // instead of waiting for the timeout.
    EXPECT_EQ(alone->ConnectInternally({"no.such.host.invalid"}, 9, ""), -3);
}

TEST_F(NetworkServicesThreaded, ANewFacilitatorIsConnectedOnlyWhenTheOldOneWas)
{
    FacilitatorStandIn first;
    FacilitatorStandIn second;
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    NetworkManager* server = MakeManager();
    server->SetFacilitatorAddress(first.Address());
    server->SetUseNat(true);
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    // The connection to the first facilitator must stand before the address changes. On a manager
    // that is not connected the setter merely stores the address, and the next wait would run out.
    ASSERT_TRUE(Pump({server}, [&] { return Logged("Connected to facilitator at"); }));
    server->SetFacilitatorAddress(second.Address());
    // Nothing but the setter and the frames leads to the second connection; the server is not
    // initialized again.
    ASSERT_TRUE(Pump({server}, [&] { return server->GetPeer().IsConnected(second.Address()); }));
    // The old facilitator's leaving is not a lost facilitator: no reconnect to it.
    ASSERT_TRUE(Pump({server}, [&] { return !server->GetPeer().IsConnected(first.Address()); }));
    // The log is not cleared in this test, so the line must be absent from the whole run,
    // including the frames in which the first facilitator left.
    EXPECT_FALSE(Logged("Connection lost to NAT facilitator"));
}

struct TesterCase
{
    int32_t natType;
    bool reachable;
    bool natTest;
    int32_t status;
};

TEST_F(NetworkServicesThreaded, TheConnectionTesterAnswersEachNatTypeAndTheExternalTest)
{
    // The result is not the type itself: type 4 ends as 6 and type 0 as 2. Type 5 has no result of
    // its own and ends as the error -2 with a log line.
    const TesterCase cases[] = {
        {0, true, true, 2},   {1, true, true, 7},  {2, true, true, 8},    {3, true, true, 5},
        {4, true, true, 6},   {5, true, true, -2}, {-1, false, false, 3}, // 254: it could not reach us
        {-1, true, false, 2}, // the tester's own connection came in
    };
    for (const TesterCase& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << test.natType << " reachable " << test.reachable);
        // Without this, the invalid type line from the type 5 row would still be found in the two
        // rows after it and break their check.
        Log().clear();
        ConnectionTesterStandIn tester(test.natType, test.reachable);
        ASSERT_TRUE(tester.Start());
        NetworkManager* manager = MakeManager();
        ASSERT_TRUE(manager->InitializeServer(4, 0, "127.0.0.1"));
        manager->SetTesterAddress(tester.Address());
        // The same call starts a test and polls it. The first call returns -1 for a running test,
        // and the pump repeats it until another value comes back.
        EXPECT_EQ(manager->TestConnection(test.natTest, false), -1);
        ASSERT_TRUE(Pump({manager}, [&] { return manager->TestConnection(test.natTest, false) != -1; }));
        // Asking again after the end returns the kept result and does not start a new test, which
        // mode 0 on the next line confirms.
        EXPECT_EQ(manager->TestConnection(test.natTest, false), test.status);
        EXPECT_EQ(manager->GetConnectionTester()->GetMode(), 0);
        EXPECT_EQ(Logged("Connection Tester returned invalid NAT type."), test.natType == 5);
        manager->Disconnect(0, true);
    }
}

// A row feeds one packet to a fresh tester. In each row, status -1 goes with an unchanged mode,
// and a final status goes with mode 0.
struct TesterPacketCase
{
    // The first byte is the message type, and what follows is its payload, such as the NAT type
    // after 108.
    std::vector<uint8_t> data;
    int32_t mode; // the test's mode
    int32_t status;
    int32_t modeAfter;
    // Null where the row expects no particular line.
    const char* logged;
};

TEST_F(NetworkServicesThreaded, EachPacketFromTheTesterEndsTheTestOrGoesOn)
{
    // The returned manager is not used. It is made so that the table holds one with level 2,
    // without which the information lines expected below would not reach the log.
    MakeManager();
    // Message 108 needs a known type after it: a missing byte and 255 both end in -2, while 4
    // gives 6, as it does over a real connection. Types 17 and 21 are only logged, and the test
    // goes on.
    const TesterPacketCase cases[] = {
        {{14}, 1, -1, 1, "Starting NAT connection test."},
        {{14}, 2, -1, 2, "Connection Tester requesting test on external IP and port 4321"},
        {{16}, 1, -1, 1, "Already connected to connection tester, attempting to trigger new test."},
        {{15}, 1, -2, 0, "Failed to connect to connection tester at 127.0.0.1:10737"},
        {{18}, 1, -2, 0, "The connection tester is not accepting new connections, test finished."},
        {{19}, 1, -2, 0, "Disconnected from connection tester."},
        {{20}, 1, -2, 0, "Lost connection to connection tester."},
        {{22}, 1, -2, 0, "The connection tester has banned this connection."},
        {{17}, 1, -1, 1, "Received invalid message type 17 from connection tester at 127.0.0.1:10737"},
        {{21}, 1, -1, 1, "Received invalid message type 21"},
        {{108}, 1, -2, 0, "Connection Tester returned invalid NAT type."},
        {{108, 255}, 1, -2, 0, "Connection Tester returned invalid NAT type."},
        {{108, 4}, 1, 6, 0, nullptr},
        {{254}, 2, 3, 0, nullptr},
    };
    netkit::SystemAddress address;
    ASSERT_TRUE(netkit::ResolveAddress("127.0.0.1", 10737, address));
    for (const TesterPacketCase& test : cases)
    {
        SCOPED_TRACE(testing::Message() << int(test.data[0]) << " in mode " << test.mode);
        Log().clear();
        // The 4321 returned here is the port the second row expects in its line.
        ConnectionTester tester(
            address, test.mode, [] { return uint16_t{4321}; }, [] { return 0.0; });
        netkit::Packet packet;
        packet.systemAddress = address;
        packet.data = test.data;
        tester.HandlePacket(packet);
        EXPECT_EQ(tester.GetStatus(), test.status);
        EXPECT_EQ(tester.GetMode(), test.modeAfter);
        // The null check has to come first, since Logged builds a std::string from the pointer and
        // that is undefined for null.
        EXPECT_TRUE(test.logged == nullptr || Logged(test.logged)) << test.logged;
    }
}

TEST_F(NetworkServicesThreaded, ATestWithNoAnswerForSixtyOneSecondsKeepsItsError)
{
    ConnectionTesterStandIn silent(-1, true);
    ASSERT_TRUE(silent.Start());
    NetworkManager* manager = MakeManager();
    double now = 1000.0;
    manager->SetWallClock([&] { return now; });
    manager->SetTesterAddress(silent.Address());
    EXPECT_EQ(manager->TestConnection(true, false), -1);
    // The clock is moved only once the test has really begun, so that the wait measured below is
    // for the answer and not for the connection.
    ASSERT_TRUE(Pump({manager}, [&] { return Logged("Starting NAT connection test."); }));
    now += 60.0;
    manager->NetworkUpdate();
    EXPECT_EQ(manager->TestConnection(true, false), -1) << "60 s: still waiting";
    // The time goes from 1000 to 1060, where the test still runs, and then to 1061, where the next
    // update ends it with -2.
    now += 1.0;
    manager->NetworkUpdate();
    EXPECT_TRUE(Logged("Timeout during connection test"));
    EXPECT_EQ(manager->TestConnection(true, false), -2);
    // Further frames run after the timeout to show that no later update puts the running state
    // back.
    for (int frame = 0; frame < 3; ++frame)
        manager->NetworkUpdate();
    EXPECT_EQ(manager->TestConnection(true, false), -2) << "the error stays, not the stale -1";
    // A forced test starts again.
    EXPECT_EQ(manager->TestConnection(true, true), -1);
}

TEST_F(NetworkServicesThreaded, AServerAndAClientReachEachOtherThroughTheRelayProxy)
{
    RelayProxyStandIn proxy;
    ASSERT_TRUE(proxy.Start());
    NetworkManager* server = MakeManager();
    server->SetUseProxy(true, proxy.Address());
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    // The relay port is 0 until the proxy has answered, so a client may be let in only after this
    // wait.
    ASSERT_TRUE(Pump({server}, [&] { return server->GetRelayPort() != 0; }));
    EXPECT_EQ(server->GetRelayPort(), proxy.Port());
    EXPECT_TRUE(Logged("Successfully initialized relay service from proxy server. Using port"));

    NetworkManager* client = MakeManager();
    client->SetUseProxy(true, proxy.Address());
    // The client still names the server's own port. The proxy setting alone sends the traffic
    // through the relay, as the server address checked below shows.
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetOwnPort(), ""), 0);
    ASSERT_TRUE(Pump({server, client}, [&] { return client->GetPeerType() == kNetworkClient; }));
    EXPECT_EQ(client->GetPlayerID(), 1);
    EXPECT_EQ(client->GetServerAddress(), proxy.Address()) << "the server speaks from the proxy";
    ASSERT_EQ(server->GetPlayerTable().size(), 1u);
    EXPECT_TRUE(server->GetPlayerTable()[0].proxied);
    // The table keeps the client's own port, not the proxy's, next to the proxied flag, so the
    // server can still tell which client is behind the relay.
    EXPECT_EQ(server->GetPlayerTable()[0].address.port, client->GetOwnAddress().port);

    client->Disconnect(100, true);
    // Only the server is pumped: the client's Disconnect needs no further client frames for the
    // server to learn of it.
    ASSERT_TRUE(Pump({server}, [&] { return server->GetPlayerTable().empty(); }));
    EXPECT_TRUE(Logged("A proxied client has disconnected from this server"));

    // No proxy address set: the default endpoint's host, which does not resolve.
    NetworkManager* unset = MakeManager();
    unset->SetUseProxy(true, netkit::SystemAddress{0, 10746});
    unset->Connect("127.0.0.1", server->GetOwnPort(), "");
    EXPECT_TRUE(Logged("Cannot resolve proxy address"));
}
} // namespace

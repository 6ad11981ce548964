#include "Platform/NetKitLinux/Peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using netkit::Packet;
using netkit::Peer;

// Polls until a packet with the given first byte arrives; the others are kept in order.
std::unique_ptr<Packet> WaitFor(Peer& peer, uint8_t id,
                                std::vector<std::unique_ptr<Packet>>* others = nullptr, int timeoutMs = 5000)
{
    const uint64_t end = netkit::GetTimeMS() + static_cast<uint64_t>(timeoutMs);
    while (netkit::GetTimeMS() < end)
    {
        // Empties the queue before sleeping, so a burst of packets costs no extra milliseconds.
        // The deadline is checked between such rounds, not between packets.
        while (std::unique_ptr<Packet> packet = peer.Receive())
        {
            if (!packet->data.empty() && packet->data[0] == id)
                return packet;
            // Without a list the skipped packet is destroyed here, and a later WaitFor for its id
            // will not see it.
            if (others != nullptr)
                others->push_back(std::move(packet));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
}

// Holds a running server for each test. Clients are locals of the test bodies, so they are
// destroyed before the server is.
class NetKitPeerThreaded : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two is the number of links the server takes, which the refusal test fills up. Port 0
        // lets the system choose a free port, so it has to be asked for afterwards.
        ASSERT_TRUE(server.Startup(2, 0, "127.0.0.1"));
        port = server.GetOwnAddress().port;
        ASSERT_NE(port, 0);
    }
    // Connects a client to the server and waits for both sides' events.
    void Link(Peer& client, const std::string& password = "")
    {
        ASSERT_TRUE(client.Startup(1, 0, "127.0.0.1"));
        ASSERT_TRUE(client.Connect("127.0.0.1", port, password));
        // The two events wait on different peers, so awaiting one cannot discard the other.
        accepted = WaitFor(client, netkit::ID_CONNECTION_REQUEST_ACCEPTED);
        incoming = WaitFor(server, netkit::ID_NEW_INCOMING_CONNECTION);
        ASSERT_NE(accepted, nullptr);
        ASSERT_NE(incoming, nullptr);
    }

    Peer server;
    uint16_t port = 0;
    // The client's event: its systemAddress is the server, the address a client sends to. A
    // further Link replaces it.
    std::unique_ptr<Packet> accepted;
    // The server's event, whose systemAddress is the client as the server sees it.
    std::unique_ptr<Packet> incoming;
};

TEST_F(NetKitPeerThreaded, HandShakeNamesBothSidesAndCarriesMessagesInOrder)
{
    // Must be set before Link, as the password is checked during the connection attempt.
    server.SetIncomingPassword("secret");
    Peer client;
    Link(client, "secret");
    EXPECT_EQ(accepted->guid, server.GetOwnGuid());
    EXPECT_EQ(incoming->guid, client.GetOwnGuid());
    EXPECT_EQ(accepted->systemAddress, server.GetOwnAddress());
    EXPECT_EQ(incoming->systemAddress, client.GetOwnAddress());
    EXPECT_EQ(client.GetExternalAddress(accepted->systemAddress), client.GetOwnAddress());
    EXPECT_TRUE(server.IsConnected(incoming->systemAddress));
    EXPECT_EQ(server.GetGuid(incoming->systemAddress), client.GetOwnGuid());
    ASSERT_EQ(client.GetConnections().size(), 1u);

    for (uint8_t i = 0; i < 20; ++i)
    {
        const uint8_t message[3] = {netkit::ID_USER_PACKET_ENUM, i, 0x55};
        ASSERT_TRUE(
            client.Send(message, sizeof(message), netkit::RELIABLE_ORDERED, accepted->systemAddress, false));
    }
    // Each wait takes the next user packet, so a lost, doubled or swapped message shows as a wrong
    // index in the second byte.
    for (uint8_t i = 0; i < 20; ++i)
    {
        std::unique_ptr<Packet> got = WaitFor(server, netkit::ID_USER_PACKET_ENUM);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->data, (std::vector<uint8_t>{netkit::ID_USER_PACKET_ENUM, i, 0x55}));
        EXPECT_EQ(got->systemAddress, incoming->systemAddress);
    }

    // A timestamp arrives on the receiver's clock; one machine shares it within the hand-shake's latency.
    netkit::BitStream stamped;
    // The stamped form is the timestamp id, eight bytes of time in network order, then the
    // message's own id. The packet arrives with the timestamp id still first, so that is the id to
    // wait for.
    stamped.WriteUInt8(netkit::ID_TIMESTAMP);
    const uint64_t sent = netkit::GetTimeMS();
    stamped.WriteNetworkOrder(sent);
    stamped.WriteUInt8(netkit::ID_USER_PACKET_ENUM);
    ASSERT_TRUE(server.Send(stamped, netkit::RELIABLE, incoming->systemAddress, false));
    std::unique_ptr<Packet> got = WaitFor(client, netkit::ID_TIMESTAMP);
    ASSERT_NE(got, nullptr);
    netkit::BitStream in(got->data.data(), got->data.size());
    uint8_t id = 0;
    uint64_t time = 0;
    ASSERT_TRUE(in.ReadUInt8(id) && in.ReadNetworkOrder(time));
    EXPECT_NEAR(static_cast<double>(time), static_cast<double>(sent), 50.0);

    client.CloseConnection(accepted->systemAddress, true);
    // Passing true to CloseConnection tells the other side. By the time this notification is
    // received the server must already count the link as gone.
    std::unique_ptr<Packet> gone = WaitFor(server, netkit::ID_DISCONNECTION_NOTIFICATION);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->systemAddress, incoming->systemAddress);
    EXPECT_FALSE(server.IsConnected(incoming->systemAddress));
}

TEST_F(NetKitPeerThreaded, RefusalsComeAsTheirEvents)
{
    server.SetIncomingPassword("secret");
    Peer wrong;
    ASSERT_TRUE(wrong.Startup(1, 0, "127.0.0.1"));
    ASSERT_TRUE(wrong.Connect("127.0.0.1", port, "guess"));
    EXPECT_NE(WaitFor(wrong, netkit::ID_INVALID_PASSWORD), nullptr);
    EXPECT_EQ(wrong.GetConnections().size(), 0u);
    EXPECT_EQ(server.GetConnections().size(), 0u);
    // The refused side reached the server's event queue with nothing.
    EXPECT_EQ(WaitFor(server, netkit::ID_NEW_INCOMING_CONNECTION, nullptr, 200), nullptr);

    // Link passes an empty password by default, so the server's has to be cleared before the next
    // connections.
    server.SetIncomingPassword("");
    // The first two clients use up the server's two places, so the third is refused for lack of
    // room and not for its password.
    Peer first, second, third;
    Link(first);
    Link(second);
    ASSERT_TRUE(third.Startup(1, 0, "127.0.0.1"));
    ASSERT_TRUE(third.Connect("127.0.0.1", port, ""));
    EXPECT_NE(WaitFor(third, netkit::ID_NO_FREE_INCOMING_CONNECTIONS), nullptr);
    EXPECT_EQ(server.GetConnections().size(), 2u);

    // Connecting again to a linked address answers at once.
    ASSERT_TRUE(first.Connect("127.0.0.1", port, ""));
    EXPECT_NE(WaitFor(first, netkit::ID_ALREADY_CONNECTED), nullptr);
}

TEST_F(NetKitPeerThreaded, NoAnswerFailsAfterTheAttempts)
{
    Peer silent; // bound but never serviced by a kit: an ENet connect to it gets no answer
    ASSERT_TRUE(silent.Startup(1, 0, "127.0.0.1"));
    // Read while the peer is still up, because the system chose the port and the client needs its
    // number after the shutdown.
    const uint16_t deadPort = silent.GetOwnAddress().port;
    silent.Shutdown(0);
    Peer client;
    ASSERT_TRUE(client.Startup(1, 0, "127.0.0.1"));
    // Taken before Connect, so the measured time spans all the attempts: 4 of 100 ms each make 400
    // ms, and the check at 390 leaves 10 ms for timer rounding.
    const uint64_t start = netkit::GetTimeMS();
    ASSERT_TRUE(client.Connect("127.0.0.1", deadPort, "", 4, 100));
    EXPECT_NE(WaitFor(client, netkit::ID_CONNECTION_ATTEMPT_FAILED), nullptr);
    EXPECT_GE(netkit::GetTimeMS() - start, 390u);
    // The top-level name "invalid" is reserved and never resolves. A host that cannot be resolved
    // fails in the return value, unlike a silent one, which fails later through an event.
    EXPECT_FALSE(client.Connect("no.such.host.invalid", 1, ""));
}

// Send reports misuse by returning false: a peer not started, an unknown reliability, an empty
// message or an address without a link. With the last argument false the address is the receiver;
// with true it is the one left out of a broadcast.
TEST_F(NetKitPeerThreaded, SendsOnlyToLinkedPeersWithKnownReliabilities)
{
    Peer client;
    const uint8_t message[1] = {netkit::ID_USER_PACKET_ENUM};
    EXPECT_FALSE(client.Send(message, 1, netkit::RELIABLE, server.GetOwnAddress(), false)); // not started
    Link(client);
    EXPECT_FALSE(
        client.Send(message, 1, static_cast<netkit::PacketReliability>(0), accepted->systemAddress, false));
    EXPECT_FALSE(client.Send(message, 0, netkit::RELIABLE, accepted->systemAddress, false));
    // The client's own address is valid but is not linked to it, so there is nobody to send to.
    EXPECT_FALSE(client.Send(message, 1, netkit::RELIABLE, client.GetOwnAddress(), false));
    EXPECT_TRUE(client.Send(message, 1, netkit::UNRELIABLE_SEQUENCED, accepted->systemAddress, false));
    EXPECT_NE(WaitFor(server, netkit::ID_USER_PACKET_ENUM), nullptr);
    // Broadcast except the only link reaches nobody, and is no error.
    EXPECT_TRUE(server.Send(message, 1, netkit::RELIABLE, incoming->systemAddress, true));
}

// Receiving a call packet does not run it: the test passes it to HandleCallPacket, which looks up
// the name and calls the registered function. An empty optional means it ran; otherwise the
// optional holds an error text.
TEST_F(NetKitPeerThreaded, ProceduresRunByNameWithTheirBits)
{
    Peer client;
    Link(client);
    std::vector<netkit::ProcedureCall> calls;
    std::vector<uint8_t> firstBits;
    // The argument bits are copied while the call runs, so the checks further down do not depend
    // on call.bits afterwards. 17 bits round up to (17 + 7) / 8 = 3 bytes.
    server.RegisterProcedure("Move",
                             [&](const netkit::ProcedureCall& call)
                             {
                                 calls.push_back(call);
                                 firstBits.assign(call.bits, call.bits + (call.bitCount + 7) / 8);
                             });
    netkit::BitStream arguments;
    arguments.WriteBit(true);
    arguments.WriteNetworkOrder(uint16_t{0xBEEF});
    const uint64_t now = netkit::GetTimeMS();
    ASSERT_TRUE(client.CallProcedure("Move", arguments, netkit::RELIABLE_ORDERED, accepted->systemAddress,
                                     false, now));
    std::unique_ptr<Packet> packet = WaitFor(server, netkit::ID_RPC);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(server.HandleCallPacket(packet->data.data(), static_cast<uint32_t>(packet->data.size()),
                                      packet->systemAddress),
              std::nullopt);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "Move");
    EXPECT_EQ(calls[0].bitCount, 17u);
    // The single 1 moves 0xBEEF along by one bit: 1 1011111 is 0xDF, 0 1110111 is 0x77, and the
    // last 1 stands alone at the top of 0x80.
    EXPECT_EQ(firstBits, (std::vector<uint8_t>{0xDF, 0x77, 0x80}));
    EXPECT_EQ(calls[0].sender, incoming->systemAddress);
    EXPECT_NEAR(static_cast<double>(calls[0].timestamp), static_cast<double>(now), 50.0);

    server.UnregisterProcedure("Move");
    // The same packet is handed over again, so the missing registration is the one difference from
    // the call that ran. The error must name the procedure.
    auto error = server.HandleCallPacket(packet->data.data(), static_cast<uint32_t>(packet->data.size()),
                                         packet->systemAddress);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("Move"), std::string::npos);
    // Every cut of the packet is refused without running anything.
    server.RegisterProcedure("Move", [&](const netkit::ProcedureCall& call) { calls.push_back(call); });
    // Lengths run from 0 up to four bytes short of the full packet. The procedure is registered
    // again, so a refusal here comes from the cut, and the call count staying at 1 shows that none
    // got through.
    for (size_t length = 0; length < packet->data.size() - 3; ++length)
        EXPECT_TRUE(server.HandleCallPacket(packet->data.data(), static_cast<uint32_t>(length),
                                            packet->systemAddress))
            << length;
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(NetKitPeerThreaded, UnconnectedPingIsAnswered)
{
    Peer pinger;
    ASSERT_TRUE(pinger.Startup(1, 0, "127.0.0.1"));
    const uint64_t before = netkit::GetTimeMS();
    ASSERT_TRUE(pinger.Ping("127.0.0.1", port));
    std::unique_ptr<Packet> pong = WaitFor(pinger, netkit::ID_PONG);
    ASSERT_NE(pong, nullptr);
    // One id byte and an eight-byte time, which is why the stream below starts at data + 1 with a
    // length of 8.
    ASSERT_EQ(pong->data.size(), 9u);
    EXPECT_EQ(pong->systemAddress, server.GetOwnAddress());
    netkit::BitStream in(pong->data.data() + 1, 8);
    uint64_t sent = 0;
    ASSERT_TRUE(in.ReadNetworkOrder(sent));
    EXPECT_GE(sent, before);
    // A ping works without a connection and must not leave one behind.
    EXPECT_EQ(server.GetConnections().size(), 0u);
}
} // namespace

/*
 * Runs small network services, each on its own thread, around a shared receive loop. Start binds
 * the peer and launches Serve, which hands every non-empty packet to the derived Handle until Stop
 * ends the loop. The relay tells its server from its clients by sender address and rewraps
 * messages between them, while the facilitator and the connection tester answer each request by
 * itself. Handlers reply through SendTo or the peer directly, and the relay's server and client
 * map are touched on the serving thread alone.
 */
#include "Samples/Check/NetPeerServices.h"

#include <chrono>
#include <cstdio>

namespace
{
constexpr uint8_t kClientInit = 131;
constexpr uint8_t kProxiedClientInit = 132;
constexpr uint8_t kForwardToServer = 133;
constexpr uint8_t kRelayHeader = 134;
constexpr uint8_t kRelayedMessage = 135;
constexpr uint8_t kProxyServerInit = 136;
constexpr uint8_t kConnectionTestRequest = 253;
constexpr uint8_t kConnectionTestResult = 254;
constexpr uint32_t kProxyVersion = 1;
constexpr uint32_t kServiceConnections = 32;

uint64_t Key(const netkit::SystemAddress& address)
{
    // The address is widened to 64 bits before the shift so its upper bits survive, and the port
    // fills the low 16: address 0x0100007F with port 80 gives 0x0100007F0050.
    return (uint64_t{address.binaryAddress} << 16) | address.port;
}
} // namespace

bool ServiceStandIn::Start(uint16_t port, const std::string& password)
{
    if (!m_Peer.Startup(kServiceConnections, port, "127.0.0.1"))
        return false;
    m_Peer.SetIncomingPassword(password);
    // Set before the thread starts, or Serve could see false and return at once.
    m_Running = true;
    m_Thread = std::thread([this] { Serve(); });
    return true;
}

void ServiceStandIn::Stop()
{
    // The order matters: the flag ends the loop, the join waits out a Handle still running, and
    // only then is the peer shut down, so Serve does not use it afterwards. The joinable test lets
    // a destructor call Stop again, or without a Start.
    m_Running = false;
    if (m_Thread.joinable())
        m_Thread.join();
    m_Peer.Shutdown(100);
}

netkit::SystemAddress ServiceStandIn::Address() const
{
    netkit::SystemAddress address;
    netkit::ResolveAddress("127.0.0.1", Port(), address);
    return address;
}

bool ServiceStandIn::SendTo(const netkit::BitStream& message, const netkit::SystemAddress& target)
{
    return m_Peer.Send(message, netkit::RELIABLE_ORDERED, target, false);
}

void ServiceStandIn::Serve()
{
    while (m_Running)
    {
        if (const std::unique_ptr<netkit::Packet> packet = m_Peer.Receive())
        {
            if (!packet->data.empty())
                Handle(*packet);
            // Goes straight to the next packet, so a backlog is drained without pauses and the
            // thread sleeps only when nothing is waiting.
            continue;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void RelayProxyStandIn::Handle(const netkit::Packet& packet)
{
    const uint8_t id = packet.data[0];
    // Tested before the sender is compared, because a server is not known until it has sent this.
    // A later sender of the same message takes its place.
    if (id == kProxyServerInit)
    {
        m_Server = packet.systemAddress;
        netkit::BitStream answer;
        answer.WriteUInt8(kProxyServerInit);
        answer.WriteNetworkOrder(kProxyVersion);
        answer.WriteNetworkOrder(Port());
        SendTo(answer, m_Server);
        return;
    }
    if (packet.systemAddress != m_Server)
    {
        FromClient(packet);
        return;
    }
    if (id != kRelayHeader)
        return;
    netkit::BitStream in(packet.data.data(), packet.data.size());
    netkit::SystemAddress client;
    // The header is 7 bytes: the ID, four of address and two of port. At least one byte must
    // follow, so a 10-byte message passes 3 on to the client, without the header.
    if (!in.IgnoreBits(8) || !netkit::ReadInvertedAddress(in, client) || packet.data.size() <= 7)
        return;
    if (GetPeer().Send(packet.data.data() + 7, static_cast<uint32_t>(packet.data.size() - 7),
                       netkit::RELIABLE_ORDERED, client, false))
        ++m_Forwarded;
}

void RelayProxyStandIn::FromClient(const netkit::Packet& packet)
{
    const uint8_t id = packet.data[0];
    const auto known = m_Clients.find(Key(packet.systemAddress));
    if (id == kProxiedClientInit)
    {
        netkit::BitStream in(packet.data.data(), packet.data.size());
        uint32_t one = 0;
        netkit::SystemAddress server;
        // The number must be present but its value is not checked. A client that names another
        // server is not entered in the map, so its other messages are dropped below.
        if (!in.IgnoreBits(8) || !in.ReadNetworkOrder(one) || !netkit::ReadInvertedAddress(in, server) ||
            server != m_Server)
        {
            std::fprintf(stderr, "relay proxy: a client init for %s, which is no server here\n",
                         server.ToString().c_str());
            return;
        }
        m_Clients[Key(packet.systemAddress)] = server;
        // Written out by hand in network order: the ID, then two 32-bit numbers that are both 1,
        // nine bytes in all.
        const uint8_t init[] = {kClientInit, 0, 0, 0, kProxyVersion, 0, 0, 0, 1};
        ToServer(packet.systemAddress, init, sizeof(init));
        return;
    }
    if (known == m_Clients.end())
        return;
    // A closed link and a lost one reach the server as the same one-byte notice. It is sent before
    // the entry is erased, and ToServer leaves the map alone, so the iterator is still valid.
    if (id == netkit::ID_DISCONNECTION_NOTIFICATION || id == netkit::ID_CONNECTION_LOST)
    {
        const uint8_t left = netkit::ID_DISCONNECTION_NOTIFICATION;
        ToServer(packet.systemAddress, &left, 1);
        m_Clients.erase(known);
        return;
    }
    // Only the wrapper loses its first byte: 133 A B arrives as A B, while the kinds below go on
    // whole with their ID. Other IDs are not relayed.
    if (id == kForwardToServer)
        ToServer(packet.systemAddress, packet.data.data() + 1, packet.data.size() - 1);
    else if (id == netkit::ID_RPC || id == netkit::ID_TIMESTAMP || id >= netkit::ID_USER_PACKET_ENUM)
        ToServer(packet.systemAddress, packet.data.data(), packet.data.size());
}

void RelayProxyStandIn::ToServer(const netkit::SystemAddress& client, const uint8_t* data, size_t length)
{
    netkit::BitStream relayed;
    // The seven bytes in front have the same layout as the header Handle strips on the way back,
    // so the nine-byte init travels as 16.
    relayed.WriteUInt8(kRelayedMessage);
    netkit::WriteInvertedAddress(relayed, client);
    relayed.WriteBytes(data, static_cast<uint32_t>(length));
    if (SendTo(relayed, m_Server))
        ++m_Forwarded;
}

void FacilitatorStandIn::Handle(const netkit::Packet& packet)
{
    netkit::BitStream in(packet.data.data(), packet.data.size());
    uint64_t guid = 0;
    if (packet.data[0] != netkit::ID_NAT_PUNCHTHROUGH_REQUEST || !in.IgnoreBits(8) ||
        !in.ReadNetworkOrder(guid))
        return;
    for (const netkit::SystemAddress& target : GetPeer().GetConnections())
    {
        // The asker is skipped, so a peer that asks for its own GUID is told the target is not
        // connected.
        if (GetPeer().GetGuid(target).value != guid || target == packet.systemAddress)
            continue;
        const auto tell = [this](const netkit::SystemAddress& to, const netkit::SystemAddress& other,
                                 uint64_t otherGuid, uint8_t asked)
        {
            netkit::BitStream message;
            message.WriteUInt8(netkit::ID_NAT_CONNECT_AT);
            netkit::WriteInvertedAddress(message, other);
            message.WriteNetworkOrder(otherGuid);
            message.WriteUInt8(asked);
            SendTo(message, to);
        };
        // Each side gets the other's address and GUID, and the last byte is 1 for the side that
        // asked. The first match ends the search.
        tell(packet.systemAddress, target, guid, 1);
        tell(target, packet.systemAddress, packet.guid.value, 0);
        return;
    }
    netkit::BitStream answer;
    answer.WriteUInt8(netkit::ID_NAT_TARGET_NOT_CONNECTED);
    answer.WriteNetworkOrder(guid);
    SendTo(answer, packet.systemAddress);
}

void ConnectionTesterStandIn::Handle(const netkit::Packet& packet)
{
    netkit::BitStream in(packet.data.data(), packet.data.size());
    // With a negative type the request falls through to the ID test below and gets no answer.
    if (packet.data[0] == netkit::ID_NAT_TYPE_DETECTION_REQUEST && m_NatType >= 0)
    {
        netkit::BitStream answer;
        answer.WriteUInt8(netkit::ID_NAT_TYPE_DETECTION_RESULT);
        answer.WriteUInt8(static_cast<uint8_t>(m_NatType));
        SendTo(answer, packet.systemAddress);
        return;
    }
    uint32_t port = 0;
    if (packet.data[0] != kConnectionTestRequest || !in.IgnoreBits(8) || !in.ReadNetworkOrder(port))
        return;
    // The port arrives as 32 bits and is checked before it is narrowed; 65537 would otherwise
    // become port 1. Zero or a larger value is answered as unreachable.
    if (m_Reachable && port != 0 && port <= 0xFFFF)
    {
        // The incoming connection is itself the positive result, so no message is sent here.
        GetPeer().Connect(packet.systemAddress.ToString(false), static_cast<uint16_t>(port), "");
        return;
    }
    netkit::BitStream answer;
    answer.WriteUInt8(kConnectionTestResult);
    SendTo(answer, packet.systemAddress);
}

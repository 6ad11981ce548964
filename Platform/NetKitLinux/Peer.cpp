/*
 * Runs an ENet host on one service thread and puts a password hand-shake before user messages on a
 * link. Public calls that need ENet or m_Links post a closure to m_Work, which ServiceLoop runs
 * between rounds of network service. Incoming messages go from HandleEvent through Deliver into
 * m_Received, where Receive offers them to the plugins on the caller's thread. m_Mutex guards what
 * both sides use; m_Links belongs to the service thread while it runs, and m_Connections mirrors
 * its accepted links for callers. Startup creates the host, and Shutdown joins the thread before
 * destroying it.
 */
#include "Platform/NetKitLinux/Peer.h"

#include <enet/enet.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/random.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace netkit
{
namespace
{
// Channels: the two reliable kinds, the sequenced one and the hand-shake.
constexpr uint8_t kReliableOrderedChannel = 0;
constexpr uint8_t kReliableChannel = 1;
constexpr uint8_t kSequencedChannel = 2;
constexpr uint8_t kKitChannel = 3;
constexpr size_t kChannelCount = 4;
// ENet disconnect data: a link closed on purpose, as against one timed out.
constexpr enet_uint32 kClosedOnPurpose = 1;
// How long an accepted ENet link may take to answer the challenge.
constexpr uint64_t kHelloTimeoutMs = 10000;

// The accepting side speaks first: kChallenge, then kHello from the connecting side, then
// kAccepted or kRefused. They travel on their own channel, so they are never mistaken for a user's
// message.
enum KitMessage : uint8_t
{
    kChallenge = 0xF0, // nonce, GUID, clock
    kHello = 0xF1,     // HMAC of the nonce, GUID, clock
    kAccepted = 0xF2,  // the connecting side's address as the acceptor saw it
    kRefused = 0xF3,   // the MessageID of the refusal
};
constexpr size_t kNonceSize = 16;
constexpr size_t kMacSize = 32;
// 1 + 16 + 8 + 8 = 33 bytes. The receiver compares hand-shake lengths exactly, so a changed layout
// has to change on both sides.
constexpr size_t kChallengeSize = 1 + kNonceSize + 8 + 8;
constexpr size_t kHelloSize = 1 + kMacSize + 8 + 8;
constexpr size_t kAcceptedSize = 1 + 4 + 2;
constexpr size_t kRefusedSize = 2;

// Unconnected pings are raw datagrams beside ENet's: a tag, a kind byte and the sender's clock.
constexpr uint8_t kPingTag[4] = {'O', 'R', 'V', 'P'};
constexpr size_t kPingSize = 4 + 1 + 8;

// ENet's intercept callback gets the host but no Peer. Each service thread stores its own peer
// here, which lets several peers run in one process.
thread_local Peer* t_ServicedPeer = nullptr;

// getrandom may be interrupted or return fewer bytes than asked, so it is repeated until the whole
// buffer is filled.
void RandomBytes(uint8_t* out, size_t length)
{
    while (length > 0)
    {
        const ssize_t got = getrandom(out, length, 0);
        if (got <= 0)
            continue;
        out += got;
        length -= static_cast<size_t>(got);
    }
}

// Most significant byte first, whatever the machine's own order: 1 is stored as seven zero bytes
// and a 1.
void PutUInt64(uint8_t* out, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<uint8_t>(value >> (56 - 8 * i));
}

uint64_t GetUInt64(const uint8_t* in)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | in[i];
    return value;
}

// The password is the key and the nonce the message, so the password itself is not sent and an
// answer fits only the nonce it was made for.
void Mac(const std::string& password, const uint8_t* nonce, uint8_t* out)
{
    unsigned int length = kMacSize;
    HMAC(EVP_sha256(), password.data(), static_cast<int>(password.size()), nonce, kNonceSize, out, &length);
}

// 32 address bits above 16 port bits: address 0x0100007F with port 0x1234 gives 0x0100007F1234.
// The slot index is left out, as it is when addresses are compared.
uint64_t Key(const SystemAddress& address)
{
    return (static_cast<uint64_t>(address.binaryAddress) << 16) | address.port;
}

// ENet keeps the host in network order and the port in the machine's order, just as SystemAddress
// does, so neither is converted.
SystemAddress AddressOf(const ENetPeer* peer)
{
    return SystemAddress{peer->address.host, peer->address.port, static_cast<uint16_t>(peer->incomingPeerID)};
}

// ENet's set-up is global to the process: the first peer starts it, and it is undone at exit
// rather than with the last peer.
void InitializeENetOnce()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       enet_initialize();
                       std::atexit(enet_deinitialize);
                   });
}
} // namespace

// The service thread's record of one ENet peer. It starts pending and becomes either accepted or
// refused; after that, HandleKitMessage ignores further hand-shake messages.
struct Peer::Link
{
    // Set by Connect. It decides which half of the hand-shake this side plays and whether a
    // failure is reported.
    bool outgoing = false;
    bool accepted = false;
    // Refused links are closing: their disconnect reports nothing more.
    bool refused = false;
    // Counts only while the link is pending.
    uint64_t deadline = 0;
    // Used on outgoing links only, just as the nonce is filled on incoming ones only.
    std::string password;
    uint8_t nonce[kNonceSize] = {};
    // Unassigned until the other side's challenge or hello arrives. On an outgoing link this also
    // tells whether the challenge has been seen.
    Guid guid;
    // Add to the other side's clock to get ours.
    int64_t clockOffset = 0;
    // Known only from kAccepted, so on an incoming link it stays unassigned and GetExternalAddress
    // falls back to our own address.
    SystemAddress external;
};

Peer::Peer()
{
    InitializeENetOnce();
    uint8_t bytes[8];
    // All ones is the unassigned GUID, which Welcome refuses, so that draw is repeated.
    do
        RandomBytes(bytes, sizeof(bytes));
    while (GetUInt64(bytes) == UINT64_MAX);
    m_Guid.value = GetUInt64(bytes);
}

Peer::~Peer()
{
    // Does nothing when the peer is not started. A wait of 0 skips the closing loop, so a caller
    // whose last messages matter calls Shutdown with a time first.
    Shutdown(0);
}

bool Peer::Startup(uint32_t maxConnections, uint16_t port, const std::string& bindAddress)
{
    if (m_Host != nullptr)
        return false;
    ENetAddress address{};
    address.port = port;
    if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0)
        return false;
    // One slot beyond the limit answers "full" to one more; one more connects out.
    m_Host = enet_host_create(&address, maxConnections + 2, kChannelCount, 0, 0);
    if (m_Host == nullptr)
        return false;
    // ENet calls this for every datagram before parsing it: 1 means it has been dealt with, 0 lets
    // ENet go on. The lambda captures nothing because ENet takes a plain function pointer.
    m_Host->intercept = [](ENetHost*, ENetEvent*) -> int
    { return t_ServicedPeer->InterceptDatagram() ? 1 : 0; };
    m_MaxConnections = maxConnections;
    {
        std::lock_guard lock(m_Mutex);
        m_OwnAddress = SystemAddress{m_Host->address.host, m_Host->address.port, 0xFFFF};
    }
    // Must be set before the thread starts, or ServiceLoop could find it false and end at once.
    m_Running = true;
    m_Thread = std::thread([this] { ServiceLoop(); });
    return true;
}

void Peer::Shutdown(uint32_t blockMs)
{
    if (m_Host == nullptr)
        return;
    // Posted like other work so that the service thread alone uses ENet until the join.
    Post(
        [this, blockMs]
        {
            // After what is queued: a plain disconnect drops the peer's queued sends, and a message sent
            // just before a shut-down (a master server's row removal, a last call) would be lost.
            for (auto& [peer, link] : m_Links)
                if (link->accepted)
                    enet_peer_disconnect_later(peer, kClosedOnPurpose);
            const uint64_t end = GetTimeMS() + blockMs;
            ENetEvent event;
            // Ends when no link is left, the time is up or ENet fails. Messages that arrive
            // meanwhile are freed without being delivered.
            while (!m_Links.empty() && GetTimeMS() < end && enet_host_service(m_Host, &event, 1) >= 0)
                if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                    Forget(event.peer);
                else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
            m_Running = false;
        });
    // Once the thread has ended nothing else touches m_Links or the host, so both can go without
    // the lock.
    m_Thread.join();
    m_Links.clear();
    enet_host_destroy(m_Host);
    m_Host = nullptr;
    std::lock_guard lock(m_Mutex);
    // m_Received is not cleared, so messages delivered earlier can still be fetched after the
    // shut-down.
    m_Connections.clear();
    m_Work.clear();
    m_OwnAddress = kUnassignedSystemAddress;
}

bool Peer::IsActive() const
{
    return m_Host != nullptr;
}

// Items run in the order posted, after this call has returned; closures therefore capture the
// caller's values by copy.
void Peer::Post(std::function<void()> work)
{
    std::lock_guard lock(m_Mutex);
    m_Work.push_back(std::move(work));
}

void Peer::ServiceLoop()
{
    t_ServicedPeer = this;
    while (m_Running)
    {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(m_Mutex);
            // Swapping empties the queue under a short lock. The items then run unlocked, since
            // several of them take m_Mutex through Deliver or Forget.
            work.swap(m_Work);
        }
        for (auto& item : work)
            item();
        // An item may have been the shut-down, after which the host is not serviced again.
        if (!m_Running)
            break;
        // Sends what the items queued before the wait for traffic begins.
        enet_host_flush(m_Host);
        // Waits at most 1 ms for traffic, so that queued work waits no longer.
        ENetEvent event;
        int result = enet_host_service(m_Host, &event, 1);
        // enet_host_service hands out one event; the rest of what it read is drained here without
        // another wait.
        while (result > 0)
        {
            HandleEvent(&event);
            result = enet_host_check_events(m_Host, &event);
        }
        CheckDeadlines();
    }
    t_ServicedPeer = nullptr;
}

// True means only that the attempt was queued; its outcome arrives through Receive. The name is
// resolved on the caller's thread, so a slow lookup does not hold up the service thread.
bool Peer::Connect(const std::string& host, uint16_t port, const std::string& password, uint32_t attempts,
                   uint32_t intervalMs)
{
    SystemAddress remote;
    if (m_Host == nullptr || !ResolveAddress(host, port, remote))
        return false;
    // Attempts and interval only set the total time: 12 attempts of 500 ms give 6000 ms. The cast
    // makes the product 64 bits wide.
    const uint64_t deadline = GetTimeMS() + static_cast<uint64_t>(attempts) * intervalMs;
    Post(
        [this, remote, password, deadline]
        {
            // Pending links match too, so a second Connect during a hand-shake is also answered
            // with ID_ALREADY_CONNECTED.
            for (const auto& [peer, link] : m_Links)
                if (AddressOf(peer) == remote)
                {
                    DeliverEvent(remote, link->guid, ID_ALREADY_CONNECTED);
                    return;
                }
            ENetAddress address{remote.binaryAddress, remote.port};
            ENetPeer* peer = enet_host_connect(m_Host, &address, kChannelCount, 0);
            if (peer == nullptr)
            {
                DeliverEvent(remote, kUnassignedGuid, ID_CONNECTION_ATTEMPT_FAILED);
                return;
            }
            auto link = std::make_unique<Link>();
            link->outgoing = true;
            link->deadline = deadline;
            link->password = password;
            // Being in m_Links already is how HandleEvent tells our own connection from one that
            // someone else opened.
            m_Links[peer] = std::move(link);
        });
    return true;
}

void Peer::CloseConnection(const SystemAddress& address, bool notify)
{
    Post(
        [this, address, notify]
        {
            ENetPeer* peer = FindLinkedPeer(address);
            if (peer == nullptr)
                return;
            // Comes first because it needs the peer's address, and because the later disconnect
            // event then finds no link and reports nothing for a close we asked for.
            Forget(peer);
            // With notify the other side gets kClosedOnPurpose and reports a disconnection; after
            // a reset it is told nothing and has to time out.
            if (notify)
                enet_peer_disconnect(peer, kClosedOnPurpose);
            else
                enet_peer_reset(peer);
        });
}

bool Peer::IsConnected(const SystemAddress& address) const
{
    std::lock_guard lock(m_Mutex);
    // An entry exists only from Accept to Forget, so a link still in its hand-shake does not count
    // as connected.
    return m_Connections.count(Key(address)) != 0;
}

std::vector<SystemAddress> Peer::GetConnections() const
{
    std::lock_guard lock(m_Mutex);
    std::vector<SystemAddress> result;
    for (const auto& [key, connection] : m_Connections)
        result.push_back(connection.address);
    return result;
}

void Peer::SetIncomingPassword(const std::string& password)
{
    std::lock_guard lock(m_Mutex);
    m_IncomingPassword = password;
}

bool Peer::Send(const uint8_t* data, uint32_t length, PacketReliability reliability,
                const SystemAddress& target, bool broadcast)
{
    if (m_Host == nullptr || length == 0)
        return false;
    uint8_t channel = 0;
    enet_uint32 flags = ENET_PACKET_FLAG_RELIABLE;
    switch (reliability)
    {
    case RELIABLE_ORDERED:
        channel = kReliableOrderedChannel;
        break;
    case RELIABLE:
        channel = kReliableChannel;
        break;
    case UNRELIABLE_SEQUENCED:
        channel = kSequencedChannel;
        // Without the reliable flag ENet may lose a message, and it drops one that arrives after a
        // newer one.
        flags = 0;
        break;
    default:
        return false;
    }
    // Tested against the connections of this moment. The link may be gone when the work runs, so a
    // true result promises no delivery.
    if (!broadcast && !IsConnected(target))
        return false;
    // ENet copies the bytes, so the caller's buffer may go as soon as this returns.
    ENetPacket* packet = enet_packet_create(data, length, flags);
    if (packet == nullptr)
        return false;
    Post(
        [this, packet, channel, target, broadcast]
        {
            // Without broadcast only the target matches. With it the test is turned round:
            // everyone but the target gets the message, and an unassigned target excludes nobody.
            for (const auto& [peer, link] : m_Links)
                if (link->accepted && (AddressOf(peer) == target) != broadcast)
                    enet_peer_send(peer, channel, packet);
            // ENet frees a packet once every peer it was queued on has sent it; one queued nowhere is ours.
            if (packet->referenceCount == 0)
                enet_packet_destroy(packet);
        });
    return true;
}

std::unique_ptr<Packet> Peer::Receive()
{
    // A packet that a plugin keeps for itself does not end the call; the next one is tried until
    // the queue is empty.
    for (;;)
    {
        std::unique_ptr<Packet> packet;
        std::vector<Plugin*> plugins;
        {
            std::lock_guard lock(m_Mutex);
            if (m_Received.empty())
                return nullptr;
            packet = std::move(m_Received.front());
            m_Received.pop_front();
            // A copy, so that plugins can be attached or detached while these run.
            plugins = m_Plugins;
        }
        // Outside the lock: a plugin may send through this peer.
        bool keep = true;
        // The first plugin that returns false takes the packet, and those after it do not see it.
        for (Plugin* plugin : plugins)
            if (keep)
                keep = plugin->OnReceive(*this, *packet);
        if (keep)
            return packet;
    }
}

// Only the pointer is stored, and attaching twice has no effect. A plugin must outlive its
// attachment and any Receive under way, which works on its own copy of the list.
void Peer::AttachPlugin(Plugin* plugin)
{
    std::lock_guard lock(m_Mutex);
    if (std::find(m_Plugins.begin(), m_Plugins.end(), plugin) == m_Plugins.end())
        m_Plugins.push_back(plugin);
}

void Peer::DetachPlugin(Plugin* plugin)
{
    std::lock_guard lock(m_Mutex);
    m_Plugins.erase(std::remove(m_Plugins.begin(), m_Plugins.end(), plugin), m_Plugins.end());
}

bool Peer::IsAttached(const Plugin* plugin) const
{
    std::lock_guard lock(m_Mutex);
    return std::find(m_Plugins.begin(), m_Plugins.end(), plugin) != m_Plugins.end();
}

void Peer::RegisterProcedure(const std::string& name, ProcedureHandler handler)
{
    std::lock_guard lock(m_Mutex);
    // A second handler under the same name replaces the first.
    m_Procedures[name] = std::move(handler);
}

void Peer::UnregisterProcedure(const std::string& name)
{
    std::lock_guard lock(m_Mutex);
    m_Procedures.erase(name);
}

bool EncodeCallPacket(const std::string& name, const BitStream& arguments, uint64_t timestamp, BitStream& out)
{
    // A longer name is refused because EncodeString would cut it and the call would name another
    // procedure.
    if (name.empty() || name.size() > kMaxStringLength)
        return false;
    out.WriteUInt8(ID_RPC);
    EncodeString(name, out);
    out.WriteNetworkOrder(timestamp);
    // The length is counted in bits because arguments may end inside a byte: 33 bits fill 5 bytes,
    // of which the last holds one.
    out.WriteNetworkOrder(arguments.GetNumberOfBitsUsed());
    // Not right-aligned: the arguments are already in stream order, so their last partial byte
    // uses its high bits.
    out.WriteBits(arguments.GetData(), arguments.GetNumberOfBitsUsed(), false);
    return true;
}

bool Peer::CallProcedure(const std::string& name, const BitStream& arguments, PacketReliability reliability,
                         const SystemAddress& target, bool broadcast, uint64_t timestamp)
{
    BitStream stream;
    return EncodeCallPacket(name, arguments, timestamp, stream) &&
           Send(stream, reliability, target, broadcast);
}

// Returns nothing when the handler ran, otherwise a text saying why it did not.
std::optional<std::string> Peer::HandleCallPacket(const uint8_t* data, uint32_t length,
                                                  const SystemAddress& sender)
{
    BitStream stream(data, length);
    uint8_t id = 0;
    ProcedureCall call;
    uint32_t bitCount = 0;
    if (!stream.ReadUInt8(id) || id != ID_RPC || !DecodeString(call.name, stream) ||
        !stream.ReadNetworkOrder(call.timestamp) || !stream.ReadNetworkOrder(bitCount) ||
        bitCount > stream.GetNumberOfUnreadBits())
        return std::string("Malformed remote procedure call from ") + sender.ToString();
    // The bit count has just been checked against the unread bits, so this size is bounded by the
    // packet's own.
    std::vector<uint8_t> bits((bitCount + 7) / 8);
    stream.ReadBits(bits.data(), bitCount, false);
    ProcedureHandler handler;
    {
        std::lock_guard lock(m_Mutex);
        auto found = m_Procedures.find(call.name);
        if (found == m_Procedures.end())
            return "Remote procedure '" + call.name + "' is not registered";
        // Copied so that the handler runs without the lock and can itself call, register or
        // unregister procedures.
        handler = found->second;
        // Moves the timestamp from the sender's clock to ours. Unsigned addition also handles a
        // negative offset: -5 wraps round and takes 5 away. Without a connection the timestamp
        // stays as sent.
        auto connection = m_Connections.find(Key(sender));
        if (connection != m_Connections.end())
            call.timestamp += static_cast<uint64_t>(connection->second.clockOffset);
    }
    // Points into a local buffer, so a handler has to copy whatever it wants to keep.
    call.bits = bits.data();
    call.bitCount = bitCount;
    call.sender = sender;
    handler(call);
    return std::nullopt;
}

// Needs no connection. The answer arrives as ID_PONG with the clock value sent here, so the round
// trip is GetTimeMS() less that value.
bool Peer::Ping(const std::string& host, uint16_t port)
{
    SystemAddress remote;
    if (m_Host == nullptr || !ResolveAddress(host, port, remote))
        return false;
    Post(
        [this, remote]
        {
            uint8_t datagram[kPingSize];
            std::memcpy(datagram, kPingTag, 4);
            datagram[4] = 'I';
            PutUInt64(datagram + 5, GetTimeMS());
            ENetAddress address{remote.binaryAddress, remote.port};
            ENetBuffer buffer{datagram, sizeof(datagram)};
            // Uses ENet's own socket, so the answer returns to the port where InterceptDatagram
            // sees it.
            enet_socket_send(m_Host->socket, &address, &buffer, 1);
        });
    return true;
}

SystemAddress Peer::GetOwnAddress() const
{
    std::lock_guard lock(m_Mutex);
    return m_OwnAddress;
}

SystemAddress Peer::GetExternalAddress(const SystemAddress& remote) const
{
    std::lock_guard lock(m_Mutex);
    auto found = m_Connections.find(Key(remote));
    if (found != m_Connections.end() && found->second.external.IsAssigned())
        return found->second.external;
    return m_OwnAddress;
}

Guid Peer::GetGuid(const SystemAddress& address) const
{
    std::lock_guard lock(m_Mutex);
    auto found = m_Connections.find(Key(address));
    return found == m_Connections.end() ? kUnassignedGuid : found->second.guid;
}

// Service thread from here on.

bool Peer::InterceptDatagram()
{
    const uint8_t* data = m_Host->receivedData;
    // Both the exact size and the tag must match; any other datagram is left to ENet.
    if (m_Host->receivedDataLength != kPingSize || std::memcmp(data, kPingTag, 4) != 0)
        return false;
    const ENetAddress from = m_Host->receivedAddress;
    if (data[4] == 'I')
    {
        uint8_t reply[kPingSize];
        // The sender's clock goes back unchanged, so the pinging side needs no list of the pings
        // it has sent.
        std::memcpy(reply, data, kPingSize);
        reply[4] = 'O';
        ENetBuffer buffer{reply, sizeof(reply)};
        enet_socket_send(m_Host->socket, &from, &buffer, 1);
    }
    else if (data[4] == 'O')
    {
        // The ID byte, then the eight clock bytes, most significant first.
        std::vector<uint8_t> pong(1 + 8);
        pong[0] = ID_PONG;
        std::memcpy(pong.data() + 1, data + 5, 8);
        Deliver(SystemAddress{from.host, from.port, 0xFFFF}, kUnassignedGuid, std::move(pong));
    }
    return true;
}

void Peer::HandleEvent(const void* raw)
{
    const ENetEvent& event = *static_cast<const ENetEvent*>(raw);
    ENetPeer* peer = event.peer;
    auto found = m_Links.find(peer);
    switch (event.type)
    {
    case ENET_EVENT_TYPE_CONNECT:
        // For a connection of our own nothing is done here: the other side sends the challenge.
        if (found == m_Links.end())
        {
            // Someone connected to us: challenge them before anything passes.
            auto link = std::make_unique<Link>();
            link->deadline = GetTimeMS() + kHelloTimeoutMs;
            RandomBytes(link->nonce, kNonceSize);
            std::vector<uint8_t> challenge(kChallengeSize);
            challenge[0] = kChallenge;
            std::memcpy(challenge.data() + 1, link->nonce, kNonceSize);
            PutUInt64(challenge.data() + 1 + kNonceSize, m_Guid.value);
            PutUInt64(challenge.data() + 1 + kNonceSize + 8, GetTimeMS());
            m_Links[peer] = std::move(link);
            SendKit(peer, challenge);
        }
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (found != m_Links.end())
        {
            Link& link = *found->second;
            const SystemAddress address = AddressOf(peer);
            // An accepted link reports how it ended, a pending outgoing one reports a failed
            // attempt, and a pending incoming one goes silently because the user never heard of
            // it.
            if (link.accepted)
                DeliverEvent(address, link.guid,
                             event.data == kClosedOnPurpose ? ID_DISCONNECTION_NOTIFICATION
                                                            : ID_CONNECTION_LOST);
            else if (link.outgoing && !link.refused)
                DeliverEvent(address, link.guid, ID_CONNECTION_ATTEMPT_FAILED);
            Forget(peer);
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        if (found != m_Links.end())
        {
            Link& link = *found->second;
            const uint8_t* data = event.packet->data;
            const size_t length = event.packet->dataLength;
            // The hand-shake has its own channel; data on the others is dropped until the link is
            // accepted.
            if (event.channelID == kKitChannel)
                HandleKitMessage(peer, link, data, length);
            else if (link.accepted && length > 0)
            {
                std::vector<uint8_t> bytes(data, data + length);
                // The ID and an 8-byte time make 9 bytes. The time is rewritten to our clock: 1000
                // with an offset of 250 becomes 1250.
                if (bytes[0] == ID_TIMESTAMP && bytes.size() >= 9)
                {
                    // Held only for the rewrite, since Deliver takes the same lock afterwards.
                    std::lock_guard lock(m_Mutex);
                    auto connection = m_Connections.find(Key(AddressOf(peer)));
                    if (connection != m_Connections.end())
                        PutUInt64(bytes.data() + 1,
                                  GetUInt64(bytes.data() + 1) +
                                      static_cast<uint64_t>(connection->second.clockOffset));
                }
                Deliver(AddressOf(peer), link.guid, std::move(bytes));
            }
        }
        // A received packet is ours to free, also when its peer has no link or its bytes were
        // ignored.
        enet_packet_destroy(event.packet);
        break;
    case ENET_EVENT_TYPE_NONE:
        break;
    }
}

void Peer::HandleKitMessage(ENetPeer* peer, Link& link, const uint8_t* data, size_t length)
{
    // A settled link takes no more hand-shake messages. One that fits no case below is ignored,
    // and the link's deadline goes on running.
    if (length == 0 || link.accepted || link.refused)
        return;
    if (link.outgoing && data[0] == kChallenge && length == kChallengeSize && link.guid == kUnassignedGuid)
    {
        link.guid.value = GetUInt64(data + 1 + kNonceSize);
        // Our clock at 5000 and theirs at 3000 give +2000; the cast makes the difference negative
        // when theirs is ahead. The time the message spent on its way is included in the offset.
        link.clockOffset = static_cast<int64_t>(GetTimeMS() - GetUInt64(data + 1 + kNonceSize + 8));
        std::vector<uint8_t> hello(kHelloSize);
        hello[0] = kHello;
        // data + 1 is the nonce, straight after the message byte.
        Mac(link.password, data + 1, hello.data() + 1);
        PutUInt64(hello.data() + 1 + kMacSize, m_Guid.value);
        PutUInt64(hello.data() + 1 + kMacSize + 8, GetTimeMS());
        SendKit(peer, hello);
    }
    else if (link.outgoing && data[0] == kAccepted && length == kAcceptedSize && link.guid != kUnassignedGuid)
    {
        uint32_t host = 0;
        std::memcpy(&host, data + 1, 4);
        // The host is copied as stored in network order; the port is built high byte first, so
        // 0x1F and 0x90 give 8080.
        link.external = SystemAddress{host, static_cast<uint16_t>((data[5] << 8) | data[6]), 0xFFFF};
        Accept(peer, link);
        DeliverEvent(AddressOf(peer), link.guid, ID_CONNECTION_REQUEST_ACCEPTED);
    }
    else if (link.outgoing && data[0] == kRefused && length == kRefusedSize &&
             (data[1] == ID_INVALID_PASSWORD || data[1] == ID_NO_FREE_INCOMING_CONNECTIONS ||
              data[1] == ID_ALREADY_CONNECTED))
    {
        link.refused = true;
        DeliverEvent(AddressOf(peer), link.guid, static_cast<MessageID>(data[1]));
        enet_peer_disconnect(peer, 0);
    }
    else if (!link.outgoing && data[0] == kHello && length == kHelloSize)
        Welcome(peer, link, data);
}

void Peer::Welcome(ENetPeer* peer, Link& link, const uint8_t* hello)
{
    uint8_t expected[kMacSize];
    {
        std::lock_guard lock(m_Mutex);
        // The password may be changed from another thread at any time, hence the lock.
        Mac(m_IncomingPassword, link.nonce, expected);
    }
    link.guid.value = GetUInt64(hello + 1 + kMacSize);
    link.clockOffset = static_cast<int64_t>(GetTimeMS() - GetUInt64(hello + 1 + kMacSize + 8));
    // CRYPTO_memcmp takes the same time wherever the first difference lies, unlike memcmp.
    if (CRYPTO_memcmp(expected, hello + 1, kMacSize) != 0)
        return Refuse(peer, link, ID_INVALID_PASSWORD);
    uint32_t accepted = 0;
    // The link being welcomed is in m_Links too but not yet accepted, so it neither matches its
    // own GUID nor counts.
    for (const auto& [other, otherLink] : m_Links)
    {
        if (otherLink->accepted && otherLink->guid == link.guid)
            return Refuse(peer, link, ID_ALREADY_CONNECTED);
        // Connections we opened ourselves do not use up the limit: with a maximum of 2, the third
        // incoming one is refused.
        accepted += otherLink->accepted && !otherLink->outgoing ? 1 : 0;
    }
    if (accepted >= m_MaxConnections || link.guid == kUnassignedGuid)
        return Refuse(peer, link,
                      link.guid == kUnassignedGuid ? ID_INVALID_PASSWORD : ID_NO_FREE_INCOMING_CONNECTIONS);
    std::vector<uint8_t> reply(kAcceptedSize);
    reply[0] = kAccepted;
    // The address as seen from here, which the other side stores as its external one.
    std::memcpy(reply.data() + 1, &peer->address.host, 4);
    reply[5] = static_cast<uint8_t>(peer->address.port >> 8);
    reply[6] = static_cast<uint8_t>(peer->address.port);
    SendKit(peer, reply);
    Accept(peer, link);
    DeliverEvent(AddressOf(peer), link.guid, ID_NEW_INCOMING_CONNECTION);
}

// Opens the link to user data on the service thread and publishes it in m_Connections, where
// IsConnected and Send look.
void Peer::Accept(ENetPeer* peer, Link& link)
{
    link.accepted = true;
    const SystemAddress address = AddressOf(peer);
    std::lock_guard lock(m_Mutex);
    m_Connections[Key(address)] = Connection{address, link.guid, link.clockOffset, link.external};
}

void Peer::Refuse(ENetPeer* peer, Link& link, MessageID reason)
{
    link.refused = true;
    SendKit(peer, {kRefused, reason});
    // Disconnecting later lets the reason go out first; a plain disconnect would drop it from the
    // queue.
    enet_peer_disconnect_later(peer, 0);
}

void Peer::CheckDeadlines()
{
    const uint64_t now = GetTimeMS();
    for (auto it = m_Links.begin(); it != m_Links.end();)
    {
        ENetPeer* peer = it->first;
        Link& link = *it->second;
        if (link.accepted || link.refused || now < link.deadline)
        {
            ++it;
            continue;
        }
        // An incoming link that never answered is dropped without a message.
        if (link.outgoing)
            DeliverEvent(AddressOf(peer), link.guid, ID_CONNECTION_ATTEMPT_FAILED);
        // A reset raises no disconnect event, so the link has to be erased here. It was never
        // accepted, so m_Connections has no entry for it.
        enet_peer_reset(peer);
        it = m_Links.erase(it);
    }
}

// Takes m_Mutex, so it must not be called with that lock held.
void Peer::Deliver(const SystemAddress& address, const Guid& guid, std::vector<uint8_t> data)
{
    auto packet = std::make_unique<Packet>();
    packet->systemAddress = address;
    packet->guid = guid;
    packet->data = std::move(data);
    std::lock_guard lock(m_Mutex);
    m_Received.push_back(std::move(packet));
}

void Peer::DeliverEvent(const SystemAddress& address, const Guid& guid, MessageID id)
{
    Deliver(address, guid, std::vector<uint8_t>{id});
}

void Peer::SendKit(ENetPeer* peer, const std::vector<uint8_t>& data)
{
    enet_peer_send(peer, kKitChannel,
                   enet_packet_create(data.data(), data.size(), ENET_PACKET_FLAG_RELIABLE));
}

ENetPeer* Peer::FindLinkedPeer(const SystemAddress& address) const
{
    // Finds pending links too, which lets CloseConnection abandon an attempt that has not
    // finished.
    for (const auto& [peer, link] : m_Links)
        if (AddressOf(peer) == address)
            return peer;
    return nullptr;
}

// Destroys the Link, so a reference to it is dead afterwards. The peer's address must still be
// valid, as it gives the key of the connection to remove.
void Peer::Forget(ENetPeer* peer)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Connections.erase(Key(AddressOf(peer)));
    }
    m_Links.erase(peer);
}
} // namespace netkit

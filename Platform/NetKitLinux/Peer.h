#pragma once

#include "Platform/NetKitLinux/BitStream.h"
#include "Platform/NetKitLinux/KitTypes.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

// A peer of the legacy networking: one ENet host on one UDP port and the
// service thread that alone calls ENet (ENet is not thread-safe). Calls from
// any thread queue work for that thread; what arrives waits in a queue for
// Receive. Events come as packets whose first byte is a MessageID.
//
// After ENet's own connect the two sides hand-shake: the accepting side sends
// a random challenge, the connecting side answers with an HMAC-SHA256 of it
// keyed by the password (the password itself never goes on the wire), its
// GUID and its clock. Only then do user packets pass, both ways; anything a
// peer sends before, or any malformed hand-shake, is dropped. The accepting
// side reports 17 (or refuses with 23 wrong password, 18 full, 16 a GUID
// already connected); the connecting side 14 or the refusal, and 15 when no
// answer came within attempts x interval. A link closed by the other side
// gives 19, one that timed out 20.
namespace netkit
{
// The arguments of a remote procedure, handed to its handler.
struct ProcedureCall
{
    std::string name;
    const uint8_t* bits = nullptr;
    uint32_t bitCount = 0;
    SystemAddress sender;
    // The caller's timestamp on this peer's clock (GetTimeMS).
    uint64_t timestamp = 0;
};
using ProcedureHandler = std::function<void(const ProcedureCall&)>;

// Writes the ID_RPC packet CallProcedure sends into out, for senders that
// put a header of their own in front; false for an empty or too long name.
bool EncodeCallPacket(const std::string& name, const BitStream& arguments, uint64_t timestamp,
                      BitStream& out);

class Peer;
// Something attached to a peer that sees every packet Receive hands out, on
// the thread that calls Receive, before the caller does; it may rewrite the
// packet, and answering false swallows it.
class Plugin
{
public:
    virtual ~Plugin() = default;
    virtual bool OnReceive(Peer& peer, Packet& packet) = 0;
};

class Peer
{
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Binds bindAddress:port (port 0: any free one; GetOwnAddress tells which).
    // maxConnections limits the accepted incoming links. False on failure.
    bool Startup(uint32_t maxConnections, uint16_t port, const std::string& bindAddress = "0.0.0.0");
    // Tells every linked peer after what is queued for it, waits up to blockMs for them, then closes
    // the host.
    void Shutdown(uint32_t blockMs);
    bool IsActive() const;

    // False when inactive or the host does not resolve; the outcome comes later as an event.
    bool Connect(const std::string& host, uint16_t port, const std::string& password, uint32_t attempts = 12,
                 uint32_t intervalMs = 500);
    // notify: the remote gets 19; otherwise the link is dropped here only.
    void CloseConnection(const SystemAddress& address, bool notify);
    bool IsConnected(const SystemAddress& address) const;
    std::vector<SystemAddress> GetConnections() const;
    uint32_t GetMaximumConnections() const { return m_MaxConnections; }
    // Applies to the hand-shakes that start after the call.
    void SetIncomingPassword(const std::string& password);

    // To target, or with broadcast to every linked peer but target. False when
    // inactive, empty, of an unknown reliability or to a peer not linked.
    bool Send(const uint8_t* data, uint32_t length, PacketReliability reliability,
              const SystemAddress& target, bool broadcast);
    bool Send(const BitStream& stream, PacketReliability reliability, const SystemAddress& target,
              bool broadcast)
    {
        return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), reliability, target, broadcast);
    }
    // The next packet or null. A first byte ID_TIMESTAMP is followed by the
    // 64-bit send time, already moved onto this peer's clock.
    std::unique_ptr<Packet> Receive();
    // Plugins see packets in the order they were attached; detach one before it goes.
    void AttachPlugin(Plugin* plugin);
    void DetachPlugin(Plugin* plugin);
    bool IsAttached(const Plugin* plugin) const;

    // Handlers run on the thread that calls HandleCallPacket.
    void RegisterProcedure(const std::string& name, ProcedureHandler handler);
    void UnregisterProcedure(const std::string& name);
    // Sends an ID_RPC packet: the name, the timestamp, the argument bits.
    // False as Send, and for a name that is empty or too long to encode.
    bool CallProcedure(const std::string& name, const BitStream& arguments, PacketReliability reliability,
                       const SystemAddress& target, bool broadcast, uint64_t timestamp);
    // Runs the handler of a received ID_RPC packet; an error text when the
    // packet is malformed or names no registered procedure.
    std::optional<std::string> HandleCallPacket(const uint8_t* data, uint32_t length,
                                                const SystemAddress& sender);

    // An unconnected ping; the answer arrives as ID_PONG followed by the
    // 64-bit send time in network order.
    bool Ping(const std::string& host, uint16_t port);

    SystemAddress GetOwnAddress() const;
    // This peer as the remote saw it in the hand-shake; the own address when unknown.
    SystemAddress GetExternalAddress(const SystemAddress& remote) const;
    Guid GetOwnGuid() const { return m_Guid; }
    // The GUID of a linked peer; kUnassignedGuid otherwise.
    Guid GetGuid(const SystemAddress& address) const;

private:
    struct Link;
    struct Connection
    {
        SystemAddress address;
        Guid guid;
        int64_t clockOffset = 0;
        SystemAddress external;
    };

    void Post(std::function<void()> work);
    void ServiceLoop();
    void HandleEvent(const void* event);
    void HandleKitMessage(_ENetPeer* peer, Link& link, const uint8_t* data, size_t length);
    void Welcome(_ENetPeer* peer, Link& link, const uint8_t* hello);
    void Accept(_ENetPeer* peer, Link& link);
    void Refuse(_ENetPeer* peer, Link& link, MessageID reason);
    void CheckDeadlines();
    void Deliver(const SystemAddress& address, const Guid& guid, std::vector<uint8_t> data);
    void DeliverEvent(const SystemAddress& address, const Guid& guid, MessageID id);
    void SendKit(_ENetPeer* peer, const std::vector<uint8_t>& data);
    bool InterceptDatagram();
    _ENetPeer* FindLinkedPeer(const SystemAddress& address) const;
    void Forget(_ENetPeer* peer);

    _ENetHost* m_Host = nullptr;
    Guid m_Guid;
    uint32_t m_MaxConnections = 0;
    std::thread m_Thread;
    bool m_Running = false;

    mutable std::mutex m_Mutex; // guards everything below
    std::vector<std::function<void()>> m_Work;
    std::deque<std::unique_ptr<Packet>> m_Received;
    std::map<uint64_t, Connection> m_Connections; // the accepted links, by address and port
    std::map<std::string, ProcedureHandler> m_Procedures;
    std::vector<Plugin*> m_Plugins;
    std::string m_IncomingPassword;
    SystemAddress m_OwnAddress;

    // Service thread only.
    std::map<_ENetPeer*, std::unique_ptr<Link>> m_Links;
};
} // namespace netkit

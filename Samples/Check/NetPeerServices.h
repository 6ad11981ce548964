#pragma once

#include "Platform/NetKitLinux/Peer.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>

// Stand-ins of the outside services of the legacy networking, over our kit
// alone: each packs and reads its messages by hand from their layouts and
// links no engine code. orvel-net-peer runs one as a mode; tests run the same
// classes in process. Each serves on 127.0.0.1 from a thread of its own
// between Start and Stop (or its destruction).
class ServiceStandIn
{
public:
    // Each kind stops in its own destructor, before its members go: the thread calls its Handle.
    virtual ~ServiceStandIn() = default;
    // port 0: any free one (Port tells which). False when the kit cannot bind.
    bool Start(uint16_t port = 0, const std::string& password = "");
    void Stop();
    uint16_t Port() const { return m_Peer.GetOwnAddress().port; }
    netkit::SystemAddress Address() const;
    netkit::Peer& GetPeer() { return m_Peer; }

protected:
    // Runs on the stand-in's thread for every packet its peer receives.
    virtual void Handle(const netkit::Packet& packet) = 0;
    bool SendTo(const netkit::BitStream& message, const netkit::SystemAddress& target);

private:
    void Serve();

    netkit::Peer m_Peer;
    std::thread m_Thread;
    std::atomic<bool> m_Running{false};
};

// The relay proxy: a server asks for relaying with 136 and gets the proxy
// version 1 and a relay port (the proxy's own); a client names that server in
// 132 and from then on everything it sends (a 133 message unwrapped) reaches
// the server as 135 with the client's inverted address, its leaving as 135
// and 19; what the server sends behind a 134 header goes to the client it
// names. forwarded counts the messages passed on either way.
class RelayProxyStandIn : public ServiceStandIn
{
public:
    ~RelayProxyStandIn() override { Stop(); }
    uint64_t Forwarded() const { return m_Forwarded.load(); }

protected:
    void Handle(const netkit::Packet& packet) override;

private:
    void FromClient(const netkit::Packet& packet);
    void ToServer(const netkit::SystemAddress& client, const uint8_t* data, size_t length);

    netkit::SystemAddress m_Server;
    std::map<uint64_t, netkit::SystemAddress> m_Clients; // by address and port: the server each names
    std::atomic<uint64_t> m_Forwarded{0};
};

// The NAT facilitator: a peer asks (64, a GUID) for a path to another peer
// linked to the facilitator; the facilitator answers 69 and that GUID when it
// has no such peer, else tells both sides each other's address and GUID (65,
// a byte: 1 to the side that asked).
class FacilitatorStandIn : public ServiceStandIn
{
public:
    ~FacilitatorStandIn() override { Stop(); }

protected:
    void Handle(const netkit::Packet& packet) override;
};

// The connection tester: answers a NAT type request (66) with 108 and the
// type it is told (none while it is -1) and a connection test request (253,
// the asking peer's own port) by connecting to that port from its own
// address, or, when told the port is unreachable, with 254.
class ConnectionTesterStandIn : public ServiceStandIn
{
public:
    ConnectionTesterStandIn(int32_t natType, bool reachable) : m_NatType(natType), m_Reachable(reachable) {}
    ~ConnectionTesterStandIn() override { Stop(); }

protected:
    void Handle(const netkit::Packet& packet) override;

private:
    int32_t m_NatType;
    bool m_Reachable;
};

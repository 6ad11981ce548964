#pragma once

#include "Platform/NetKitLinux/Peer.h"

// The punch-through client: attached to a peer that is linked to a NAT
// facilitator, it asks the facilitator for a path to the peer of a GUID.
// Our exchange: the request is ID_NAT_PUNCHTHROUGH_REQUEST and the target's
// 64-bit GUID; the facilitator answers ID_NAT_TARGET_NOT_CONNECTED with that
// GUID, or sends both sides ID_NAT_CONNECT_AT (the other side's inverted
// address, its GUID, one byte: 1 to the side that asked). The client hands
// that on as ID_NAT_PUNCHTHROUGH_SUCCEEDED (byte 1: this side asked) from
// the other side's address and GUID, and swallows a malformed one. Events 71
// and 73 (a bit: this side asked) a facilitator sends pass unchanged.
namespace netkit
{
class PunchthroughClient : public Plugin
{
public:
    // False when the peer is not linked to the facilitator.
    bool OpenNAT(Peer& peer, const Guid& target, const SystemAddress& facilitator);
    bool OnReceive(Peer& peer, Packet& packet) override;
};
} // namespace netkit

#pragma once

#include "Platform/NetKitLinux/Peer.h"

// The NAT type detection client: asks a connection tester the peer is linked
// to which kind of address translation sits in front of this peer. Our
// request is ID_NAT_TYPE_DETECTION_REQUEST alone; the tester answers
// ID_NAT_TYPE_DETECTION_RESULT and one byte, the type 0 to 4, which passes
// to the peer's receiver unchanged.
namespace netkit
{
class NatTypeDetectionClient : public Plugin
{
public:
    // False when the peer is not linked to the tester.
    bool DetectNATType(Peer& peer, const SystemAddress& tester);
    bool OnReceive(Peer&, Packet&) override { return true; }
};
} // namespace netkit

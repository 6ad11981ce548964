/*
 * Sends the tester a one-byte request, which Peer::Send refuses without an accepted link.
 */
#include "Platform/NetKitLinux/NatTypeDetectionClient.h"

namespace netkit
{
bool NatTypeDetectionClient::DetectNATType(Peer& peer, const SystemAddress& tester)
{
    const uint8_t request = ID_NAT_TYPE_DETECTION_REQUEST;
    return peer.Send(&request, 1, RELIABLE_ORDERED, tester, false);
}
} // namespace netkit

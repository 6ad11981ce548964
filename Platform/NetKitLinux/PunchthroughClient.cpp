/*
 * The request goes out as an ordinary peer message and the answer is rewritten in place as it
 * passes through Receive, so no state is kept between the two.
 */
#include "Platform/NetKitLinux/PunchthroughClient.h"

namespace netkit
{
bool PunchthroughClient::OpenNAT(Peer& peer, const Guid& target, const SystemAddress& facilitator)
{
    BitStream request;
    request.WriteUInt8(ID_NAT_PUNCHTHROUGH_REQUEST);
    request.WriteNetworkOrder(target.value);
    return peer.Send(request, RELIABLE_ORDERED, facilitator, false);
}

bool PunchthroughClient::OnReceive(Peer&, Packet& packet)
{
    if (packet.data.empty() || packet.data[0] != ID_NAT_CONNECT_AT)
        return true;
    BitStream in(packet.data.data(), packet.data.size());
    SystemAddress other;
    uint64_t guid = 0;
    uint8_t asked = 0;
    // Reads follow the wire order after skipping the MessageID byte; a packet too short for any
    // field is swallowed.
    if (!in.IgnoreBits(8) || !ReadInvertedAddress(in, other) || !in.ReadNetworkOrder(guid) ||
        !in.ReadUInt8(asked))
        return false;
    // The packet now appears to come from the other side instead of the facilitator.
    packet.systemAddress = other;
    packet.guid = Guid{guid};
    packet.data = {ID_NAT_PUNCHTHROUGH_SUCCEEDED, static_cast<uint8_t>(asked != 0 ? 1 : 0)};
    return true;
}
} // namespace netkit

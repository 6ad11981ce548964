/*
 * Gives the kit's value types their text, wire and name-lookup forms, plus the clock that
 * deadlines and timestamps are measured on.
 */
#include "Platform/NetKitLinux/KitTypes.h"

#include "Platform/NetKitLinux/BitStream.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <chrono>
#include <cstring>

namespace netkit
{
std::string SystemAddress::ToString(bool withPort) const
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = binaryAddress;
    inet_ntop(AF_INET, &address, text, sizeof(text));
    std::string result = text;
    if (withPort)
        result += ":" + std::to_string(port);
    return result;
}

void WriteInvertedAddress(BitStream& stream, const SystemAddress& address)
{
    const uint32_t inverted = ~address.binaryAddress;
    stream.WriteBytes(&inverted, 4);
    stream.WriteNetworkOrder(address.port);
}

bool ReadInvertedAddress(BitStream& stream, SystemAddress& address)
{
    uint32_t inverted = 0;
    uint16_t port = 0;
    if (!stream.ReadBytes(&inverted, 4) || !stream.ReadNetworkOrder(port))
        return false;
    // Filled only once both reads succeed, with the slot index back at 0xFFFF because the wire
    // form carries none.
    address = SystemAddress{};
    address.binaryAddress = ~inverted;
    address.port = port;
    return true;
}

bool ResolveAddress(const std::string& host, uint16_t port, SystemAddress& address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    // Takes the first result; the AF_INET hint makes the cast valid. The slot index is left as it
    // was.
    address.binaryAddress = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    address.port = port;
    freeaddrinfo(found);
    return true;
}

std::string Guid::ToString() const
{
    return std::to_string(value);
}

uint64_t GetTimeMS()
{
    using namespace std::chrono;
    // A steady clock has its own starting point on each machine, so peers must exchange an offset
    // before comparing times.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace netkit

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The kit's value types: addresses, GUIDs, packets and the event IDs a
// packet's first byte carries.
namespace netkit
{
// An IPv4 peer: the address in network order, the port and the kit's slot index.
struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;
    uint16_t index = 0xFFFF;

    // Address and port only: the slot index is the kit's own bookkeeping.
    bool operator==(const SystemAddress& other) const
    {
        return binaryAddress == other.binaryAddress && port == other.port;
    }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
    bool IsAssigned() const { return binaryAddress != 0xFFFFFFFFu || port != 0xFFFF; }
    // "a.b.c.d" (withPort: "a.b.c.d:port").
    std::string ToString(bool withPort = true) const;
};
constexpr SystemAddress kUnassignedSystemAddress{};

// The relay forms: the address bitwise inverted (4 bytes as stored), then the port in network order.
class BitStream;
void WriteInvertedAddress(BitStream& stream, const SystemAddress& address);
bool ReadInvertedAddress(BitStream& stream, SystemAddress& address);

// Null for a text that is neither a dotted address nor a host name that resolves.
bool ResolveAddress(const std::string& host, uint16_t port, SystemAddress& address);

struct Guid
{
    uint64_t value = UINT64_MAX;
    bool operator==(const Guid& other) const { return value == other.value; }
    bool operator!=(const Guid& other) const { return value != other.value; }
    // The decimal text of the value.
    std::string ToString() const;
};
constexpr Guid kUnassignedGuid{};

// What Receive hands out: the sender and the message's bytes.
struct Packet
{
    SystemAddress systemAddress;
    Guid guid;
    std::vector<uint8_t> data;
    uint32_t BitSize() const { return static_cast<uint32_t>(data.size() * 8); }
};

// The first byte of a packet the kit delivers.
enum MessageID : uint8_t
{
    ID_RPC = 11,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_RSA_PUBLIC_KEY_MISMATCH = 21,
    ID_CONNECTION_BANNED = 22,
    ID_INVALID_PASSWORD = 23,
    ID_MODIFIED_PACKET = 26,
    ID_TIMESTAMP = 27,
    ID_PONG = 28,
    // Our own exchange with a NAT facilitator and a connection tester: what
    // the punch-through and NAT type clients send, and the facilitator's
    // answer that the punch-through client turns into ID 74.
    ID_NAT_PUNCHTHROUGH_REQUEST = 64,
    ID_NAT_CONNECT_AT = 65,
    ID_NAT_TYPE_DETECTION_REQUEST = 66,
    ID_NAT_TARGET_NOT_CONNECTED = 69,
    ID_NAT_TARGET_CONNECTION_LOST = 71,
    ID_NAT_PUNCHTHROUGH_FAILED = 73,
    ID_NAT_PUNCHTHROUGH_SUCCEEDED = 74,
    // The lightweight database's requests and answers.
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,
    ID_NAT_TYPE_DETECTION_RESULT = 108,
    // The first ID the kit leaves to its users.
    ID_USER_PACKET_ENUM = 127,
};

enum PacketReliability : uint8_t
{
    UNRELIABLE_SEQUENCED = 1,
    RELIABLE = 2,
    RELIABLE_ORDERED = 3,
};

// Milliseconds of a monotonic clock; the same clock gives packets' timestamps.
uint64_t GetTimeMS();
} // namespace netkit

#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The managed value types of the legacy networking, in the engine API
// assembly, laid out as the native networking reads them: a player index, a
// view ID (level prefix, number, kind: 1 for an object placed in a scene)
// and the record a state or call handler receives. Their members are the
// engine API assembly's; the natives work on them through pointers.
namespace OrvelEngine
{
class NetworkView;

struct NetworkPlayer
{
    int32_t index;

    void Ctor(calvex::Ref<calvex::String> ip, int32_t port);
    calvex::Ref<calvex::String> get_ipAddress() const;
    int32_t get_port() const;
    calvex::Ref<calvex::String> get_guid() const;
    calvex::Ref<calvex::String> get_externalIP() const;
    int32_t get_externalPort() const;
    static NetworkPlayer get_unassigned() { return NetworkPlayer{-1}; }
    int32_t GetHashCode() const { return index; }
    calvex::Ref<calvex::String> ToString() const;
    bool Equals(calvex::MObject* other) const;
    static bool op_Equality(NetworkPlayer a, NetworkPlayer b) { return a.index == b.index; }
    static bool op_Inequality(NetworkPlayer a, NetworkPlayer b) { return a.index != b.index; }
};

struct NetworkViewID
{
    uint32_t a; // level prefix
    uint32_t b; // number
    int32_t c;  // kind

    static NetworkViewID get_unassigned();
    bool get_isMine() const;
    NetworkPlayer get_owner() const;
    calvex::Ref<calvex::String> ToString() const;
    int32_t GetHashCode() const { return static_cast<int32_t>(a ^ b ^ static_cast<uint32_t>(c)); }
    bool Equals(calvex::MObject* other) const;
    static bool op_Equality(NetworkViewID lhs, NetworkViewID rhs);
    static bool op_Inequality(NetworkViewID lhs, NetworkViewID rhs) { return !op_Equality(lhs, rhs); }
    static bool Internal_IsMine(NetworkViewID value);
    static void Internal_GetOwner(NetworkViewID value, NetworkPlayer& player);
    static calvex::Ref<calvex::String> Internal_GetString(NetworkViewID value);
    static bool Internal_Compare(NetworkViewID lhs, NetworkViewID rhs);
};

struct NetworkMessageInfo
{
    double m_TimeStamp;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;

    double get_timestamp() const { return m_TimeStamp; }
    NetworkPlayer get_sender() const { return m_Sender; }
    calvex::Ref<NetworkView> get_networkView();
    calvex::Ref<NetworkView> NullNetworkView();
};

static_assert(sizeof(NetworkPlayer) == 4 && sizeof(NetworkViewID) == 12);
static_assert(sizeof(NetworkMessageInfo) == 24 && offsetof(NetworkMessageInfo, m_ViewID) == 12);
} // namespace OrvelEngine

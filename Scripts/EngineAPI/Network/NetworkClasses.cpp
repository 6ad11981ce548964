/*
 * Connects the script networking types to the engine and describes them to the managed runtime.
 * Calls from scripts land in the public methods, which go through a slot in the table below, often
 * by way of a private helper that turns references into pointers. Wherever a value can change, it
 * travels by address, so one Serialize call serves both for packing and unpacking.
 * NetworkMessageInfo leans on NetworkViewID to compare IDs and on NetworkView to look one up.
 * DeclareNetworkClasses ties it together by registering each type with its member list.
 */
#include "Scripts/EngineAPI/Network/NetworkClasses.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Math/ValueComparison.h"

#include <string>

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Private;
using calvex::MA::Public;
using calvex::MA::Static;
using calvex::MA::Virtual;

namespace OrvelEngine
{
namespace
{
// Prefix for the slots up to the matching undef; adjacent literals join, giving for example
// "OrvelEngine.NetworkPlayer::Internal_GetPort(System.Int32)". The C++ type of a slot and its
// string are written separately, so a change to one needs the same change in the other.
#define ORVEL_PLAYER "OrvelEngine.NetworkPlayer::"
InternalCall<String*(int32_t)> s_GetIPAddress{ORVEL_PLAYER "Internal_GetIPAddress(System.Int32)"};
InternalCall<int32_t(int32_t)> s_GetPort{ORVEL_PLAYER "Internal_GetPort(System.Int32)"};
InternalCall<String*()> s_GetExternalIP{ORVEL_PLAYER "Internal_GetExternalIP()"};
InternalCall<int32_t()> s_GetExternalPort{ORVEL_PLAYER "Internal_GetExternalPort()"};
InternalCall<String*()> s_GetLocalIP{ORVEL_PLAYER "Internal_GetLocalIP()"};
InternalCall<int32_t()> s_GetLocalPort{ORVEL_PLAYER "Internal_GetLocalPort()"};
InternalCall<int32_t()> s_GetPlayerIndex{ORVEL_PLAYER "Internal_GetPlayerIndex()"};
InternalCall<String*(int32_t)> s_GetGUID{ORVEL_PLAYER "Internal_GetGUID(System.Int32)"};
InternalCall<String*()> s_GetLocalGUID{ORVEL_PLAYER "Internal_GetLocalGUID()"};
#undef ORVEL_PLAYER
#define ORVEL_VIEW_ID "OrvelEngine.NetworkViewID::"
// The ID comes back through the pointer instead of as a return value, matching the by-reference
// parameter in the managed signature.
InternalCall<void(NetworkViewID*)> s_GetUnassigned{ORVEL_VIEW_ID
                                                   "INTERNAL_get_unassigned(OrvelEngine.NetworkViewID&)"};
InternalCall<bool(NetworkViewID*)> s_IsMine{ORVEL_VIEW_ID
                                            "INTERNAL_CALL_Internal_IsMine(OrvelEngine.NetworkViewID&)"};
InternalCall<void(NetworkViewID*, NetworkPlayer*)> s_GetOwner{
    ORVEL_VIEW_ID "INTERNAL_CALL_Internal_GetOwner(OrvelEngine.NetworkViewID&,OrvelEngine.NetworkPlayer&)"};
InternalCall<String*(NetworkViewID*)> s_GetString{
    ORVEL_VIEW_ID "INTERNAL_CALL_Internal_GetString(OrvelEngine.NetworkViewID&)"};
InternalCall<bool(NetworkViewID*, NetworkViewID*)> s_Compare{
    ORVEL_VIEW_ID "INTERNAL_CALL_Internal_Compare(OrvelEngine.NetworkViewID&,OrvelEngine.NetworkViewID&)"};
#undef ORVEL_VIEW_ID
#define ORVEL_STREAM "OrvelEngine.BitStream::"
// These are instance methods, so the stream is the first C++ argument though the managed signature
// does not list it. The INTERNAL_CALL_ forms further down do name it, as OrvelEngine.BitStream.
// Note that the bool call takes a 32-bit integer.
InternalCall<void(MObject*, int32_t*)> s_Serializeb{ORVEL_STREAM "Serializeb(System.Int32&)"};
InternalCall<void(MObject*, char16_t*)> s_Serializec{ORVEL_STREAM "Serializec(System.Char&)"};
InternalCall<void(MObject*, int16_t*)> s_Serializes{ORVEL_STREAM "Serializes(System.Int16&)"};
InternalCall<void(MObject*, int32_t*)> s_Serializei{ORVEL_STREAM "Serializei(System.Int32&)"};
InternalCall<void(MObject*, float*, float)> s_Serializef{ORVEL_STREAM
                                                         "Serializef(System.Single&,System.Single)"};
InternalCall<void(MObject*, Quaternion*, float)> s_Serializeq{
    ORVEL_STREAM "INTERNAL_CALL_Serializeq(OrvelEngine.BitStream,OrvelEngine.Quaternion&,System.Single)"};
InternalCall<void(MObject*, Vector3*, float)> s_Serializev{
    ORVEL_STREAM "INTERNAL_CALL_Serializev(OrvelEngine.BitStream,OrvelEngine.Vector3&,System.Single)"};
InternalCall<void(MObject*, NetworkViewID*)> s_Serializen{
    ORVEL_STREAM "INTERNAL_CALL_Serializen(OrvelEngine.BitStream,OrvelEngine.NetworkViewID&)"};
InternalCall<bool(MObject*)> s_IsReading{ORVEL_STREAM "get_isReading()"};
InternalCall<bool(MObject*)> s_IsWriting{ORVEL_STREAM "get_isWriting()"};
// A pointer to the string pointer, since the call may put a different string in its place.
InternalCall<void(MObject*, String**)> s_SerializeString{ORVEL_STREAM "Serialize(System.String&)"};
#undef ORVEL_STREAM
InternalCall<MObject*(NetworkViewID*)> s_Find{
    "OrvelEngine.NetworkView::INTERNAL_CALL_Find(OrvelEngine.NetworkViewID&)"};
InternalCall<MObject*(NetworkMessageInfo*)> s_NullNetworkView{
    "OrvelEngine.NetworkMessageInfo::NullNetworkView()"};

// The value types are described by free functions like this one, which DeclareNetworkClasses
// passes along with the type; the classes carry their own static Reflect.
void ReflectNetworkPlayer(calvex::ClassBuilder<NetworkPlayer>& r)
{
    using Self = NetworkPlayer;
    r.Field("index", &Self::index, calvex::FA::Public);
    r.Method(".ctor", &Self::Ctor);
    r.Property("ipAddress", &Self::get_ipAddress);
    r.Property("port", &Self::get_port);
    r.Property("guid", &Self::get_guid);
    r.Property("externalIP", &Self::get_externalIP);
    r.Property("externalPort", &Self::get_externalPort);
    r.Property("unassigned", &Self::get_unassigned);
    // Virtual is needed for the overrides of the object methods, so that a call through a boxed
    // value reaches them; the operators are static and take both operands as arguments.
    r.Method("GetHashCode", &Self::GetHashCode, Public | Virtual);
    r.Method("ToString", &Self::ToString, Public | Virtual);
    r.Method("Equals", &Self::Equals, Public | Virtual);
    r.Method("op_Equality", &Self::op_Equality, Public | Static);
    r.Method("op_Inequality", &Self::op_Inequality, Public | Static);
}

void ReflectNetworkViewID(calvex::ClassBuilder<NetworkViewID>& r)
{
    using Self = NetworkViewID;
    r.Field("a", &Self::a, calvex::FA::Private);
    r.Field("b", &Self::b, calvex::FA::Private);
    r.Field("c", &Self::c, calvex::FA::Private);
    r.Property("unassigned", &Self::get_unassigned);
    r.Property("isMine", &Self::get_isMine);
    r.Property("owner", &Self::get_owner);
    r.Method("ToString", &Self::ToString, Public | Virtual);
    r.Method("GetHashCode", &Self::GetHashCode, Public | Virtual);
    r.Method("Equals", &Self::Equals, Public | Virtual);
    r.Method("op_Equality", &Self::op_Equality, Public | Static);
    r.Method("op_Inequality", &Self::op_Inequality, Public | Static);
    r.Method("Internal_IsMine", &Self::Internal_IsMine, Private | Static);
    r.Method("Internal_GetOwner", &Self::Internal_GetOwner, Private | Static);
    r.Method("Internal_GetString", &Self::Internal_GetString, Private | Static);
    r.Method("Internal_Compare", &Self::Internal_Compare, Private | Static);
}

void ReflectNetworkMessageInfo(calvex::ClassBuilder<NetworkMessageInfo>& r)
{
    using Self = NetworkMessageInfo;
    r.Field("m_TimeStamp", &Self::m_TimeStamp, calvex::FA::Private);
    r.Field("m_Sender", &Self::m_Sender, calvex::FA::Private);
    r.Field("m_ViewID", &Self::m_ViewID, calvex::FA::Private);
    r.Property("timestamp", &Self::get_timestamp);
    r.Property("sender", &Self::get_sender);
    r.Property("networkView", &Self::get_networkView);
    r.Method("NullNetworkView", &Self::NullNetworkView, Private);
}
} // namespace

// Ignores both arguments: it logs an error and sets the index to 0, so a script calling it still
// ends up with a defined value, but not with a player for that address.
void NetworkPlayer::Ctor(Ref<String>, int32_t)
{
    Debug::LogError(Ref<MObject>(
        calvex::NewString(
            std::string_view("A NetworkPlayer cannot be made from an address: players are made by the "
                             "network manager as they connect."))
            .Get()));
    index = 0;
}

// The local player has its own engine call, while others are looked up by index. With a local
// index of 2, player 2 asks s_GetLocalIP and player 3 asks s_GetIPAddress(3). The port and GUID
// getters choose in the same way, so a change to this test belongs in all three.
Ref<String> NetworkPlayer::get_ipAddress() const
{
    return Ref<String>(index == s_GetPlayerIndex() ? s_GetLocalIP() : s_GetIPAddress(index));
}

int32_t NetworkPlayer::get_port() const
{
    return index == s_GetPlayerIndex() ? s_GetLocalPort() : s_GetPort(index);
}

Ref<String> NetworkPlayer::get_guid() const
{
    return Ref<String>(index == s_GetPlayerIndex() ? s_GetLocalGUID() : s_GetGUID(index));
}

// The index plays no part here or in get_externalPort: both calls take no player, so the answer
// does not depend on which NetworkPlayer is asked.
Ref<String> NetworkPlayer::get_externalIP() const
{
    return Ref<String>(s_GetExternalIP());
}

int32_t NetworkPlayer::get_externalPort() const
{
    return s_GetExternalPort();
}

Ref<String> NetworkPlayer::ToString() const
{
    // The view points into a temporary std::string that lives until the end of this statement,
    // long enough for NewString to read it. Splitting the line must keep the string in a local
    // variable.
    return calvex::NewString(std::string_view(std::to_string(index)));
}

bool NetworkPlayer::Equals(MObject* other) const
{
    // A null result means there is no NetworkPlayer to compare with, which counts as not equal
    // instead of raising.
    const NetworkPlayer* player = UnboxExactly<NetworkPlayer>(other);
    return player != nullptr && player->index == index;
}

NetworkViewID NetworkViewID::get_unassigned()
{
    // Zeroed first, so the value is defined even before the engine writes to it. What counts as
    // unassigned is decided by the engine, not by these zeros.
    NetworkViewID value{};
    s_GetUnassigned(&value);
    return value;
}

bool NetworkViewID::get_isMine() const
{
    return Internal_IsMine(*this);
}

// Starts from a zeroed player and lets the helper fill it through the reference; if the engine
// wrote nothing, the caller would get index 0.
NetworkPlayer NetworkViewID::get_owner() const
{
    NetworkPlayer player{};
    Internal_GetOwner(*this, player);
    return player;
}

Ref<String> NetworkViewID::ToString() const
{
    return Internal_GetString(*this);
}

// Unboxes first, then leaves the comparison to the engine through Internal_Compare, the same path
// op_Equality takes, so the two agree for any pair of IDs.
bool NetworkViewID::Equals(MObject* other) const
{
    const NetworkViewID* value = UnboxExactly<NetworkViewID>(other);
    return value != nullptr && Internal_Compare(*this, *value);
}

bool NetworkViewID::op_Equality(NetworkViewID lhs, NetworkViewID rhs)
{
    return Internal_Compare(lhs, rhs);
}

// Taking the ID by value gives the helper its own copy, whose address can go to a slot that wants
// a non-const pointer. That is what lets the const methods call it, and anything written there
// stays away from the caller's ID. Internal_GetString and Internal_Compare work the same way.
bool NetworkViewID::Internal_IsMine(NetworkViewID value)
{
    return s_IsMine(&value);
}

// Only the player is an output: it is a reference, so its address reaches the engine directly,
// while the ID is a copy.
void NetworkViewID::Internal_GetOwner(NetworkViewID value, NetworkPlayer& player)
{
    s_GetOwner(&value, &player);
}

Ref<String> NetworkViewID::Internal_GetString(NetworkViewID value)
{
    return Ref<String>(s_GetString(&value));
}

bool NetworkViewID::Internal_Compare(NetworkViewID lhs, NetworkViewID rhs)
{
    return s_Compare(&lhs, &rhs);
}

// Tests for the unassigned ID before any lookup, so that this case gets its own log message and
// the engine's null view. Any other ID goes to NetworkView::Find, which can still answer null, so
// callers have to check the result in both cases.
Ref<NetworkView> NetworkMessageInfo::get_networkView()
{
    if (NetworkViewID::Internal_Compare(m_ViewID, NetworkViewID::get_unassigned()))
    {
        Debug::LogError(Ref<MObject>(
            calvex::NewString(
                std::string_view("No NetworkView is assigned to this NetworkMessageInfo object. Note "
                                 "that this is expected in OnNetworkInstantiate()."))
                .Get()));
        return NullNetworkView();
    }
    return NetworkView::Find(m_ViewID);
}

// Passes the message's own address as the receiver. The cast to NetworkView is unchecked and
// relies on the engine answering with that type or null.
Ref<NetworkView> NetworkMessageInfo::NullNetworkView()
{
    return Ref<NetworkView>(static_cast<NetworkView*>(s_NullNetworkView(this)));
}

void BitStream::Reflect(calvex::ClassBuilder<BitStream>& r)
{
    using Self = BitStream;
    // The native pointer is registered separately from ordinary fields; scripts get no accessor
    // for it.
    r.Native(&Self::m_Ptr);
    r.Method(".ctor", &Self::Ctor);
    // Serialize is overloaded, so each cast picks the one overload whose address is meant; without
    // it the name would be ambiguous. A new overload needs its own line here to be registered.
    r.Method("Serialize", static_cast<void (Self::*)(bool&)>(&Self::Serialize));
    r.Method("Serialize", static_cast<void (Self::*)(char16_t&)>(&Self::Serialize));
    r.Method("Serialize", static_cast<void (Self::*)(int16_t&)>(&Self::Serialize));
    r.Method("Serialize", static_cast<void (Self::*)(int32_t&)>(&Self::Serialize));
    r.Method("Serialize", static_cast<void (Self::*)(float&)>(&Self::Serialize));
    r.Method("Serialize", static_cast<void (Self::*)(float&, float)>(&Self::Serialize));
    r.Method("Serialize", static_cast<void (Self::*)(Quaternion&)>(&Self::Serialize));
    r.Method("Serialize", static_cast<void (Self::*)(Quaternion&, float)>(&Self::Serialize));
    r.Method("Serialize", static_cast<void (Self::*)(Vector3&)>(&Self::Serialize));
    r.Method("Serialize", static_cast<void (Self::*)(Vector3&, float)>(&Self::Serialize));
    r.Method("Serialize", static_cast<void (Self::*)(NetworkViewID&)>(&Self::Serialize));
    r.Method("Serialize", static_cast<void (Self::*)(NetworkPlayer&)>(&Self::Serialize));
    r.Method("Serialize", static_cast<void (Self::*)(Ref<String>&)>(&Self::Serialize));
    r.Property("isReading", &Self::get_isReading);
    r.Property("isWriting", &Self::get_isWriting);
    r.Method("Serializeb", &Self::Serializeb, Private);
    r.Method("Serializec", &Self::Serializec, Private);
    r.Method("Serializes", &Self::Serializes, Private);
    r.Method("Serializei", &Self::Serializei, Private);
    r.Method("Serializef", &Self::Serializef, Private);
    r.Method("Serializeq", &Self::Serializeq, Private | Static);
    r.Method("Serializev", &Self::Serializev, Private | Static);
    r.Method("Serializen", &Self::Serializen, Private | Static);
}

// The engine call works on a 32-bit integer, so the bool goes through a local. When packing, true
// goes in as 1 and comes back as true; when unpacking, the call overwrites the flag, and any
// nonzero number, say 1 or 7, becomes true while 0 becomes false.
void BitStream::Serialize(bool& value)
{
    int32_t flag = value ? 1 : 0;
    Serializeb(flag);
    value = flag != 0;
}

void BitStream::Serialize(char16_t& value)
{
    Serializec(value);
}

void BitStream::Serialize(int16_t& value)
{
    Serializes(value);
}

void BitStream::Serialize(int32_t& value)
{
    Serializei(value);
}

// The maxDelta argument goes to the engine unchanged; no range check or rounding happens on this
// side. The quaternion and vector overloads do likewise.
void BitStream::Serialize(float& value, float maxDelta)
{
    Serializef(value, maxDelta);
}

void BitStream::Serialize(Quaternion& value, float maxDelta)
{
    // The helper is static and takes the stream as a parameter, so the receiver has to be wrapped
    // in a Ref first. The vector and view ID overloads follow the same pattern.
    Serializeq(Ref<BitStream>(this), value, maxDelta);
}

void BitStream::Serialize(Vector3& value, float maxDelta)
{
    Serializev(Ref<BitStream>(this), value, maxDelta);
}

void BitStream::Serialize(NetworkViewID& value)
{
    Serializen(Ref<BitStream>(this), value);
}

// A player travels as its index alone, through the same call as a plain int32_t. The index is
// copied back afterwards because unpacking replaces it: a value holding 1 that meets a packed 4
// ends up as player 4.
void BitStream::Serialize(NetworkPlayer& value)
{
    int32_t index = value.index;
    Serializei(index);
    value.index = index;
}

// Works on a raw pointer because the slot wants a String**. The result is wrapped in a new Ref and
// stored every time: after unpacking it is the string the engine supplied, and if the call left
// the pointer alone it is the same string as before.
void BitStream::Serialize(Ref<String>& value)
{
    String* text = value.Get();
    s_SerializeString(this, &text);
    value = Ref<String>(text);
}

// Scripts use this and get_isWriting to learn the direction, since the Serialize calls look the
// same either way.
bool BitStream::get_isReading()
{
    return s_IsReading(this);
}

bool BitStream::get_isWriting()
{
    return s_IsWriting(this);
}

// The private helpers from here on only turn a reference into the pointer the slot takes, so the
// referenced variable is updated in place.
void BitStream::Serializeb(int32_t& value)
{
    s_Serializeb(this, &value);
}

void BitStream::Serializec(char16_t& value)
{
    s_Serializec(this, &value);
}

void BitStream::Serializes(int16_t& value)
{
    s_Serializes(this, &value);
}

void BitStream::Serializei(int32_t& value)
{
    s_Serializei(this, &value);
}

void BitStream::Serializef(float& value, float maxDelta)
{
    s_Serializef(this, &value, maxDelta);
}

// Static, with the stream passed explicitly, to match the managed signature that lists BitStream
// as its first parameter.
void BitStream::Serializeq(Ref<BitStream> stream, Quaternion& value, float maxDelta)
{
    s_Serializeq(stream.Get(), &value, maxDelta);
}

void BitStream::Serializev(Ref<BitStream> stream, Vector3& value, float maxDelta)
{
    s_Serializev(stream.Get(), &value, maxDelta);
}

void BitStream::Serializen(Ref<BitStream> stream, NetworkViewID& value)
{
    s_Serializen(stream.Get(), &value);
}

// Each stored field is registered under its own name and again through a property with getter and
// setter. A new field needs both lines if scripts are to reach it, plus the accessors in the
// header.
void HostData::Reflect(calvex::ClassBuilder<HostData>& r)
{
    using Self = HostData;
    r.Field("m_Nat", &Self::m_Nat, calvex::FA::Private);
    r.Field("m_GameType", &Self::m_GameType, calvex::FA::Private);
    r.Field("m_GameName", &Self::m_GameName, calvex::FA::Private);
    r.Field("m_ConnectedPlayers", &Self::m_ConnectedPlayers, calvex::FA::Private);
    r.Field("m_PlayerLimit", &Self::m_PlayerLimit, calvex::FA::Private);
    r.Field("m_IP", &Self::m_IP, calvex::FA::Private);
    r.Field("m_Port", &Self::m_Port, calvex::FA::Private);
    r.Field("m_PasswordProtected", &Self::m_PasswordProtected, calvex::FA::Private);
    r.Field("m_Comment", &Self::m_Comment, calvex::FA::Private);
    r.Field("m_GUID", &Self::m_GUID, calvex::FA::Private);
    r.Method(".ctor", &Self::Ctor);
    r.Property("useNat", &Self::get_useNat, &Self::set_useNat);
    r.Property("gameType", &Self::get_gameType, &Self::set_gameType);
    r.Property("gameName", &Self::get_gameName, &Self::set_gameName);
    r.Property("connectedPlayers", &Self::get_connectedPlayers, &Self::set_connectedPlayers);
    r.Property("playerLimit", &Self::get_playerLimit, &Self::set_playerLimit);
    r.Property("ip", &Self::get_ip, &Self::set_ip);
    r.Property("port", &Self::get_port, &Self::set_port);
    r.Property("passwordProtected", &Self::get_passwordProtected, &Self::set_passwordProtected);
    r.Property("comment", &Self::get_comment, &Self::set_comment);
    r.Property("guid", &Self::get_guid, &Self::set_guid);
}

// Registers nothing but the constructor, since the class holds no data and serves as a marker.
void RPC::Reflect(calvex::ClassBuilder<RPC>& r)
{
    r.Method(".ctor", &RPC::Ctor);
}

void NetworkView::Reflect(calvex::ClassBuilder<NetworkView>& r)
{
    r.Method("Find", &NetworkView::Find, Public | Static);
}

// The ID is a by-value parameter, so the engine gets the address of a copy. A null answer passes
// through the cast unchanged and gives a null Ref.
Ref<NetworkView> NetworkView::Find(NetworkViewID viewID)
{
    return Ref<NetworkView>(static_cast<NetworkView*>(s_Find(&viewID)));
}

// Structs come with a function that describes their members, while classes are given by type and
// name alone. The name strings are what scripts see, so they have to match the managed names
// exactly.
void DeclareNetworkClasses(calvex::AssemblyBuilder& a)
{
    constexpr const char* kEngine = "OrvelEngine";
    a.Struct<NetworkPlayer>(kEngine, "NetworkPlayer", &ReflectNetworkPlayer);
    a.Struct<NetworkViewID>(kEngine, "NetworkViewID", &ReflectNetworkViewID);
    a.Struct<NetworkMessageInfo>(kEngine, "NetworkMessageInfo", &ReflectNetworkMessageInfo);
    a.Class<BitStream>(kEngine, "BitStream");
    a.Class<HostData>(kEngine, "HostData");
    a.Class<RPC>(kEngine, "RPC");
    a.Class<NetworkView>(kEngine, "NetworkView");
}
} // namespace OrvelEngine

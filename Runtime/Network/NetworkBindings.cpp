/*
 * Adapts script calls to the native networking code and holds no state of its own. The queries
 * that need the network manager fetch it afresh on each call and fall back to a fixed answer when
 * there is none, so scripts may ask before it exists. The stream calls instead unwrap the packer
 * behind the script's stream, and one function serves both directions: the value comes by pointer,
 * is packed while writing and replaced while reading. RegisterNetworkBindings ties each function
 * to its script name and must run before scripts make these calls.
 */
#include "Runtime/Network/NetworkBindings.h"

#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/NetworkValueTypes.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"

#include <string>

namespace
{
using calvex::MObject;
using calvex::String;
namespace E = OrvelEngine;

// The length goes along with the pointer, so the text's end does not hang on a terminating zero.
String* NewText(const std::string& text)
{
    return NewScriptingStringWithLength(text.data(), text.size());
}

// Without a manager every player is unknown.
String* GetIPAddress(int32_t player)
{
    const NetworkManager* manager = GetNetworkManagerIfExists();
    return NewText(manager != nullptr ? manager->GetPlayerIP(player) : std::string());
}

int32_t GetPort(int32_t player)
{
    const NetworkManager* manager = GetNetworkManagerIfExists();
    return manager != nullptr ? manager->GetPlayerPort(player) : 0;
}

String* GetExternalIP()
{
    const NetworkManager* manager = GetNetworkManagerIfExists();
    return NewText(manager != nullptr ? manager->GetExternalIP() : std::string());
}

int32_t GetExternalPort()
{
    const NetworkManager* manager = GetNetworkManagerIfExists();
    return manager != nullptr ? manager->GetExternalPort() : 0;
}

// Here the fallback is not a fixed text: without a manager the local IP is still looked up, with
// the default route address in place of the manager's own.
String* GetLocalIPAddress()
{
    const NetworkManager* manager = GetNetworkManagerIfExists();
    return NewText(
        GetLocalIP(manager != nullptr ? manager->GetLocalRouteAddress() : kDefaultLocalRouteAddress));
}

int32_t GetLocalPort()
{
    const NetworkManager* manager = GetNetworkManagerIfExists();
    return manager != nullptr ? manager->GetOwnPort() : 0;
}

int32_t GetPlayerIndex()
{
    const NetworkManager* manager = GetNetworkManagerIfExists();
    return manager != nullptr ? manager->GetPlayerID() : kNoPlayer;
}

// The fallback "0" is the same answer GetPlayerGUID gives for a player it has no record of, so
// scripts see one value for both cases.
String* GetGUID(int32_t player)
{
    const NetworkManager* manager = GetNetworkManagerIfExists();
    return NewText(manager != nullptr ? manager->GetPlayerGUID(player) : std::string("0"));
}

String* GetLocalGUID()
{
    const NetworkManager* manager = GetNetworkManagerIfExists();
    return NewText(manager != nullptr ? manager->GetLocalGUID() : std::string());
}

// Native and Managed are inverses: the three fields are copied across and the type changes only
// between signed and unsigned. A field added to one struct must be added in both, or it is lost on
// the way through Serializen.
NetworkViewID Native(const E::NetworkViewID& value)
{
    return NetworkViewID{value.a, value.b, static_cast<uint32_t>(value.c)};
}

E::NetworkViewID Managed(const NetworkViewID& value)
{
    return E::NetworkViewID{value.m_LevelPrefix, value.m_ID, static_cast<int32_t>(value.m_Type)};
}

void GetUnassigned(E::NetworkViewID* value)
{
    *value = E::NetworkViewID{0, 0, 0};
}

bool IsMine(E::NetworkViewID* value)
{
    const NetworkManager* manager = GetNetworkManagerIfExists();
    return manager != nullptr && manager->IsViewIDMine(Native(*value));
}

// The result goes out through the player argument, whose index is written in either case, so the
// script never keeps an old value.
void GetOwner(E::NetworkViewID* value, E::NetworkPlayer* player)
{
    const NetworkManager* manager = GetNetworkManagerIfExists();
    player->index = manager != nullptr ? manager->GetViewIDOwner(Native(*value)) : kNoPlayer;
}

String* GetString(E::NetworkViewID* value)
{
    return NewText(Native(*value).ToString());
}

// Compares the three raw fields, so it needs no manager and also works on IDs that belong to no
// view.
bool Compare(E::NetworkViewID* lhs, E::NetworkViewID* rhs)
{
    return lhs->a == rhs->a && lhs->b == rhs->b && lhs->c == rhs->c;
}

// A stream outside its state callback holds no packer.
NetworkStatePacker& Packer(MObject* stream)
{
    NetworkStatePacker* packer = GetBitStreamPacker(stream);
    if (packer == nullptr)
        RaiseNullException("CHECK_PTR");
    return *packer;
}

// The script's boolean arrives as a 32-bit integer. Any nonzero value is packed as true, and what
// is stored back is exactly 0 or 1.
void Serializeb(MObject* self, int32_t* value)
{
    NetworkStatePacker& packer = Packer(self);
    bool flag = *value != 0;
    packer.SerializeBool(flag);
    *value = flag ? 1 : 0;
}

// Eight bits travel; a read character is the byte alone.
void Serializec(MObject* self, char16_t* value)
{
    NetworkStatePacker& packer = Packer(self);
    // Only the low byte is kept: 0x20AC goes out as 0xAC, and the reader gets the character
    // 0x00AC.
    uint8_t low = static_cast<uint8_t>(*value & 0xFF);
    packer.SerializeByte(low);
    // While writing, the script's variable must keep its full character, so the cut value is
    // stored back only on reading.
    if (packer.IsReading())
        *value = low;
}

void Serializes(MObject* self, int16_t* value)
{
    Packer(self).SerializeShort(*value);
}

void Serializei(MObject* self, int32_t* value)
{
    Packer(self).SerializeInt(*value);
}

void Serializef(MObject* self, float* value, float maxDelta)
{
    Packer(self).SerializeFloat(*value, maxDelta);
}

// The components travel as four separate floats in the order x, y, z, w, which the reading side
// must follow. maxDelta is applied to each component by itself, not to the rotation as a whole.
void Serializeq(MObject* stream, E::Quaternion* value, float maxDelta)
{
    NetworkStatePacker& packer = Packer(stream);
    for (float* component : {&value->x, &value->y, &value->z, &value->w})
        packer.SerializeFloat(*component, maxDelta);
}

void Serializev(MObject* stream, E::Vector3* value, float maxDelta)
{
    NetworkStatePacker& packer = Packer(stream);
    for (float* component : {&value->x, &value->y, &value->z})
        packer.SerializeFloat(*component, maxDelta);
}

// The packer works on the native form, so the ID is converted, serialized and converted back. The
// write back matters only when reading.
void Serializen(MObject* stream, E::NetworkViewID* value)
{
    NetworkViewID native = Native(*value);
    Packer(stream).SerializeViewID(native);
    *value = Managed(native);
}

bool IsReading(MObject* self)
{
    return Packer(self).IsReading();
}

bool IsWriting(MObject* self)
{
    return Packer(self).IsWriting();
}

// A null string is written as an empty one, since the stream has no mark for null; the reader
// therefore gets an empty string, never null. The variable is replaced only on reading.
void SerializeText(MObject* self, String** value)
{
    NetworkStatePacker& packer = Packer(self);
    std::string text;
    if (packer.IsWriting() && *value != nullptr)
        text = (*value)->ToUtf8();
    packer.SerializeString(text);
    if (packer.IsReading())
        *value = NewText(text);
}

// Returns null both without a manager and for an unknown ID. In the second case FindNetworkView
// has also logged an error, so this is no silent way to probe for a view.
MObject* Find(E::NetworkViewID* value)
{
    const NetworkManager* manager = GetNetworkManagerIfExists();
    NetworkView* view = manager != nullptr ? manager->FindNetworkView(Native(*value)) : nullptr;
    return view != nullptr ? GetOrCreateScriptingObject(view) : nullptr;
}

MObject* NullNetworkView(E::NetworkMessageInfo*)
{
    return nullptr;
}
} // namespace

void RegisterNetworkBindings()
{
// Adjacent string literals are joined at compile time: "NetworkPlayer" and "Internal_GetPort" give
// "OrvelEngine.NetworkPlayer::Internal_GetPort". Type and name must therefore be literals and
// match the script side's declaration letter for letter.
#define ORVEL_NETWORK_CALL(type, name, body) RegisterBinding("OrvelEngine." type "::" name, &body)
    ORVEL_NETWORK_CALL("NetworkPlayer", "Internal_GetIPAddress", GetIPAddress);
    ORVEL_NETWORK_CALL("NetworkPlayer", "Internal_GetPort", GetPort);
    ORVEL_NETWORK_CALL("NetworkPlayer", "Internal_GetExternalIP", GetExternalIP);
    ORVEL_NETWORK_CALL("NetworkPlayer", "Internal_GetExternalPort", GetExternalPort);
    ORVEL_NETWORK_CALL("NetworkPlayer", "Internal_GetLocalIP", GetLocalIPAddress);
    ORVEL_NETWORK_CALL("NetworkPlayer", "Internal_GetLocalPort", GetLocalPort);
    ORVEL_NETWORK_CALL("NetworkPlayer", "Internal_GetPlayerIndex", GetPlayerIndex);
    ORVEL_NETWORK_CALL("NetworkPlayer", "Internal_GetGUID", GetGUID);
    ORVEL_NETWORK_CALL("NetworkPlayer", "Internal_GetLocalGUID", GetLocalGUID);
    ORVEL_NETWORK_CALL("NetworkViewID", "INTERNAL_get_unassigned", GetUnassigned);
    ORVEL_NETWORK_CALL("NetworkViewID", "INTERNAL_CALL_Internal_IsMine", IsMine);
    ORVEL_NETWORK_CALL("NetworkViewID", "INTERNAL_CALL_Internal_GetOwner", GetOwner);
    ORVEL_NETWORK_CALL("NetworkViewID", "INTERNAL_CALL_Internal_GetString", GetString);
    ORVEL_NETWORK_CALL("NetworkViewID", "INTERNAL_CALL_Internal_Compare", Compare);
    ORVEL_NETWORK_CALL("BitStream", "Serializeb", Serializeb);
    ORVEL_NETWORK_CALL("BitStream", "Serializec", Serializec);
    ORVEL_NETWORK_CALL("BitStream", "Serializes", Serializes);
    ORVEL_NETWORK_CALL("BitStream", "Serializei", Serializei);
    ORVEL_NETWORK_CALL("BitStream", "Serializef", Serializef);
    ORVEL_NETWORK_CALL("BitStream", "INTERNAL_CALL_Serializeq", Serializeq);
    ORVEL_NETWORK_CALL("BitStream", "INTERNAL_CALL_Serializev", Serializev);
    ORVEL_NETWORK_CALL("BitStream", "INTERNAL_CALL_Serializen", Serializen);
    ORVEL_NETWORK_CALL("BitStream", "get_isReading", IsReading);
    ORVEL_NETWORK_CALL("BitStream", "get_isWriting", IsWriting);
    ORVEL_NETWORK_CALL("BitStream", "Serialize", SerializeText);
    ORVEL_NETWORK_CALL("NetworkView", "INTERNAL_CALL_Find", Find);
    ORVEL_NETWORK_CALL("NetworkMessageInfo", "NullNetworkView", NullNetworkView);
#undef ORVEL_NETWORK_CALL
}

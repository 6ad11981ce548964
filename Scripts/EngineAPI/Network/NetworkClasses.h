/*
 * Declares the networking classes with their storage and the accessors short enough to sit inline.
 * BitStream offers a public Serialize overload for each supported type, and these narrow down to a
 * smaller set of suffixed helpers that make the engine calls. HostData is a plain record whose
 * accessors read and write its fields without checks. DeclareNetworkClasses must run for the
 * runtime to learn of these types.
 */
#pragma once

#include "Runtime/Mono/NetworkValueTypes.h"
#include "Scripts/EngineAPI/Core/Behaviour.h"

#include <cstdint>

// The classes of the legacy networking scripts see: the stream a state
// callback packs through (it holds the native packer only during the
// callback), a master-server host record, the remote-call marker and the
// network view's lookup by ID. The value types are in NetworkValueTypes.h.
namespace OrvelEngine
{
class BitStream : public calvex::MObject
{
    CALVEX_CLASS(BitStream, calvex::MObject);
    // Registered through Native in Reflect. The methods here never read it: they pass the stream
    // object to the engine instead.
    void* m_Ptr;

public:
    void Ctor() {}
    void Serialize(bool& value);
    void Serialize(char16_t& value);
    void Serialize(int16_t& value);
    void Serialize(int32_t& value);
    // Without an explicit maxDelta, 0.00001 is used, here and in the quaternion and vector
    // overloads. Keep the three the same if scripts should see one default.
    void Serialize(float& value) { Serialize(value, 1e-5f); }
    void Serialize(float& value, float maxDelta);
    void Serialize(Quaternion& value) { Serialize(value, 1e-5f); }
    void Serialize(Quaternion& value, float maxDelta);
    void Serialize(Vector3& value) { Serialize(value, 1e-5f); }
    void Serialize(Vector3& value, float maxDelta);
    void Serialize(NetworkViewID& value);
    void Serialize(NetworkPlayer& value);
    // Takes the Ref itself by reference, because unpacking may replace the string and not merely
    // read it.
    void Serialize(calvex::Ref<calvex::String>& value);
    bool get_isReading();
    bool get_isWriting();

    // The single-letter suffix tells the type apart; the letter b stands for the bool path even
    // though its parameter is an int32_t.
    void Serializeb(int32_t& value);
    void Serializec(char16_t& value);
    void Serializes(int16_t& value);
    void Serializei(int32_t& value);
    void Serializef(float& value, float maxDelta);
    static void Serializeq(calvex::Ref<BitStream> stream, Quaternion& value, float maxDelta);
    static void Serializev(calvex::Ref<BitStream> stream, Vector3& value, float maxDelta);
    static void Serializen(calvex::Ref<BitStream> stream, NetworkViewID& value);
};

class HostData : public calvex::MObject
{
    CALVEX_CLASS(HostData, calvex::MObject);

public:
    using Strings = calvex::Array<calvex::Ref<calvex::String>>;
    void Ctor() {}
    // Flags are stored as int32_t: the setter writes 1 or 0, and the getter treats any nonzero
    // number as true. The passwordProtected pair does the same.
    bool get_useNat() { return m_Nat != 0; }
    void set_useNat(bool value) { m_Nat = value ? 1 : 0; }
    calvex::Ref<calvex::String> get_gameType() { return m_GameType; }
    void set_gameType(calvex::Ref<calvex::String> value) { m_GameType = value; }
    calvex::Ref<calvex::String> get_gameName() { return m_GameName; }
    void set_gameName(calvex::Ref<calvex::String> value) { m_GameName = value; }
    int32_t get_connectedPlayers() { return m_ConnectedPlayers; }
    void set_connectedPlayers(int32_t value) { m_ConnectedPlayers = value; }
    int32_t get_playerLimit() { return m_PlayerLimit; }
    void set_playerLimit(int32_t value) { m_PlayerLimit = value; }
    // Hands out the stored reference, which may be null if no array was ever set.
    calvex::Ref<Strings> get_ip() { return m_IP; }
    void set_ip(calvex::Ref<Strings> value) { m_IP = value; }
    int32_t get_port() { return m_Port; }
    void set_port(int32_t value) { m_Port = value; }
    bool get_passwordProtected() { return m_PasswordProtected != 0; }
    void set_passwordProtected(bool value) { m_PasswordProtected = value ? 1 : 0; }
    calvex::Ref<calvex::String> get_comment() { return m_Comment; }
    void set_comment(calvex::Ref<calvex::String> value) { m_Comment = value; }
    calvex::Ref<calvex::String> get_guid() { return m_GUID; }
    void set_guid(calvex::Ref<calvex::String> value) { m_GUID = value; }

    // These members are registered by name in HostData::Reflect, so renaming or adding one means
    // changing that list too.
    int32_t m_Nat;
    calvex::Ref<calvex::String> m_GameType;
    calvex::Ref<calvex::String> m_GameName;
    int32_t m_ConnectedPlayers;
    int32_t m_PlayerLimit;
    calvex::Ref<Strings> m_IP;
    int32_t m_Port;
    int32_t m_PasswordProtected;
    calvex::Ref<calvex::String> m_Comment;
    calvex::Ref<calvex::String> m_GUID;
};

class RPC : public calvex::MObject
{
    CALVEX_CLASS(RPC, calvex::MObject);

public:
    void Ctor() {}
};

class NetworkView : public Behaviour
{
    CALVEX_CLASS(NetworkView, Behaviour);

public:
    // Null when no enabled view has the ID.
    static calvex::Ref<NetworkView> Find(NetworkViewID viewID);
};

void DeclareNetworkClasses(calvex::AssemblyBuilder& a);
} // namespace OrvelEngine

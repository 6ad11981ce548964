#pragma once

#include "Platform/NetKitLinux/BitStream.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Network/NetworkViewID.h"

#include <string>
#include <vector>

// Packs the network types into a kit bit stream, or unpacks them, in one
// direction. With a delta reference (the bytes recorded when the last state
// went out) every value but a boolean costs one bit when unchanged; floats
// count as unchanged within maxDelta. Each packed or unpacked value is
// appended to the new reference in its plain host form, so that both sides
// hold the same reference for the next state. A boolean is always its single
// bit.
//
// Writing: changed tells whether anything differing from the reference went
// out. Reading: success turns false when the stream ran out of bits (strings
// excepted: a string that does not decode keeps its previous value); values
// then keep their previous value. Writing a view ID outside the packed ranges
// writes nothing for it and turns success false: the caller must not send.
class NetworkStatePacker
{
public:
    NetworkStatePacker(netkit::BitStream& stream, std::vector<uint8_t>* newReference, const uint8_t* previous,
                       uint32_t previousSize, bool reading);
    NetworkStatePacker(netkit::BitStream& stream, bool reading);

    bool IsReading() const { return m_Reading; }
    bool IsWriting() const { return !m_Reading; }
    bool HasChanged() const { return m_Changed; }
    bool HasSucceeded() const { return m_Success; }

    void SerializeBool(bool& value);
    void SerializeByte(uint8_t& value);
    void SerializeShort(int16_t& value);
    void SerializeInt(int32_t& value);
    void SerializeFloat(float& value, float maxDelta);
    void SerializeVector3(Vector3f& value, float maxDelta);
    void SerializeQuaternion(Quaternionf& value, float maxDelta);
    void SerializeString(std::string& value);
    void SerializeViewID(NetworkViewID& value);
    // Exactly length bytes; reading with too few bits left leaves data untouched.
    void SerializeBytes(uint8_t* data, uint32_t& length);

private:
    template <typename T> void SerializeDelta(T& value, float maxDelta);
    template <size_t N> void SerializeFloats(float* const (&values)[N], float maxDelta);
    template <typename T> T ReadPrevious();
    std::string ReadPreviousString();
    void Append(const void* data, size_t size);
    template <size_t Size> void AppendFixed(const void* data);
    void AppendString(const std::string& text);

    netkit::BitStream& m_Stream;
    uint32_t m_ReadPosition = 0;
    const uint8_t* m_Previous = nullptr;
    uint32_t m_PreviousSize = 0;
    std::vector<uint8_t>* m_NewReference = nullptr;
    bool m_Changed = false;
    bool m_Reading = false;
    bool m_Success = true;
};

// The packed view ID: 16 or 32 bits by range. False, and nothing written, for an ID outside them.
bool WriteViewID(const NetworkViewID& viewID, netkit::BitStream& stream);
// False (the ID zero) when the stream holds no whole form; the reserved 64-bit form is skipped whole.
bool ReadViewID(NetworkViewID& viewID, netkit::BitStream& stream);

/*
 * Turns network values into bits and back, with the same Serialize calls for both directions, so
 * writer and reader must make them in the same order. A packer given a new reference works in
 * delta mode: it takes the old value from the previous reference, sends a change bit with the new
 * value if needed, and appends the outcome to the new reference. Without one, values go out whole.
 * The read position in the previous reference moves along with the calls, which ties each value to
 * its place. View IDs have their own packed form, chosen by range.
 */
#include "Runtime/Network/NetworkStatePacker.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{
// The wire forms of the fixed-size kinds.
void WriteValue(netkit::BitStream& stream, uint8_t value)
{
    stream.WriteBits(&value, 8);
}
// The cast to unsigned keeps the bit pattern, so -1 travels as 0xFFFF and the reader's cast turns
// it back into -1.
void WriteValue(netkit::BitStream& stream, int16_t value)
{
    stream.WriteNetworkOrder(static_cast<uint16_t>(value));
}
void WriteValue(netkit::BitStream& stream, int32_t value)
{
    stream.WriteNetworkOrder(static_cast<uint32_t>(value));
}
// The float travels as its raw 32 bits, so nothing is rounded on the way.
void WriteValue(netkit::BitStream& stream, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    stream.WriteNetworkOrder(bits);
}
void WriteValue(netkit::BitStream& stream, const NetworkViewID& value)
{
    WriteViewID(value, stream); // the caller checked that it has a form
}

// The limits are the widest fields of WriteViewID: 14 bits of ID and 15 of prefix for a scene ID,
// 29 bits for an allocated one. The prefix of an allocated ID is not checked because it is not
// sent.
bool HasPackedForm(const NetworkViewID& viewID)
{
    if (viewID.m_Type == NetworkViewID::kSceneID)
        return viewID.m_ID < 16384 && viewID.m_LevelPrefix < 32768;
    return viewID.m_ID < (1u << 29);
}

bool ReadValue(netkit::BitStream& stream, uint8_t& value)
{
    return stream.ReadBits(&value, 8);
}
bool ReadValue(netkit::BitStream& stream, int16_t& value)
{
    uint16_t bits = 0;
    if (!stream.ReadNetworkOrder(bits))
        return false;
    value = static_cast<int16_t>(bits);
    return true;
}
bool ReadValue(netkit::BitStream& stream, int32_t& value)
{
    uint32_t bits = 0;
    if (!stream.ReadNetworkOrder(bits))
        return false;
    value = static_cast<int32_t>(bits);
    return true;
}
bool ReadValue(netkit::BitStream& stream, float& value)
{
    uint32_t bits = 0;
    if (!stream.ReadNetworkOrder(bits))
        return false;
    std::memcpy(&value, &bits, 4);
    return true;
}
bool ReadValue(netkit::BitStream& stream, NetworkViewID& value)
{
    return ReadViewID(value, stream);
}

// Kinds other than float compare exactly and ignore the delta.
template <typename T> bool Unchanged(const T& current, const T& previous, float)
{
    return current == previous;
}
// A difference of exactly maxDelta still counts as unchanged. A NaN fails the comparison and
// therefore counts as changed each time.
template <> bool Unchanged(const float& current, const float& previous, float maxDelta)
{
    return std::fabs(current - previous) <= maxDelta;
}

// An N-bit field right-aligned from the little-endian memory form of value.
void WriteField(netkit::BitStream& stream, uint32_t value, uint32_t bits)
{
    // Built by shifts, so the byte order is the same on any host. The value 300 (0x12C) gives the
    // bytes 2C 01 00 00, and a 10-bit field takes the first byte and two bits of the second.
    const uint8_t memory[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                               static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    stream.WriteBits(memory, bits, true);
}

// N floats in their host memory form, two to a word: copying them out loads
// what was stored at the same width. Gathered in a float array, the copy
// loads 8 bytes that two 4-byte stores have just written, which the processor
// cannot forward and waits for.
template <size_t N> struct StoredFloats
{
    // Rounded up: three floats take two words, and the unused half of the second stays zero.
    uint64_t words[(N + 1) / 2] = {};
    void Set(size_t i, float value)
    {
        // Picks the half of the word that puts float i at byte offset 4 * i: on a little-endian
        // host the low half for an even index, on a big-endian one the high half. The value is
        // or-ed in, so each index may be set only once.
        const uint32_t shift = (i % 2 == 0) == (std::endian::native == std::endian::little) ? 0 : 32;
        words[i / 2] |= uint64_t{std::bit_cast<uint32_t>(value)} << shift;
    }
};

// Does not report a short stream: ReadViewID checks the number of bits left before it calls this.
uint32_t ReadField(netkit::BitStream& stream, uint32_t bits)
{
    // Zeroed because a field of fewer than 32 bits does not fill all four bytes.
    uint8_t memory[4] = {};
    stream.ReadBits(memory, bits, true);
    return memory[0] | (memory[1] << 8) | (memory[2] << 16) | (static_cast<uint32_t>(memory[3]) << 24);
}
} // namespace

// The leading bits name the form: 00 is a scene ID with 4 bits of prefix and 10 of ID, 01 an
// allocated ID of 14 bits, 100 a scene ID with 15 and 14 bits, and 101 an allocated ID of 29 bits.
// The first two make 16 bits, the others 32. ReadViewID must follow any change here.
bool WriteViewID(const NetworkViewID& viewID, netkit::BitStream& stream)
{
    // Has to come first: a scene ID out of range would otherwise fall through to the last branch
    // and be written as an allocated one.
    if (!HasPackedForm(viewID))
        return false;
    const bool scene = viewID.m_Type == NetworkViewID::kSceneID;
    // Both parts must fit. ID 5 with prefix 20 takes the 32-bit form, since 20 needs more than 4
    // bits.
    if (scene && viewID.m_ID < 1024 && viewID.m_LevelPrefix < 16)
    {
        stream.WriteBit(false);
        stream.WriteBit(false);
        WriteField(stream, viewID.m_LevelPrefix, 4);
        WriteField(stream, viewID.m_ID, 10);
    }
    else if (scene && viewID.m_ID < 16384 && viewID.m_LevelPrefix < 32768)
    {
        stream.WriteBit(true);
        stream.WriteBit(false);
        stream.WriteBit(false);
        WriteField(stream, viewID.m_LevelPrefix, 15);
        WriteField(stream, viewID.m_ID, 14);
    }
    else if (!scene && viewID.m_ID < 16384)
    {
        stream.WriteBit(false);
        stream.WriteBit(true);
        WriteField(stream, viewID.m_ID, 14);
    }
    else
    {
        stream.WriteBit(true);
        stream.WriteBit(false);
        stream.WriteBit(true);
        WriteField(stream, viewID.m_ID, 29);
    }
    return true;
}

bool ReadViewID(NetworkViewID& viewID, netkit::BitStream& stream)
{
    viewID = NetworkViewID{0, 0, 0};
    // The shortest form has 16 bits, so with this check the leading bits can be read without
    // testing each result.
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool wide = false;
    bool reserved = false;
    stream.ReadBit(wide);
    if (wide)
    {
        stream.ReadBit(reserved);
        // Two bits are already read, so 30 are left of a 32-bit form and 62 of the 64-bit one.
        if (stream.GetNumberOfUnreadBits() < (reserved ? 62u : 30u))
            return false;
    }
    bool allocated = false;
    stream.ReadBit(allocated);
    viewID.m_Type = allocated ? NetworkViewID::kAllocatedID : NetworkViewID::kSceneID;
    // Three bits are consumed by now; these 61 complete the 64. The ID stays zero, and the call
    // succeeds if the skip does.
    if (reserved)
        return stream.IgnoreBits(61); // no writer makes this form: step over all of it
    if (allocated)
        viewID.m_ID = ReadField(stream, wide ? 29 : 14);
    else
    {
        viewID.m_LevelPrefix = ReadField(stream, wide ? 15 : 4);
        viewID.m_ID = ReadField(stream, wide ? 14 : 10);
    }
    return true;
}

// A null previous reference counts as size 0 whatever previousSize says, so every old value then
// reads as zero. Delta mode depends on newReference alone.
NetworkStatePacker::NetworkStatePacker(netkit::BitStream& stream, std::vector<uint8_t>* newReference,
                                       const uint8_t* previous, uint32_t previousSize, bool reading)
    : m_Stream(stream), m_Previous(previous), m_PreviousSize(previous == nullptr ? 0 : previousSize),
      m_NewReference(newReference), m_Reading(reading)
{
}

NetworkStatePacker::NetworkStatePacker(netkit::BitStream& stream, bool reading)
    : m_Stream(stream), m_Reading(reading)
{
}

// Past the end of the reference this gives a value-initialized T, and the position still advances.
// The sum is made in 64 bits so that it cannot wrap before the comparison.
template <typename T> T NetworkStatePacker::ReadPrevious()
{
    T value{};
    if (static_cast<uint64_t>(m_ReadPosition) + sizeof(T) <= m_PreviousSize)
        std::memcpy(&value, m_Previous + m_ReadPosition, sizeof(T));
    m_ReadPosition += sizeof(T);
    return value;
}

// A string lies in the reference as a 4-byte length followed by its characters, as AppendString
// writes it.
std::string NetworkStatePacker::ReadPreviousString()
{
    const uint32_t start = m_ReadPosition;
    const uint32_t length = ReadPrevious<uint32_t>();
    const uint64_t end = static_cast<uint64_t>(m_ReadPosition) + length;
    m_ReadPosition = end > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(end);
    // Compares the end of the text with the size before anything is copied. With a reference of 10
    // bytes, a start of 2 and a length of 6, the end would be 12, so the result is empty.
    if (static_cast<uint64_t>(start) + 4 > m_PreviousSize || end > m_PreviousSize)
        return std::string();
    return std::string(reinterpret_cast<const char*>(m_Previous) + start + 4, length);
}

void NetworkStatePacker::Append(const void* data, size_t size)
{
    if (m_NewReference == nullptr)
        return;
    // The target address is formed after the resize, which may move the buffer.
    const size_t at = m_NewReference->size();
    m_NewReference->resize(at + size);
    std::memcpy(m_NewReference->data() + at, data, size);
}

// A value of a size known here: its copy is a few moves, not a call.
template <size_t Size> void NetworkStatePacker::AppendFixed(const void* data)
{
    if (m_NewReference == nullptr)
        return;
    const size_t at = m_NewReference->size();
    m_NewReference->resize(at + Size);
    std::memcpy(m_NewReference->data() + at, data, Size);
}

void NetworkStatePacker::AppendString(const std::string& text)
{
    const uint32_t length = static_cast<uint32_t>(text.size());
    Append(&length, 4);
    Append(text.data(), text.size());
}

// The common path of the single values. Without a new reference the value goes out or comes in
// whole; with one, a change bit goes first and the value follows only if that bit is set.
template <typename T> void NetworkStatePacker::SerializeDelta(T& value, float maxDelta)
{
    if (m_NewReference == nullptr)
    {
        // The read stands left of the &&, so the stream moves on even after an earlier failure,
        // while m_Success stays false once it is.
        if (m_Reading)
            m_Success = ReadValue(m_Stream, value) && m_Success;
        else
        {
            WriteValue(m_Stream, value);
            m_Changed = true;
        }
        return;
    }
    // Taken before the branches, in both directions, so that the read position passes this value
    // whether or not it was sent.
    const T previous = ReadPrevious<T>();
    if (m_Reading)
    {
        bool sent = false;
        // Read into a separate variable, so a failed read leaves the result at the previous value.
        T received{};
        if (!m_Stream.ReadBit(sent) || (sent && !ReadValue(m_Stream, received)))
        {
            m_Success = false;
            sent = false;
        }
        value = sent ? received : previous;
        AppendFixed<sizeof(T)>(&value);
    }
    else if (Unchanged(value, previous, maxDelta))
    {
        // The reference keeps the old value, not the current one, so slow drift adds up until it
        // is sent. With maxDelta 0.01 and a reference of 1.000, 1.008 is held back; at 1.016 the
        // difference is 0.016 and the value goes out. Storing 1.008 would hide that drift from the
        // receiver.
        m_Stream.WriteBit(false);
        AppendFixed<sizeof(T)>(&previous);
    }
    else
    {
        if constexpr (std::is_same_v<T, float>)
            m_Stream.WriteBitAndNetworkOrder(std::bit_cast<uint32_t>(value));
        else
        {
            m_Stream.WriteBit(true);
            WriteValue(m_Stream, value);
        }
        AppendFixed<sizeof(T)>(&value);
        m_Changed = true;
    }
}

// No change bit is used, since it would cost as much as the value itself. The previous value only
// decides whether m_Changed is set; without a reference, writing sets it regardless.
void NetworkStatePacker::SerializeBool(bool& value)
{
    const bool delta = m_NewReference != nullptr;
    const uint8_t previous = delta ? ReadPrevious<uint8_t>() : 0;
    if (m_Reading)
    {
        if (!m_Stream.ReadBit(value))
            m_Success = false;
    }
    else
    {
        m_Stream.WriteBit(value);
        if (!delta || (previous != 0) != value)
            m_Changed = true;
    }
    const uint8_t stored = value ? 1 : 0;
    AppendFixed<1>(&stored);
}

void NetworkStatePacker::SerializeByte(uint8_t& value)
{
    SerializeDelta(value, 0.0f);
}

void NetworkStatePacker::SerializeShort(int16_t& value)
{
    SerializeDelta(value, 0.0f);
}

void NetworkStatePacker::SerializeInt(int32_t& value)
{
    SerializeDelta(value, 0.0f);
}

void NetworkStatePacker::SerializeFloat(float& value, float maxDelta)
{
    SerializeDelta(value, maxDelta);
}

// The same bits and reference bytes as N calls of SerializeFloat, with the
// reference read and appended once for all N. Flattened: the reference's
// growth is otherwise a call (and a call to zero the bytes) a vector.
// Unrolled, with the change flag kept locally until the end: the values and
// the words they are stored in stay in registers.
template <size_t N>
[[gnu::flatten]] void NetworkStatePacker::SerializeFloats(float* const (&values)[N], float maxDelta)
{
    // Without a reference there are no change bits to gather, so the values take the plain path
    // one by one.
    if (m_NewReference == nullptr)
    {
        for (float* value : values)
            SerializeDelta(*value, maxDelta);
        return;
    }
    // Read where they lie; a reference that ends early gives zeros past its end.
    float shortReference[N];
    const uint8_t* from = reinterpret_cast<const uint8_t*>(shortReference);
    // If all N values are present they are read in place and the position advances once. Otherwise
    // they are fetched singly, and ReadPrevious supplies zeros for the missing ones.
    if (static_cast<uint64_t>(m_ReadPosition) + sizeof(shortReference) <= m_PreviousSize)
    {
        from = m_Previous + m_ReadPosition;
        m_ReadPosition += sizeof(shortReference);
    }
    else
        for (float& one : shortReference)
            one = ReadPrevious<float>();
    // Copied bytewise because the reference holds values of mixed sizes, so a float in it need not
    // be aligned.
    const auto previous = [from](size_t i)
    {
        float value = 0;
        std::memcpy(&value, from + i * sizeof(float), sizeof(float));
        return value;
    };
    StoredFloats<N> stored;
    if (m_Reading)
#pragma GCC unroll 4
        for (size_t i = 0; i < N; ++i)
        {
            bool sent = false;
            uint32_t received = 0;
            if (!m_Stream.ReadBitAndNetworkOrder(sent, received))
            {
                m_Success = false;
                sent = false;
            }
            *values[i] = sent ? std::bit_cast<float>(received) : previous(i);
            stored.Set(i, *values[i]);
        }
    else
    {
        // The change bits and changed values gathered in the top bits of one
        // word, written when the next would not fit: an unchanged value costs
        // no write of its own.
        uint64_t gathered = 0;
        uint32_t gatheredBits = 0;
        bool changed = false;
#pragma GCC unroll 4
        for (size_t i = 0; i < N; ++i)
        {
            const float value = *values[i];
            const float before = previous(i);
            const bool unchanged = Unchanged(value, before, maxDelta);
            // One change bit, plus 32 bits of value if it changed. Three unchanged values and one
            // changed make 36 bits and share a word; two changed ones would make 66, so the first
            // is written out before the second is added.
            const uint32_t bits = unchanged ? 1 : 33;
            if (gatheredBits + bits > 56)
            {
                m_Stream.AppendWord(gathered, gatheredBits);
                gathered = 0;
                gatheredBits = 0;
            }
            // The change bit is put at bit 63 and the value at bits 62 to 31, then both move right
            // behind what is already gathered. The limit of 56 allows a shift of at most 23 here,
            // so the lowest value bit ends at bit 8 or above and none is lost. An unchanged value
            // needs only its zero bit, which is there already.
            if (!unchanged)
                gathered |=
                    ((uint64_t{1} << 63) | (uint64_t{std::bit_cast<uint32_t>(value)} << 31)) >> gatheredBits;
            gatheredBits += bits;
            // As in SerializeDelta, an unchanged value stores the old one, so that drift is
            // measured from what the receiver holds.
            stored.Set(i, unchanged ? before : value);
            changed = changed || !unchanged;
        }
        m_Stream.AppendWord(gathered, gatheredBits);
        m_Changed = m_Changed || changed;
    }
    AppendFixed<N * sizeof(float)>(stored.words);
}

void NetworkStatePacker::SerializeVector3(Vector3f& value, float maxDelta)
{
    SerializeFloats({&value.x, &value.y, &value.z}, maxDelta);
}

void NetworkStatePacker::SerializeQuaternion(Quaternionf& value, float maxDelta)
{
    SerializeFloats({&value.x, &value.y, &value.z, &value.w}, maxDelta);
}

// The range is checked here because the WriteValue for view IDs drops the result of WriteViewID.
// On refusal neither reference is advanced, so the packing cannot be continued usefully.
void NetworkStatePacker::SerializeViewID(NetworkViewID& value)
{
    if (!m_Reading && !HasPackedForm(value))
    {
        m_Success = false;
        return;
    }
    SerializeDelta(value, 0.0f);
}

void NetworkStatePacker::SerializeString(std::string& value)
{
    // Shortens the caller's own string. Done before the comparison, so that the reference records
    // the same text that is encoded.
    if (!m_Reading && value.size() > netkit::kMaxStringLength)
        value.resize(netkit::kMaxStringLength);
    if (m_NewReference == nullptr)
    {
        if (m_Reading)
            netkit::DecodeString(value, m_Stream); // a failed decoding leaves it empty
        else
        {
            netkit::EncodeString(value, m_Stream);
            m_Changed = true;
        }
        return;
    }
    // Read in both directions, so that the position passes the old text even when a new one
    // arrives.
    const std::string previous = ReadPreviousString();
    if (m_Reading)
    {
        bool sent = false;
        std::string received;
        value =
            m_Stream.ReadBit(sent) && sent && netkit::DecodeString(received, m_Stream) ? received : previous;
        AppendString(value);
    }
    else if (value == previous)
    {
        m_Stream.WriteBit(false);
        AppendString(previous);
    }
    else
    {
        m_Stream.WriteBit(true);
        netkit::EncodeString(value, m_Stream);
        AppendString(value);
        m_Changed = true;
    }
}

// The bytes go whole, without a change bit, and count as a change each time. When reading, the
// length comes from the caller and not from the stream, so both sides must agree on it.
void NetworkStatePacker::SerializeBytes(uint8_t* data, uint32_t& length)
{
    if (m_Reading)
    {
        if (!m_Stream.ReadBytes(data, length))
        {
            m_Success = false;
            return;
        }
    }
    else
    {
        m_Stream.WriteBytes(data, length);
        m_Changed = true;
    }
    Append(&length, 4);
    Append(data, length);
}

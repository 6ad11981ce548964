/*
 * Stores floats, integers and quaternions as tightly packed bit fields, lowest bits first. Packing
 * sets the item count and bit size, has Resize zero the bytes, and then writes at a running bit
 * position; unpacking walks the same positions and reverses the mapping. WriteBits and ReadBits do
 * the bit work for all three classes. UnpackQuats checks that the bytes cover the items, while
 * UnpackFloats and UnpackInts do not, so data that was loaded rather than packed here needs
 * IsConsistent first.
 */
#include "Runtime/Graphics/Mesh/PackedBitVector.h"

#include "Runtime/Math/Quaternionf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
uint64_t ItemMask(uint32_t bitSize)
{
    // Shifting a 64-bit value by 64 is undefined, so the full width is handled apart. Ten bits
    // give 1023.
    return bitSize >= 64 ? ~uint64_t(0) : (uint64_t(1) << bitSize) - 1;
}

bool HoldsItems(uint32_t numItems, uint32_t bitSize, size_t bytes)
{
    // The product is taken in 64 bits so that a large count cannot wrap. Three 10-bit items need
    // (30 + 7) / 8 = 4 bytes; spare bytes are accepted.
    return bitSize <= 32 && (uint64_t(numItems) * bitSize + 7) / 8 <= bytes;
}

// The zeroing is required even when the array is reused, because WriteBits only ORs bits in.
void Resize(dynamic_array<uint8_t>& data, uint32_t numItems, uint32_t bitSize)
{
    const size_t bytes = size_t((uint64_t(numItems) * bitSize + 7) / 8);
    data.resize_uninitialized(bytes);
    if (bytes != 0)
        std::memset(data.data(), 0, bytes);
}

// Splits the value at byte boundaries. Writing the 10-bit value 0x2AB at bit 6 puts its low two
// bits, 3, at the top of byte 0 and the remaining 0xAA in byte 1. Bits above bitSize are ignored.
void WriteBits(uint8_t* data, uint64_t bitPosition, uint32_t bitSize, uint64_t value)
{
    for (uint32_t written = 0; written < bitSize;)
    {
        const uint64_t byte = bitPosition / 8;
        const uint32_t shift = uint32_t(bitPosition % 8);
        const uint32_t take = std::min(8 - shift, bitSize - written);
        data[byte] |= uint8_t(((value >> written) & ItemMask(take)) << shift);
        written += take;
        bitPosition += take;
    }
}

// Mirrors WriteBits step for step; a change to the bit order in one must be made in the other.
uint64_t ReadBits(const uint8_t* data, uint64_t bitPosition, uint32_t bitSize)
{
    uint64_t value = 0;
    for (uint32_t read = 0; read < bitSize;)
    {
        const uint64_t byte = bitPosition / 8;
        const uint32_t shift = uint32_t(bitPosition % 8);
        const uint32_t take = std::min(8 - shift, bitSize - read);
        value |= uint64_t((data[byte] >> shift) & ItemMask(take)) << read;
        read += take;
        bitPosition += take;
    }
    return value;
}
} // namespace

// Maps the values linearly from their lowest to their highest onto whole numbers of bitSize bits.
// The stride is in bytes: two chunks of three items at stride 32 are read from bytes 0, 4, 8, 32,
// 36 and 40.
void PackedBitVectorFloat::PackFloats(const float* values, uint32_t itemsPerChunk, uint32_t chunkStride,
                                      uint32_t chunkCount, int32_t bitSize, bool adjust)
{
    auto at = [&](uint32_t chunk, uint32_t item)
    {
        float value;
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(values) + size_t(chunk) * chunkStride + item * 4,
                    4);
        return value;
    };
    float low = std::numeric_limits<float>::infinity(), high = -std::numeric_limits<float>::infinity();
    for (uint32_t c = 0; c < chunkCount; ++c)
        for (uint32_t i = 0; i < itemsPerChunk; ++i)
        {
            // With the running value as first argument, a NaN fails the comparison and leaves the
            // range as it was.
            low = std::min(low, at(c, i));
            high = std::max(high, at(c, i));
        }
    m_NumItems = itemsPerChunk * chunkCount;
    m_Start = m_NumItems != 0 ? low : 0.0f;
    m_Range = m_NumItems != 0 ? high - low : 0.0f;
    // An infinite range (an infinite value, or ends too far apart for a float) asks no extra bits.
    if (m_Range > 0 && std::isfinite(m_Range) && adjust)
        bitSize += int32_t(std::ceil(std::log2(m_Range)));
    bitSize = std::clamp(bitSize, 0, 32);
    // When all values are equal, the start alone describes them and no bytes are stored.
    if (m_NumItems == 0 || !(high > low))
        bitSize = 0;
    m_BitSize = uint8_t(bitSize);
    Resize(m_Data, m_NumItems, m_BitSize);
    if (m_BitSize == 0)
        return;
    const uint64_t maximum = ItemMask(m_BitSize);
    uint64_t position = 0;
    for (uint32_t c = 0; c < chunkCount; ++c)
        for (uint32_t i = 0; i < itemsPerChunk; ++i, position += m_BitSize)
        {
            // A NaN value, or an infinite one over an infinite range, stays NaN here: stored as the start.
            const float t = std::clamp((at(c, i) - m_Start) / m_Range, 0.0f, 1.0f);
            // Over a range of 0 to 10 at 8 bits, 4 becomes 0.4 * 255 + 0.5, cut to 102, which
            // unpacks to 4 again. The minimum is needed at large bit sizes: as a float, the 32-bit
            // maximum rounds up to 2^32.
            const uint64_t n = t > 0 ? std::min<uint64_t>(uint64_t(t * float(maximum) + 0.5f), maximum) : 0;
            WriteBits(m_Data.data(), position, m_BitSize, n);
        }
}

void PackedBitVectorFloat::UnpackFloats(float* destination, uint32_t itemsPerChunk, uint32_t chunkStride,
                                        uint32_t firstItem, int32_t chunkCount) const
{
    // A negative count means as many whole chunks as the item count gives: 7 items in chunks of 3
    // make 2, and the seventh is not written.
    const uint32_t chunks =
        chunkCount < 0 ? (itemsPerChunk != 0 ? m_NumItems / itemsPerChunk : 0) : uint32_t(chunkCount);
    // Zero bits would divide by zero; n is then 0 as well, so a finite range yields the start for
    // each item. Doubles are used because a float cannot hold every 32-bit n exactly.
    const double scale = m_BitSize == 0 ? double(m_Range) : double(m_Range) / double(ItemMask(m_BitSize));
    uint64_t position = uint64_t(firstItem) * m_BitSize;
    auto* out = reinterpret_cast<uint8_t*>(destination);
    for (uint32_t c = 0; c < chunks; ++c, out += chunkStride)
        for (uint32_t i = 0; i < itemsPerChunk; ++i, position += m_BitSize)
        {
            const uint64_t n = m_BitSize != 0 ? ReadBits(m_Data.data(), position, m_BitSize) : 0;
            const float value = float(scale * double(n) + double(m_Start));
            std::memcpy(out + i * 4, &value, 4);
        }
}

bool PackedBitVectorFloat::IsConsistent() const
{
    return HoldsItems(m_NumItems, m_BitSize, m_Data.size());
}

// Uses just enough bits for the largest value, so 300 makes every item 9 bits wide. A negative
// value converts to a large unsigned one and takes all 32 bits, which restores it on unpacking to
// int32_t.
template <typename T> void PackedBitVectorInt::PackInts(const T* values, uint32_t count)
{
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, uint32_t(values[i]));
    m_NumItems = count;
    // Zero is handled apart because __builtin_clz is undefined for it.
    m_BitSize = uint8_t(largest == 0 ? 0 : 32 - __builtin_clz(largest));
    Resize(m_Data, m_NumItems, m_BitSize);
    for (uint32_t i = 0; i < count && m_BitSize != 0; ++i)
        WriteBits(m_Data.data(), uint64_t(i) * m_BitSize, m_BitSize, uint32_t(values[i]));
}

// The destination must have room for m_NumItems values. Unpacking to a type narrower than the
// stored values keeps only their low bits.
template <typename T> void PackedBitVectorInt::UnpackInts(T* destination) const
{
    for (uint32_t i = 0; i < m_NumItems; ++i)
        destination[i] =
            m_BitSize != 0 ? T(ReadBits(m_Data.data(), uint64_t(i) * m_BitSize, m_BitSize)) : T(0);
}

bool PackedBitVectorInt::IsConsistent() const
{
    return HoldsItems(m_NumItems, m_BitSize, m_Data.size());
}

// The template bodies are in this source file, so other files can link only to the types
// instantiated here; a new element type needs its own pair of lines.
template void PackedBitVectorInt::PackInts(const uint32_t*, uint32_t);
template void PackedBitVectorInt::PackInts(const uint16_t*, uint32_t);
template void PackedBitVectorInt::PackInts(const int32_t*, uint32_t);
template void PackedBitVectorInt::UnpackInts(uint32_t*) const;
template void PackedBitVectorInt::UnpackInts(uint16_t*) const;
template void PackedBitVectorInt::UnpackInts(int32_t*) const;

namespace
{
// The 9-bit component is the one after the largest, the others take 10.
uint32_t QuatComponentBits(uint32_t component, uint32_t largest)
{
    // With the 3-bit code in front, 3 + 9 + 10 + 10 makes exactly 32 bits per quaternion.
    return component == (largest + 1) % 4 ? 9 : 10;
}

// A NaN component is never the largest (it is packed as the bottom of its range).
float QuatMagnitude(float value)
{
    return std::isnan(value) ? -1.0f : std::fabs(value);
}
} // namespace

// Drops the component of largest magnitude and stores its index, its sign and the other three. The
// length is not stored, so the input must be of unit length to come back unchanged apart from
// rounding.
void PackedBitVectorQuat::PackQuats(const Quaternionf* values, uint32_t count)
{
    m_NumItems = count;
    Resize(m_Data, count, 32);
    uint64_t position = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Quaternionf& q = values[i];
        uint32_t largest = QuatMagnitude(q[1]) > QuatMagnitude(q[0]) ? 1 : 0;
        for (uint32_t c : {2u, 3u})
            if (QuatMagnitude(q[c]) > QuatMagnitude(q[largest]))
                largest = c;
        // A negative component 2 as the largest gives code 6: the index in the low two bits, the
        // sign in the third.
        WriteBits(m_Data.data(), position, 3, largest + (q[largest] < 0 ? 4 : 0));
        position += 3;
        for (uint32_t c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            const uint32_t bits = QuatComponentBits(c, largest);
            const float t = std::clamp((q[c] + 1.0f) / 2.0f, 0.0f, 1.0f); // NaN stays NaN, stored as 0
            // The fraction is cut off, not rounded: a 10-bit component of 0 becomes 511 and
            // unpacks to about -0.001.
            const uint64_t n = t > 0 ? uint64_t(t * float(ItemMask(bits))) : 0;
            WriteBits(m_Data.data(), position, bits, n);
            position += bits;
        }
    }
}

// Recovers the dropped component as the square root of 1 minus the others' squares, with the
// stored sign. On inconsistent data it returns false before writing anything.
bool PackedBitVectorQuat::UnpackQuats(Quaternionf* destination) const
{
    if (!IsConsistent())
        return false;
    uint64_t position = 0;
    for (uint32_t i = 0; i < m_NumItems; ++i)
    {
        const uint32_t code = uint32_t(ReadBits(m_Data.data(), position, 3));
        position += 3;
        const uint32_t largest = code % 4;
        Quaternionf q;
        double sum = 0;
        for (uint32_t c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            const uint32_t bits = QuatComponentBits(c, largest);
            const double n = double(ReadBits(m_Data.data(), position, bits));
            position += bits;
            q[c] = float(n / (double(ItemMask(bits)) / 2.0) - 1.0);
            sum += double(q[c]) * double(q[c]);
        }
        // Damaged bits can make the others longer than a unit: the largest is then 0.
        const float rest = float(std::sqrt(std::max(0.0, 1.0 - sum)));
        q[largest] = (code & 4) ? -rest : rest;
        destination[i] = q;
    }
    return true;
}

bool PackedBitVectorQuat::IsConsistent() const
{
    // The size is fixed at 32 bits an item, so three quaternions need 12 bytes.
    return HoldsItems(m_NumItems, 32, m_Data.size());
}

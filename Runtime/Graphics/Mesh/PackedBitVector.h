#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/TransferFlags.h"

#include <cstdint>

struct Quaternionf;

// Quantised arrays: items stored back to back in exactly bitSize bits each,
// least significant bit first (bit p in byte p / 8 at bit p % 8). Positions
// and masks are computed in 64 bits, so 32-bit items and large arrays pack
// and unpack without overflow. IsConsistent tells whether a stored vector's
// bytes hold all its items; unpacking one that is not is the caller's fault.

// Floats as start + range x n / (2^bitSize - 1); bit size 0: every item is start.
struct PackedBitVectorFloat
{
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemVertexData);

    // Packs chunkCount chunks of itemsPerChunk floats, chunk i chunkStride
    // bytes after chunk i - 1; adjust widens the bit size by the range's log2.
    void PackFloats(const float* values, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t chunkCount,
                    int32_t bitSize, bool adjust);
    // Writes chunkCount chunks (-1: item count / itemsPerChunk) of
    // itemsPerChunk floats chunkStride bytes apart, from item firstItem on.
    void UnpackFloats(float* destination, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t firstItem,
                      int32_t chunkCount) const;
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize", kAlignBytesFlag);
        transfer.Align();
    }
};

struct PackedBitVectorInt
{
    uint32_t m_NumItems = 0;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemVertexData);

    template <typename T> void PackInts(const T* values, uint32_t count);
    template <typename T> void UnpackInts(T* destination) const;
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize", kAlignBytesFlag);
        transfer.Align();
    }
};

// Unit quaternions in 32 bits each: a 3-bit code naming the largest
// component (plus 4 when it is negative), then the other three in order, the
// one after the largest in 9 bits and the others in 10, each mapped from
// [-1, 1]. The largest is rebuilt from the unit length.
struct PackedBitVectorQuat
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemAnimation);

    void PackQuats(const Quaternionf* values, uint32_t count);
    // Writes m_NumItems quaternions; false, nothing written, when the bytes
    // do not hold them all.
    bool UnpackQuats(Quaternionf* destination) const;
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }
};

#pragma once

#include "Runtime/Serialize/OffsetPtr.h"
#include "Runtime/Transfer/SerializeTraits.h"

// The blob-size pass: the bytes a structure occupies in an offset-pointer
// blob, not counting what its pointers lead to. Values are naturally
// aligned, offset pointers take 4 or 8 bytes, and every structure starts
// and ends on a multiple of its own alignment, so that with 8-byte offsets a
// structure in the blob has the layout it has in memory (arrays of small
// records keep their stride).
class BlobSize
{
public:
    explicit BlobSize(bool use64BitOffsets) : m_PointerSize(use64BitOffsets ? 8 : 4) {}

    template <typename T> static uint64_t Of(T& structure, bool use64BitOffsets)
    {
        BlobSize pass(use64BitOffsets);
        pass.Transfer(structure, "Base");
        return pass.m_Size;
    }

    template <typename T> void Transfer(T& value, const char*)
    {
        if constexpr (SerializePrimitive<T>)
            Add(sizeof(T), sizeof(T));
        else
        {
            AlignTo(alignof(T));
            value.Transfer(*this);
            AlignTo(alignof(T));
        }
    }
    template <typename T> void TransferOffsetPtr(OffsetPtr<T>&, const char*)
    {
        Add(m_PointerSize, m_PointerSize);
    }
    template <typename T> void TransferBlobArray(uint32_t& count, OffsetPtr<T>& data, const char* name)
    {
        Transfer(count, name);
        TransferOffsetPtr(data, name);
    }
    template <typename T> void TransferArrayData(uint32_t, OffsetPtr<T>& data, const char* name)
    {
        TransferOffsetPtr(data, name);
    }

private:
    void AlignTo(uint64_t alignment) { m_Size = (m_Size + alignment - 1) & ~(alignment - 1); }
    void Add(uint64_t size, uint64_t alignment)
    {
        AlignTo(alignment);
        m_Size += size;
    }

    uint64_t m_Size = 0;
    uint64_t m_PointerSize;
};

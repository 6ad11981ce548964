#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/BlobSize.h"
#include "Runtime/Transfer/TransferFlags.h"

#include <algorithm>
#include <cstring>

// Writes a tree of in-memory structures into one relocatable byte block in
// which every pointer is an offset from the pointer field to its target.
// Each structure's fields are written into its own context; the data an
// offset pointer leads to is appended at the end of the blob and the
// pointer's offset is final when written. Structures are aligned and padded
// to their own alignment (see BlobSize), targets to at least 8 bytes; the
// caller copies the blob into 16-byte aligned memory. Offsets are 8 bytes for the
// running platform and the 64-bit targets, else 4; under kSwapEndianess
// every value and offset is byte-reversed.
class BlobWriter
{
public:
    // Where an offset pointer and its target landed; 0xFFFFF in all three for a null pointer.
    struct OffsetLocation
    {
        uint64_t field;
        uint64_t target;
        uint64_t blobLength;
    };

    BlobWriter(dynamic_array<uint8_t>& output, uint32_t options = 0,
               int32_t targetPlatform = kRunningPlatform);

    bool Uses64BitOffsets() const { return m_Use64BitOffsets; }

    // Opens a context of size bytes at the blob end, rounded up to alignment (a power of two).
    void Push(uint64_t size, const void* structure, uint64_t alignment);
    void Pop();
    // Stores the offset to where the next target will start; the caller transfers that target next.
    void WriteOffsetPointer(bool hasTarget, OffsetLocation* location, uint64_t targetAlignment);

    template <typename T> void Transfer(T& value, const char* name);
    template <typename T> void TransferOffsetPtr(OffsetPtr<T>& pointer, const char* name);
    // An element count followed by an offset pointer to the elements.
    template <typename T> void TransferBlobArray(uint32_t& count, OffsetPtr<T>& data, const char* name);
    // An offset pointer to count elements whose count is stored elsewhere.
    template <typename T> void TransferArrayData(uint32_t count, OffsetPtr<T>& data, const char* name);

private:
    struct Context
    {
        uint64_t start;
        uint64_t offset;
        const void* structure;
        uint64_t size;
    };

    static constexpr uint64_t kRootAlignment = 16;
    static constexpr uint64_t kTargetStructureAlignment = 8;
    template <typename T> static constexpr uint64_t TargetAlignment()
    {
        return SerializePrimitive<T> ? std::max<uint64_t>(alignof(T), 4)
                                     : std::max<uint64_t>(alignof(T), kTargetStructureAlignment);
    }

    template <typename T> void WriteValue(T value);
    void AlignOffset(uint64_t alignment);
    uint64_t PushAlignment() const { return m_Contexts.empty() ? kRootAlignment : m_PendingAlignment; }
    template <typename T> static uint64_t ElementSize(T& element, bool use64BitOffsets)
    {
        if constexpr (SerializePrimitive<T>)
            return sizeof(T);
        else
            return BlobSize::Of(element, use64BitOffsets);
    }

    uint32_t m_Options;
    dynamic_array<uint8_t>& m_Output;
    int32_t m_TargetPlatform;
    bool m_PushNeeded = true;
    bool m_Use64BitOffsets;
    bool m_Swap;
    uint64_t m_PendingAlignment = kTargetStructureAlignment;
    dynamic_array<Context> m_Contexts;
};

template <typename T> void BlobWriter::WriteValue(T value)
{
    bool pushed = m_PushNeeded;
    if (pushed)
        Push(sizeof(T), &value, std::max<uint64_t>(sizeof(T), PushAlignment()));
    AlignOffset(sizeof(T));
    Context& context = m_Contexts.back();
    uint64_t position = context.start + context.offset;
    if (position + sizeof(T) > m_Output.size())
        m_Output.resize(position + sizeof(T), 0);
    if (m_Swap)
        value = ByteSwapped(value);
    std::memcpy(m_Output.data() + position, &value, sizeof(T));
    context.offset += sizeof(T);
    if (pushed)
        Pop();
}

template <typename T> void BlobWriter::Transfer(T& value, const char*)
{
    if constexpr (SerializePrimitive<T>)
        WriteValue(value);
    else if (m_PushNeeded)
    {
        Push(BlobSize::Of(value, m_Use64BitOffsets), &value, PushAlignment());
        value.Transfer(*this);
        Pop();
    }
    else
    {
        // A structure inside another starts and ends on its own alignment, as BlobSize counts it.
        AlignOffset(alignof(T));
        value.Transfer(*this);
        AlignOffset(alignof(T));
    }
}

template <typename T> void BlobWriter::TransferOffsetPtr(OffsetPtr<T>& pointer, const char*)
{
    AlignOffset(m_Use64BitOffsets ? 8 : 4);
    WriteOffsetPointer(!pointer.IsNull(), nullptr, TargetAlignment<T>());
    if (!pointer.IsNull())
        Transfer(*pointer, "data");
}

template <typename T>
void BlobWriter::TransferBlobArray(uint32_t& count, OffsetPtr<T>& data, const char* name)
{
    Transfer(count, name);
    TransferArrayData(count, data, name);
}

template <typename T> void BlobWriter::TransferArrayData(uint32_t count, OffsetPtr<T>& data, const char*)
{
    AlignOffset(m_Use64BitOffsets ? 8 : 4);
    bool hasTarget = count > 0 && !data.IsNull();
    uint64_t alignment = TargetAlignment<T>();
    WriteOffsetPointer(hasTarget, nullptr, alignment);
    if (!hasTarget)
        return;
    uint64_t stride = ElementSize(data[0], m_Use64BitOffsets);
    Push(stride * count, data.Get(), alignment);
    for (uint32_t i = 0; i < count; ++i)
    {
        m_Contexts.back().offset = stride * i;
        if constexpr (SerializePrimitive<T>)
            WriteValue(data[i]);
        else
            data[i].Transfer(*this);
    }
    Pop();
}

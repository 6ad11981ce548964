#pragma once

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Transfer/CachedReader.h"
#include "Runtime/Transfer/SerializeTraits.h"
#include "Runtime/Transfer/TransferFlags.h"

#include <utility>

// The fast read passes: the mirror of BinaryStreamWriter. The swapped pass
// reads data of the other byte order and reverses every 2-, 4- and 8-byte
// primitive. Counts are checked against the bytes that remain before any
// container grows; an impossible count marks the stream corrupted, leaves
// the container empty and the rest of the read yields zeros. Arrays of
// numbers and of plain records (SerializePlainRecord) are copied in one
// block; the swapped pass reads plain records field by field.
template <typename Derived, bool kSwap> class BinaryStreamReaderBase
{
public:
    explicit BinaryStreamReaderBase(uint32_t options = 0, int32_t label = kMemDefault,
                                    void* userData = nullptr)
        : m_Options(options), m_UserData(userData), m_Label(label)
    {
    }

    CachedReader& GetCachedReader() { return m_Cache; }
    uint32_t GetOptions() const { return m_Options; }
    void* GetUserData() const { return m_UserData; }
    int32_t GetMemoryLabel() const { return m_Label; }

    void SetVersion(int16_t) {}
    void Align() { m_Cache.Align(); }

    template <typename T> void Transfer(T& value, const char* name, uint32_t metaFlags = 0);

    // Copies n raw bytes at the cursor.
    void ReadDirect(void* destination, uint64_t size) { m_Cache.ReadBytes(destination, size); }

    void TransferTypeless(uint32_t* byteCount, const char*, uint32_t = 0)
    {
        ReadPrimitive(*byteCount);
        if (*byteCount > m_Cache.GetRemainingBytes())
        {
            m_Cache.MarkCorrupted();
            *byteCount = 0;
        }
    }
    // Without a destination the bytes are skipped.
    void TransferTypelessData(uint32_t byteCount, void* data)
    {
        if (data != nullptr)
            m_Cache.ReadBytes(data, byteCount);
        else
            m_Cache.Skip(byteCount);
        m_Cache.Align();
    }

private:
    template <typename T> void ReadPrimitive(T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte;
            m_Cache.ReadValue(byte);
            value = byte != 0;
        }
        else
        {
            m_Cache.ReadValue(value);
            if constexpr (kSwap)
                value = ByteSwapped(value);
        }
    }

    // The stored element count, or -1 when it cannot be right.
    int32_t ReadCount(uint64_t minimumElementSize)
    {
        int32_t count;
        ReadPrimitive(count);
        if (count < 0 || static_cast<uint64_t>(count) * minimumElementSize > m_Cache.GetRemainingBytes())
        {
            m_Cache.MarkCorrupted();
            return -1;
        }
        return count;
    }

    uint32_t m_Options;
    void* m_UserData;
    int32_t m_Label;
    CachedReader m_Cache;
};

class BinaryStreamReader : public BinaryStreamReaderBase<BinaryStreamReader, false>
{
public:
    using BinaryStreamReaderBase::BinaryStreamReaderBase;
};

class SwappedBinaryStreamReader : public BinaryStreamReaderBase<SwappedBinaryStreamReader, true>
{
public:
    using BinaryStreamReaderBase::BinaryStreamReaderBase;
};

template <typename Derived, bool kSwap>
template <typename T>
void BinaryStreamReaderBase<Derived, kSwap>::Transfer(T& value, const char*, uint32_t metaFlags)
{
    if constexpr (SerializePrimitive<T>)
        ReadPrimitive(value);
    else if constexpr (SerializeString<T>)
    {
        int32_t count = ReadCount(1);
        value.resize(count < 0 ? 0 : count);
        m_Cache.ReadBytes(value.data(), value.size());
        m_Cache.Align();
    }
    else if constexpr (SerializeMap<T>)
    {
        using Key = typename T::key_type;
        using Mapped = typename T::mapped_type;
        int32_t count = ReadCount(MinimumStreamSize<Key>() + MinimumStreamSize<Mapped>());
        value.clear();
        for (int32_t i = 0; i < count && !m_Cache.IsOutOfBounds(); ++i)
        {
            Key key{};
            Mapped mapped{};
            Transfer(key, CommonString::kFirst);
            Transfer(mapped, CommonString::kSecond);
            value.emplace(std::move(key), std::move(mapped));
        }
    }
    else if constexpr (SerializeArray<T>)
    {
        using Element = typename T::value_type;
        int32_t count = ReadCount(MinimumStreamSize<Element>());
        SetContainerLabelIfEmpty(value, m_Label);
        size_t size = count < 0 ? 0 : static_cast<size_t>(count);
        // Block-copied elements are overwritten whole (or zeroed when the data runs out).
        constexpr bool kBlock = SerializeBlockCopyable<Element> || (SerializePlainRecord<Element> && !kSwap);
        if constexpr (kBlock && requires { value.resize_uninitialized(size); })
            value.resize_uninitialized(size);
        else
            value.resize(size);
        if constexpr (kBlock)
        {
            m_Cache.ReadBytes(value.data(), value.size() * sizeof(Element));
            if constexpr (kSwap)
                for (auto& element : value)
                    element = ByteSwapped(element);
        }
        else
            for (auto& element : value)
                Transfer(element, "data");
    }
    else
        value.Transfer(static_cast<Derived&>(*this));
    if (metaFlags & kAlignBytesFlag)
        m_Cache.Align();
}

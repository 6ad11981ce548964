#pragma once

#include "Runtime/Transfer/CachedWriter.h"
#include "Runtime/Transfer/SerializeTraits.h"
#include "Runtime/Transfer/TransferFlags.h"

// The write pass: fields go to the cached writer in platform (little-endian)
// order; arrays and strings are an i32 count and their elements, strings and
// raw byte blocks are aligned after their bytes, and so is a field marked
// kAlignBytesFlag, as its type tree says.
// The caller starts the writer on a sink, runs the transfer and ends it.
class BinaryStreamWriter
{
public:
    explicit BinaryStreamWriter(uint32_t options = 0, int32_t targetPlatform = kRunningPlatform,
                                void* userData = nullptr)
        : m_Options(options), m_UserData(userData), m_TargetPlatform(targetPlatform)
    {
    }

    CachedWriter& GetCachedWriter() { return m_Cache; }
    uint32_t GetOptions() const { return m_Options; }
    void* GetUserData() const { return m_UserData; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }

    void SetVersion(int16_t) {}
    void Align() { m_Cache.Align(); }

    template <typename T> void Transfer(T& value, const char* name, uint32_t metaFlags = 0);

    void TransferTypeless(uint32_t* byteCount, const char*, uint32_t = 0) { m_Cache.WriteValue(*byteCount); }
    void TransferTypelessData(uint32_t byteCount, const void* data)
    {
        m_Cache.WriteBytes(data, byteCount);
        m_Cache.Align();
    }

private:
    template <typename T> void WriteCount(const T& container)
    {
        m_Cache.WriteValue(static_cast<int32_t>(container.size()));
    }

    uint32_t m_Options;
    void* m_UserData;
    CachedWriter m_Cache;
    int32_t m_TargetPlatform;
};

template <typename T> void BinaryStreamWriter::Transfer(T& value, const char*, uint32_t metaFlags)
{
    if constexpr (SerializePrimitive<T>)
        m_Cache.WriteValue(value);
    else if constexpr (SerializeString<T>)
    {
        WriteCount(value);
        m_Cache.WriteBytes(value.data(), value.size());
        m_Cache.Align();
    }
    else if constexpr (SerializeMap<T>)
    {
        WriteCount(value);
        for (auto& pair : value)
        {
            auto first = pair.first;
            Transfer(first, CommonString::kFirst);
            Transfer(pair.second, CommonString::kSecond);
        }
    }
    else if constexpr (SerializeArray<T>)
    {
        WriteCount(value);
        using Element = typename T::value_type;
        if constexpr (SerializeBlockCopyable<Element>)
            m_Cache.WriteBytes(value.data(), value.size() * sizeof(Element));
        else
            for (auto& element : value)
                Transfer(element, "data");
    }
    else
        value.Transfer(*this);
    if (metaFlags & kAlignBytesFlag)
        m_Cache.Align();
}

#pragma once

#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/TempVector.h"

#include <cstdint>

// The stream form of a TempVector: a 32-bit count, then the elements (one
// block for plain numbers). Reads check the stored count against the bytes
// left before anything grows: an impossible count (negative as stored,
// above 2^31-1, or more elements than the data can hold) marks the stream
// corrupted and answers false with the vector unchanged.

// The fewest stream bytes one element takes.
template <typename T> constexpr uint64_t MinimumElementStreamBytes()
{
    if constexpr (requires { T::kMinimumStreamBytes; })
        return T::kMinimumStreamBytes;
    else if constexpr (SerializePrimitive<T>)
        return sizeof(T);
    else if constexpr (SerializeString<T> || SerializeArray<T>)
        return 4;
    else
        return 1;
}

// Whether count elements of at least minimumElementBytes each fit the bytes
// left; elements that may store nothing are held to 65,535. Marks the stream
// corrupted when they cannot.
inline bool CheckElementCount(CachedReader& cache, uint64_t count, uint64_t minimumElementBytes)
{
    const bool possible =
        count <= TempVector<uint8_t>::kMaxSize &&
        (minimumElementBytes == 0 ? count <= 0xFFFF
                                  : count * minimumElementBytes <= cache.GetRemainingBytes());
    if (!possible)
        cache.MarkCorrupted();
    return possible;
}

// Reads a stored element count; false (stream marked corrupted) when it cannot be right.
template <typename Reader>
bool ReadElementCount(Reader& reader, uint64_t minimumElementBytes, uint32_t& count)
{
    reader.Transfer(count, "size");
    CachedReader& cache = reader.GetCachedReader();
    return !cache.IsOutOfBounds() && CheckElementCount(cache, count, minimumElementBytes);
}

template <typename T> void TransferWrite(TempVector<T>& vector, BinaryStreamWriter& writer)
{
    writer.Transfer(vector, "Array");
}

// The stream and byte-swapped reads; the vector has exactly the stored count afterwards.
template <typename T, typename Derived, bool kSwap>
bool TransferRead(TempVector<T>& vector, BinaryStreamReaderBase<Derived, kSwap>& reader)
{
    uint32_t count;
    if (!ReadElementCount(reader, MinimumElementStreamBytes<T>(), count))
        return false;
    vector.ResizeExact(count);
    CachedReader& cache = reader.GetCachedReader();
    if constexpr (SerializeBlockCopyable<T>)
    {
        if (count != 0)
            reader.ReadDirect(vector.data(), uint64_t(count) * sizeof(T));
        if constexpr (kSwap)
            for (T& element : vector)
                element = ByteSwapped(element);
    }
    else
        for (uint32_t i = 0; i < count && !cache.IsOutOfBounds(); ++i)
            reader.Transfer(vector[i], "data");
    return !cache.IsOutOfBounds();
}

#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TypeTree.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

// Writes and reads plain serializable values through the memory streams.
template <typename T> dynamic_array<uint8_t> WriteToBytes(T& value, uint32_t options = 0)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer(options);
    writer.GetCachedWriter().Start(&sink);
    value.Transfer(writer);
    writer.GetCachedWriter().End();
    return bytes;
}

// Reads with the given fast pass; answers the end position, and whether the stream stayed in bounds.
template <typename Reader, typename T>
bool ReadFromBytes(T& value, const dynamic_array<uint8_t>& bytes, uint64_t* endPosition = nullptr)
{
    MemoryCacheReader source(bytes);
    Reader reader;
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    value.Transfer(reader);
    bool inBounds = !reader.GetCachedReader().IsOutOfBounds();
    uint64_t end = reader.GetCachedReader().End();
    if (endPosition != nullptr)
        *endPosition = end;
    return inBounds;
}

template <typename T>
bool ReadTolerantFromBytes(T& value, const char* typeName, const TypeTree& storedTree,
                           const dynamic_array<uint8_t>& bytes, uint32_t options = 0)
{
    MemoryCacheReader source(bytes);
    TolerantBinaryReader reader;
    reader.Init(storedTree.Root(), 0, static_cast<int64_t>(bytes.size()), options, kMemTempAlloc)
        .Start(&source, 0, bytes.size());
    ReadTolerant(value, typeName, reader);
    bool inBounds = !reader.GetCachedReader().IsOutOfBounds();
    reader.GetCachedReader().End();
    return inBounds;
}

inline dynamic_array<uint8_t> Bytes(std::initializer_list<uint8_t> values)
{
    return dynamic_array<uint8_t>(values, kMemTempAlloc);
}

// The bytes another platform's writer would produce from a stream that a
// type tree describes, reversed in place as the file writer does for a
// big-endian file. Answers the position after the node (past the end when
// the bytes run out).
inline uint64_t ReverseByTree(TypeTreeIterator it, dynamic_array<uint8_t>& bytes, uint64_t position)
{
    return ReverseStoredBytes(it, bytes.data(), bytes.size(), position);
}

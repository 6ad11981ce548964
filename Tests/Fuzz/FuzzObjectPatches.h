#pragma once

// What the level fuzz targets share: objects written once with the engine's
// writer, read back before each input, and the input's patches over those
// bytes. An input is a sequence of patches: u8 object (taken modulo the
// object count), u16 little-endian offset (modulo the object's size), u8
// count n, then n bytes written over the object's bytes from the offset on
// (cut at the end); a count of 0 cuts the object's bytes at the offset.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

struct FuzzLevelObject
{
    Object* object;
    std::vector<uint8_t> written;
};

inline std::vector<uint8_t> WriteObjectBytes(Object& object)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer(0);
    writer.GetCachedWriter().Start(&sink);
    object.VirtualTransferWrite(writer);
    writer.GetCachedWriter().End();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline void ReadObjectBytes(Object& object, const std::vector<uint8_t>& data)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data.begin(), data.end());
    MemoryCacheReader source(bytes);
    BinaryStreamReader reader(0);
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    object.VirtualTransferRead(reader);
    reader.GetCachedReader().End();
}

// The written bytes with the input's patches applied, per object.
inline std::vector<std::vector<uint8_t>> PatchObjectBytes(const std::vector<FuzzLevelObject>& level,
                                                          const uint8_t* data, size_t size)
{
    std::vector<std::vector<uint8_t>> bytes;
    for (const FuzzLevelObject& entry : level)
        bytes.push_back(entry.written);
    size_t at = 0;
    while (at + 4 <= size)
    {
        std::vector<uint8_t>& target = bytes[data[at] % bytes.size()];
        const size_t offset = target.empty() ? 0 : (data[at + 1] | (data[at + 2] << 8)) % target.size();
        const size_t count = data[at + 3];
        at += 4;
        if (count == 0)
        {
            target.resize(offset);
            continue;
        }
        const size_t given = std::min(count, size - at);
        const size_t written = std::min(given, target.size() - offset);
        // An object with no stored fields has no bytes (and no buffer) to write over.
        if (written > 0)
            std::memcpy(target.data() + offset, data + at, written);
        at += given;
    }
    return bytes;
}

// Every object read back from its written bytes, then from the patched
// ones; then, as the loader does, every object checked and then awakened.
inline void LoadPatchedLevel(const std::vector<FuzzLevelObject>& level, const uint8_t* data, size_t size)
{
    for (const FuzzLevelObject& entry : level)
        ReadObjectBytes(*entry.object, entry.written);
    const std::vector<std::vector<uint8_t>> patched = PatchObjectBytes(level, data, size);
    for (size_t i = 0; i < level.size(); ++i)
        ReadObjectBytes(*level[i].object, patched[i]);
    for (const FuzzLevelObject& entry : level)
        entry.object->CheckConsistency();
    for (const FuzzLevelObject& entry : level)
        entry.object->AfterLoad(0);
}

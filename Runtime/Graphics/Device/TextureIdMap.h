#pragma once

#include "Runtime/Graphics/Device/TextureID.h"

#include <sparsehash/dense_hash_map>

#include <cstddef>
#include <cstdint>

// The ID's bucket hash: the well-known 32-bit integer mix of six shift, add
// and xor steps; the map masks it by its power-of-two bucket count.
struct TextureIDHash
{
    size_t operator()(int32_t id) const
    {
        uint32_t a = uint32_t(id);
        a = (a + 0x7ed55d16u) + (a << 12);
        a = (a ^ 0xc761c23cu) ^ (a >> 19);
        a = (a + 0x165667b1u) + (a << 5);
        a = (a + 0xd3a2646cu) ^ (a << 9);
        a = (a + 0xfd7046c5u) + (a << 3);
        a = (a ^ 0xb55a4f09u) ^ (a >> 16);
        return a;
    }
};

// The one process-wide table from a texture ID to the back end's own record
// of that texture (a pointer the map does not own). Open addressing with
// quadratic probing over a power-of-two bucket array that grows past half
// full and shrinks after erasures; IDs -1 and -2 are the map's markers and
// are never stored. Used only by the thread that drives the back end; no lock.
class TextureIdMap
{
public:
    static constexpr int32_t kEmptyKey = -1;
    static constexpr int32_t kDeletedKey = -2;

    TextureIdMap();
    TextureIdMap(const TextureIdMap&) = delete;
    TextureIdMap& operator=(const TextureIdMap&) = delete;

    // The record of id, or null when none is registered.
    void* Find(TextureID id) const
    {
        if (IsMarker(id.m_ID))
            return nullptr;
        const auto it = m_Map.find(id.m_ID);
        return it == m_Map.end() ? nullptr : it->second;
    }
    // Inserts, or replaces the record of an ID already present. A marker ID
    // or a null record is refused: false, logged once per call.
    bool Set(TextureID id, void* record);
    // Removes the entry; nothing when id is absent.
    void Erase(TextureID id);
    size_t Size() const { return m_Map.size(); }
    size_t BucketCount() const { return m_Map.bucket_count(); }

private:
    static bool IsMarker(int32_t id) { return id == kEmptyKey || id == kDeletedKey; }

    google::dense_hash_map<int32_t, void*, TextureIDHash> m_Map;
};

// Made by device initialisation; it then lives for the rest of the process
// (a second call keeps the first). Get answers null before.
void CreateTextureIdMap();
TextureIdMap* GetTextureIdMap();

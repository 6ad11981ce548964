#pragma once

#include <cstddef>
#include <cstdint>

// Value types shared by the lighting kit's data, solver and update manager.
// Nothing here includes engine code: the engine hands its 128-bit hashes
// over as GeoGuid (the same sixteen bytes, first word first).
namespace lkit
{
struct GeoGuid
{
    uint64_t m_A = 0;
    uint64_t m_B = 0;

    friend bool operator==(const GeoGuid& a, const GeoGuid& b) { return a.m_A == b.m_A && a.m_B == b.m_B; }
    friend bool operator!=(const GeoGuid& a, const GeoGuid& b) { return !(a == b); }
    friend bool operator<(const GeoGuid& a, const GeoGuid& b)
    {
        return a.m_A != b.m_A ? a.m_A < b.m_A : a.m_B < b.m_B;
    }
    static GeoGuid AllOnes() { return GeoGuid{~0ull, ~0ull}; }
};
static_assert(sizeof(GeoGuid) == 16, "a GUID is sixteen bytes in files and records");

struct alignas(16) Float4
{
    float x = 0, y = 0, z = 0, w = 0;
};
static_assert(sizeof(Float4) == 16, "positions are stored as four floats");

// The solver's processor variant; files record it in their first block.
constexpr uint16_t kVariantNeo = 5;
} // namespace lkit

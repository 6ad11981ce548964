/*
 * Hashes a byte range by running its words, tail and length through MixWord, all on one 32-bit
 * state.
 */
#include "Runtime/Core/Utilities/MurmurHash2.h"

#include <cstring>

namespace
{
constexpr uint32_t kMultiplier = 0x5BD1E995;
constexpr int kShift = 24;

inline void MixWord(uint32_t& h, uint32_t k)
{
    k *= kMultiplier;
    k ^= k >> kShift;
    k *= kMultiplier;
    h *= kMultiplier;
    h ^= k;
}
} // namespace

uint32_t MurmurHash2(const void* data, size_t length, uint32_t seed)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t h = seed;
    size_t words = length / 4;
    for (size_t i = 0; i < words; ++i, p += 4)
        MixWord(h, uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);

    uint32_t tail = 0;
    // For length 7, p stands at byte 4 and the cases fall through to gather bytes 6, 5 and 4.
    switch (length & 3)
    {
    case 3:
        tail ^= uint32_t(p[2]) << 16;
        [[fallthrough]];
    case 2:
        tail ^= uint32_t(p[1]) << 8;
        [[fallthrough]];
    case 1:
        tail ^= uint32_t(p[0]);
    }
    // Runs even when the tail is 0, since MixWord still multiplies h; skipping it would change the
    // hashes.
    MixWord(h, tail);
    MixWord(h, static_cast<uint32_t>(length));

    h ^= h >> 13;
    h *= kMultiplier;
    h ^= h >> 15;
    return h;
}

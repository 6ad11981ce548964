/*
 * Xors and multiplies byte by byte, then spreads the result with five shift steps, all modulo
 * 2^32.
 */
#include "Runtime/Core/Utilities/StringHash.h"

namespace
{
constexpr uint32_t kOffsetBasis = 2166136261u;
constexpr uint32_t kPrime = 16777619u;
} // namespace

uint32_t HashCString(const char* text)
{
    uint32_t h = kOffsetBasis;
    for (const signed char* p = reinterpret_cast<const signed char*>(text); *p != 0; ++p)
    {
        // Byte 0xE9 enters as 0xFFFFFFE9, so it flips the upper 24 bits too.
        h ^= static_cast<uint32_t>(static_cast<int32_t>(*p));
        h *= kPrime;
    }
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}

#pragma once

#include <cstddef>
#include <cstdint>

// Checks on blocks the allocator tests hand out: alignment, and a byte
// pattern written into a block and found again after a move.
namespace BlockPatterns
{
inline bool Aligned(const void* p, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

inline void Fill(void* p, size_t size, unsigned char seed)
{
    for (size_t i = 0; i < size; ++i)
        static_cast<unsigned char*>(p)[i] = static_cast<unsigned char>(seed + i);
}

inline bool Holds(const void* p, size_t size, unsigned char seed)
{
    for (size_t i = 0; i < size; ++i)
        if (static_cast<const unsigned char*>(p)[i] != static_cast<unsigned char>(seed + i))
            return false;
    return true;
}
} // namespace BlockPatterns

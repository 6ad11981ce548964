#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace calvex
{
// System.Guid: sixteen bytes in the class library's order (a 32-bit, two
// 16-bit fields little-endian, then eight bytes).
struct Guid
{
    std::array<uint8_t, 16> bytes{};

    // A version-4 identifier from the system's random source.
    static Guid NewGuid();
    // The "D" text: 32 lower-case hex digits in groups 8-4-4-4-12.
    std::string ToString() const;
};
static_assert(sizeof(Guid) == 16);
} // namespace calvex

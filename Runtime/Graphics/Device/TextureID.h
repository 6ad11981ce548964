#pragma once

#include <cstdint>

// A device texture named by a 32-bit number: 0 is no texture, handed-out
// identifiers start at 1. The texture ID map takes -1 and -2 for its own use.
struct TextureID
{
    int32_t m_ID = 0;

    constexpr TextureID() = default;
    constexpr explicit TextureID(int32_t id) : m_ID(id) {}
    constexpr bool IsValid() const { return m_ID != 0; }
    friend constexpr bool operator==(TextureID, TextureID) = default;
};

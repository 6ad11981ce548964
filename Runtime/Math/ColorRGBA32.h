#pragma once

#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Transfer/TransferFlags.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class SwappedBinaryStreamReader;
class TolerantBinaryReader;

// A colour of four bytes r, g, b, a. Serialized as "ColorRGBA", version 2,
// with one "unsigned int" member "rgba" (meta flag 1) holding the four bytes
// in memory order; the bytes keep their stored order in files of either byte
// order.
struct ColorRGBA32
{
    static constexpr uint32_t kWordFlags = 0x1;

    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA)
    {
    }
    friend bool operator==(const ColorRGBA32&, const ColorRGBA32&) = default;

    // Each channel clamped to [0, 1], times 255, rounded half up; NaN gives 0.
    static ColorRGBA32 FromFloatColor(const ColorRGBAf& color);

    uint32_t GetBits() const
    {
        uint32_t bits;
        std::memcpy(&bits, this, sizeof(bits));
        return bits;
    }
    void SetBits(uint32_t bits) { std::memcpy(this, &bits, sizeof(bits)); }

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t bits = GetBits();
        transfer.Transfer(bits, "rgba", kWordFlags);
        // The byte-swapping reads reverse the word; reversing it back keeps
        // the four colour bytes as they were stored.
        bool swapped = std::is_same_v<TransferFunction, SwappedBinaryStreamReader>;
        if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
            swapped = (transfer.GetOptions() & kSwapEndianess) != 0;
        if (swapped)
            bits = __builtin_bswap32(bits);
        SetBits(bits);
    }
    void TransferSafeRead(TolerantBinaryReader& reader);
};
static_assert(sizeof(ColorRGBA32) == 4);

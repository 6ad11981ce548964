#pragma once

#include "Runtime/Math/Rectf.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"

#include <compare>
#include <cstdint>
#include <type_traits>

namespace TextRenderingPrivate
{
// One character of a font: where its glyph lies in the font texture (uv),
// the quad relative to the pen on the base line, y up (vert), and the pen
// advance. Index is the lookup index (code minus the font's start offset);
// -1 in a stored record means its own position in the array. Only index,
// uv, vert, advance and flipped are stored ("CharacterInfo", version 2; older
// files call the advance "width").
struct CharacterInfo
{
    uint32_t index = 0xFFFFFFFFu;
    Rectf uv;
    Rectf vert;
    float advance = 0.0f;
    int32_t size = 0;  // 0: the font size
    int32_t style = 0; // bit 0 bold, bit 1 italic
    int32_t lastUsedFrame = 0;
    bool flipped = false; // stored rotated in the texture

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(advance, "advance");
        transfer.Transfer(flipped, "flipped");
        transfer.Align();
        // Before version 2 the advance was the quad's width.
        if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
            if (!transfer.IsStoredVersion(2))
                advance = vert.width;
    }
};

// The key of a kerning value: the two characters in order.
struct KerningPair
{
    uint16_t first = 0;
    uint16_t second = 0;

    friend auto operator<=>(const KerningPair&, const KerningPair&) = default;
    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// A per-character kerning entry of fonts stored before version 4.
struct GridKerning
{
    int32_t first = 0; // the character
    float second = 0.0f;

    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};
} // namespace TextRenderingPrivate

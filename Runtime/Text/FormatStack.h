#pragma once

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Text/RichTextMarkup.h"

#include <cstdint>
#include <vector>

namespace TextRenderingPrivate
{
// The formats in force while a text is walked: the base format at the bottom,
// one entry per open tag above it. The top gives the current style, colour,
// size and material. The base is never popped, so a stray closing tag (the
// markup parser drops unbalanced lists, callers may not) leaves it in force.
struct TextFormat
{
    int32_t style = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
};

class FormatStack
{
public:
    FormatStack(ColorRGBA32 color, int32_t size, int32_t style) { Init(color, size, style); }
    void Init(ColorRGBA32 color, int32_t size, int32_t style);
    // A closing change pops; any other pushes the top with the fields its flags name replaced.
    void Apply(const FormatChange& change);
    const TextFormat& Top() const { return m_Entries.back(); }

private:
    std::vector<TextFormat> m_Entries;
};
} // namespace TextRenderingPrivate

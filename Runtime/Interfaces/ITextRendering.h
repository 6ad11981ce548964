#pragma once

#include <cstdint>

namespace TextRenderingPrivate
{
class Font;
}

namespace TextRendering
{
// What the engine asks of the text module: fonts and text measuring.
// Its operations are added by the module and its callers as they need them.
class ITextRendering
{
public:
    virtual ~ITextRendering() = default;
    // Forgets the cached text meshes and the remembered default font.
    virtual void ClearCache() = 0;
    // The first index at which the characters' summed advances exceed width
    // (the characters are requested first); -1 at a zero advance; count when
    // they never do.
    virtual int32_t GetCharacterIndexAtWidth(TextRenderingPrivate::Font& font, const uint16_t* characters,
                                             int32_t count, int32_t size, int32_t style, float width) = 0;
};
} // namespace TextRendering

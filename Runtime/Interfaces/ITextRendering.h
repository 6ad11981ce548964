#pragma once

#include <cstdint>

struct ColorRGBA32;
struct Rectf;
struct Vector2f;

namespace TextRenderingPrivate
{
class Font;
struct TextMeshCacheEntry;
} // namespace TextRenderingPrivate

namespace TextRendering
{
// What the engine asks of the text module: fonts and text measuring.
// Its operations are added by the module and its callers as they need them.
class ITextRendering
{
public:
    virtual ~ITextRendering() = default;
    // The cached glyph mesh of a text with these settings (no font: the built-in one), built on a
    // miss; valid within the frame. Null when no font resolves.
    virtual TextRenderingPrivate::TextMeshCacheEntry*
    GetTextMesh(const uint16_t* text, int32_t length, TextRenderingPrivate::Font* font, int32_t anchor,
                int32_t alignment, bool richText, bool pixelCorrect, const ColorRGBA32& color, int32_t size,
                float wrapWidth, float tabSize, float lineSpacing, float pixelScale, int32_t style) = 0;
    // The pen before a character of a cached mesh drawn in the rectangle.
    virtual Vector2f GetTextMeshCursorPosition(const TextRenderingPrivate::TextMeshCacheEntry& entry,
                                               const Rectf& rect, int32_t index) = 0;
    // The character of a cached mesh nearest a point of the rectangle.
    virtual int32_t GetTextMeshCursorIndex(const TextRenderingPrivate::TextMeshCacheEntry& entry,
                                           const Rectf& rect, const Vector2f& point) = 0;
    // Forgets the cached text meshes and the remembered default font.
    virtual void ClearCache() = 0;
    // The first index at which the characters' summed advances exceed width
    // (the characters are requested first); -1 at a zero advance; count when
    // they never do.
    virtual int32_t GetCharacterIndexAtWidth(TextRenderingPrivate::Font& font, const uint16_t* characters,
                                             int32_t count, int32_t size, int32_t style, float width) = 0;
};
} // namespace TextRendering

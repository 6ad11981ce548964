#pragma once

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

#include <cstdint>
#include <vector>

class Mesh;

namespace TextRenderingPrivate
{
class Font;

// One cached text mesh: the glyph quads of one string with one set of
// settings (the key fields), the layout's bounds and pen positions, and the
// frame it was last asked for. Valid until the next ageing pass at the
// earliest: callers use it within the frame.
struct TextMeshCacheEntry
{
    Mesh* mesh = nullptr;
    int32_t font = 0; // instance ID
    Rectf bounds;
    int32_t anchor = 0;
    bool pixelCorrect = false;
    float wrapWidth = 0.0f;
    int32_t alignment = 0;
    float lineSpacing = 1.0f;
    float tabSize = 4.0f;
    bool richText = false;
    int32_t size = 0;
    float pixelScale = 1.0f;
    int32_t style = 0;
    ColorRGBA32 color;
    std::vector<uint16_t> text;
    std::vector<Vector2f> characterPositions;
    int32_t lastUsed = 0;
};

// The cached mesh of a text, built on a miss. No font: the built-in
// "Arial.ttf". Null only when neither resolves. Anchor 9 matches an entry of
// any anchor and alignment; alignment 3 takes the anchor's column.
TextMeshCacheEntry* GetTextMesh(const uint16_t* text, int32_t length, Font* font, int32_t anchor,
                                int32_t alignment, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                int32_t size, float wrapWidth, float tabSize, float lineSpacing,
                                float pixelScale, int32_t style);
// The pen before character index (clamped into the text) in the rectangle the mesh is drawn in.
Vector2f GetTextMeshCursorPosition(const TextMeshCacheEntry& entry, const Rectf& rect, int32_t index);
// The character nearest a point in that rectangle.
int32_t GetTextMeshCursorIndex(const TextMeshCacheEntry& entry, const Rectf& rect, const Vector2f& point);
// Where the mesh's origin lies in the rectangle, by its anchor.
Vector2f GetTextMeshPlacement(const TextMeshCacheEntry& entry, const Rectf& rect);
size_t GetTextMeshCacheSize();
// Forgets the remembered default font (with the cache's clear).
void ForgetDefaultTextFont();
} // namespace TextRenderingPrivate

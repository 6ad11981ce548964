#pragma once

#include "Runtime/Mono/EngineValueTypes.h"

#include <cstdint>

// The glyph record scripts and the font's internal calls exchange: 52 bytes,
// field by field as the font's own record. Scripts read the texture and quad
// rectangles, the advance and the orientation through the font's accessors;
// the four old members that gave them raw warn where a script still uses them.
namespace OrvelEngine
{
struct CharacterInfo
{
    int32_t index = 0;
    Rect m_UV{};          // texture rectangle
    Rect m_Vert{};        // quad relative to the pen, y up
    float m_Width = 0.0f; // the advance
    int32_t size = 0;
    int32_t style = 0;
    bool m_Flipped = false;

    [[deprecated("CharacterInfo.uv is deprecated. Use uvBottomLeft, uvBottomRight, uvTopRight or uvTopLeft "
                 "instead.")]] Rect
    uv() const
    {
        return m_UV;
    }
    [[deprecated("CharacterInfo.vert is deprecated. Use minX, maxX, minY, maxY instead.")]] Rect vert() const
    {
        return m_Vert;
    }
    [[deprecated("CharacterInfo.width is deprecated. Use advance instead.")]] float width() const
    {
        return m_Width;
    }
    [[deprecated(
        "CharacterInfo.flipped is deprecated. Use uvBottomLeft, uvBottomRight, uvTopRight or uvTopLeft "
        "instead, which will be correct regardless of orientation.")]] bool
    flipped() const
    {
        return m_Flipped;
    }
};
static_assert(sizeof(CharacterInfo) == 52);
} // namespace OrvelEngine

/*
 * Draws a text field in layers: the background, then the cursor, selection or composition
 * underline, and the text last so that it stays readable on top. Text indices become pixel
 * positions through CursorAt, the free rectangle helpers turn those positions into rects without
 * touching GUI state, and DrawRects fills them with a tinted white texture.
 * DrawGUIStyleWithTextSelection narrows the shared clip rectangle around the middle layer and sets
 * it back to the visible rect before the text is drawn.
 */
#include "Runtime/GUI/GUITextSelection.h"

#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIStyleMeasure.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace
{
// Alpha is multiplied too, so a GUI colour with alpha 0.5 also halves the opacity of the cursor
// and the highlight.
ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

void DrawRects(const std::vector<Rectf>& rects, const ColorRGBAf& color)
{
    for (const Rectf& rect : rects)
        DrawGUIClipTexture(rect, GetWhiteTexture(), color, 0, 0, 0, 0);
}

// Where the cursor of an index lies, without the clip offset the cursor query adds.
Vector2f CursorAt(const GUIStyle& style, const DisplayGUIState& state, const Rectf& position,
                  const GUIContentRecord& content, int32_t index)
{
    const Vector2f p = GetGUIStyleCursorPixelPosition(style, state, position, content, index);
    return {p.x - style.m_ClipOffset.x, p.y - style.m_ClipOffset.y};
}
} // namespace

Rectf GUICursorRect(const Vector2f& p, float lineHeight, bool atEndPastBox)
{
    // With the box's right edge at 100 and p.x at 100, the cursor covers 99 to 100, the last pixel
    // column inside the box.
    return Rectf{atEndPastBox ? p.x - 1.0f : p.x, p.y, 1.0f, lineHeight};
}

std::vector<Rectf> GUISelectionRects(const Vector2f& start, const Vector2f& end, float lineHeight,
                                     float contentLeft, float contentRight)
{
    // The extra pixel covers the column at the end position: from x 10 to 30 the rect is 21 wide.
    if (start.y == end.y)
        return {Rectf{start.x, start.y, end.x - start.x + 1.0f, lineHeight}};
    // With a line height of 16, a start at y 0 and an end at y 32, the middle block begins at 16
    // and is 16 high. When the end is on the very next line its height is 0.
    std::vector<Rectf> rects{
        Rectf{start.x, start.y, contentRight - start.x, lineHeight},
        Rectf{contentLeft, start.y + lineHeight, contentRight - contentLeft, end.y - start.y - lineHeight}};
    // An end at the left edge selects nothing on the last line; without this test a one-pixel
    // sliver would show there.
    if (end.x != contentLeft)
        rects.push_back(Rectf{contentLeft, end.y, end.x - contentLeft + 1.0f, lineHeight});
    return rects;
}

std::vector<Rectf> GUICompositionUnderlineRects(const Vector2f& start, const Vector2f& end, float lineHeight,
                                                float contentLeft, float contentRight)
{
    std::vector<Rectf> rects;
    const float thickness = std::max(0.03f * lineHeight, 1.0f);
    // Lines advance by whole pixels, so a line height of 15.2 steps by 16. The negated test below
    // also turns away NaN.
    const float step = std::ceil(lineHeight);
    if (!(step > 0.0f))
        return rects;
    // Bounded by the line count so that a bad position (NaN, huge) cannot loop.
    const float span = (end.y - start.y) / step;
    // From y 0 to 32 with a step of 16 the span is 2, which gives 3 lines. Rounding absorbs small
    // differences in the positions; a NaN, negative or huge span falls back to one line.
    const int32_t lines = span >= 0.0f && span < 100000.0f ? int32_t(std::lround(span)) + 1 : 1;
    for (int32_t line = 0; line < lines; ++line)
    {
        const float y = start.y + float(line) * step;
        const float x0 = line == 0 ? start.x : contentLeft;
        const float x1 = line == lines - 1 ? end.x + 1.0f : contentRight + 1.0f;
        // With a line height of 20 the thickness is 1 and the underline runs from 18 to 19 below
        // the line top.
        rects.push_back(Rectf{x0, y + 0.95f * lineHeight - thickness, x1 - x0, thickness});
    }
    return rects;
}

void DrawGUIStyleWithTextSelection(const GUIStyle& style, DisplayGUIState& state, const Rectf& position,
                                   const GUIContentRecord& content, bool isHover, bool isActive, bool on,
                                   bool hasKeyboardFocus, bool drawAsComposition, int32_t firstIndex,
                                   int32_t lastIndex, const ColorRGBAf& cursorColor,
                                   const ColorRGBAf& selectionColor)
{
    const float width = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : position.width;
    const float height = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : position.height;
    // Adding 0.5 before the floor rounds to the nearest whole pixel, so 10.4 becomes 10 and 10.5
    // becomes 11.
    const Rectf box{std::floor(position.x + 0.5f), std::floor(position.y + 0.5f), std::floor(width + 0.5f),
                    std::floor(height + 0.5f)};
    const GUIStyleState& chosen =
        style.m_States[ChooseGUIStyleStateToDraw(style, state, isHover, isActive, on, hasKeyboardFocus)];
    DrawGUIStyleBackground(style, state, box, chosen);

    if (hasKeyboardFocus && state.enabled != 0)
    {
        const float lineHeight = GetGUIStyleLineHeight(style);
        Rectf area = ShrinkRect(box, style.m_Padding);
        if (style.m_TextClipping != 0)
        {
            area = IntersectGUIRects(area, state.visibleRect);
            area.x += style.m_ContentOffset.x + style.m_ClipOffset.x;
            area.y += style.m_ContentOffset.y + style.m_ClipOffset.y;
            SetGUIClipRect(area);
        }
        else
            SetGUIClipRect(state.visibleRect);
        // Taken after the clip adjustments, so with clipping on, multi-line highlights reach to
        // the edges of the clipped and shifted area, not to those of the padded box.
        const float left = area.x, right = area.x + area.width;
        const int32_t length = int32_t(content.text.size());
        auto drawCursor = [&](int32_t index)
        {
            const Vector2f p = CursorAt(style, state, box, content, index);
            const bool atEnd = index == length && p.x >= box.x + box.width;
            DrawRects({GUICursorRect(p, lineHeight, atEnd)}, Multiply(cursorColor, state.color));
        };
        // A selection made backwards has lastIndex before firstIndex. The rectangle helpers need
        // the earlier position first: indices 8 and 3 give a at 3 and b at 8.
        const Vector2f a = CursorAt(style, state, box, content, std::min(firstIndex, lastIndex));
        const Vector2f b = CursorAt(style, state, box, content, std::max(firstIndex, lastIndex));
        if (drawAsComposition)
        {
            const ColorRGBAf color = Multiply(Multiply(chosen.m_TextColor, state.color), state.contentColor);
            DrawRects(GUICompositionUnderlineRects(a, b, lineHeight, left, right), color);
            // Uses lastIndex itself, not the larger of the two, so the cursor may stand at either
            // end of the underlined range.
            drawCursor(lastIndex);
        }
        else if (firstIndex == lastIndex)
            drawCursor(firstIndex);
        else
            DrawRects(GUISelectionRects(a, b, lineHeight, left, right),
                      Multiply(selectionColor, state.color));
        SetGUIClipRect(state.visibleRect);
    }
    DrawGUIStyleContent(style, state, box, content, chosen);
}

void DrawGUIStyleCursor(const GUIStyle& style, DisplayGUIState& state, const Rectf& position,
                        const GUIContentRecord& content, int32_t index, const ColorRGBAf& cursorColor)
{
    if (state.enabled == 0)
        return;
    // The position is used as given, without the rounding or the fixed style size that the full
    // text-field draw applies first.
    const Vector2f p = CursorAt(style, state, position, content, index);
    DrawRects({GUICursorRect(p, GetGUIStyleLineHeight(style), false)}, Multiply(cursorColor, state.color));
}

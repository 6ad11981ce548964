#pragma once

#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Mono/GUIStyleRecord.h"

#include <cstdint>

// The arithmetic of drawing a style: which state draws, where the box lands in whole pixels, and where
// image and text go inside it. No drawing and no engine objects; GUIStyleDrawing uses it.

// Horizontal (x) and vertical (y) factors of an anchor 0-8 (rows upper, middle, lower of left, centre,
// right); (0, 0) for any other value.
Vector2f GetTextAnchorFactors(int32_t alignment);

// The box of a style at a position: fixed width and height replace the position's, then both edges are
// rounded to whole pixels (floor(v + 0.5)), so adjacent boxes share an edge.
Rectf RoundGUIStyleBox(const GUIStyle& style, const Rectf& position);
// Whether a box lies wholly above or below the visible rectangle (nothing of it is drawn).
bool IsGUIBoxOffVisibleRows(const Rectf& box, const Rectf& visible);
// box minus an offset (padding, or grown by a negated overflow).
Rectf ShrinkRect(const Rectf& box, const RectOffset& offset);
Rectf GrowRect(const Rectf& box, const RectOffset& offset);

// The state a draw uses, as an index into the style's states. hasBackground tells which states have a
// background texture; a state without one is never chosen, except m_Normal as the last resort.
using GUIStateHasBackground = bool (*)(const GUIStyleState& state, const void* context);
int32_t ChooseGUIStyleState(const GUIStyle& style, bool enabled, bool isHover, bool isActive, bool on,
                            bool hasKeyboardFocus, GUIStateHasBackground hasBackground, const void* context);

// Image and text placed inside the content rectangle by the style's image position and alignment. A rect
// of width 0 is not drawn.
struct GUIContentLayout
{
    Rectf imageRect;
    Rectf textRect;
    Vector2f totalSize;
};
// The image size after fitting it beside or above the text in a content area of width by height.
Vector2f FitGUIImage(int32_t imagePosition, const Vector2f& image, const Vector2f& text, float width,
                     float height);
GUIContentLayout LayoutGUIContent(const GUIStyle& style, const Rectf& contentRect, const Vector2f& imageSize,
                                  const Vector2f& textSize);

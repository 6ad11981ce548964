#pragma once

#include "Runtime/GUI/GUIStyleDrawing.h"

#include <vector>

// Text-field drawing: the style box with a cursor, a selection highlight or an input-method composition
// underline between the background and the text. The rectangle helpers take character positions (from the
// cursor pixel position) and the line height L; content left and right are the edges of the area the text
// lies in.

// The cursor at p, one pixel wide and L high; atEndPastBox (after the last character and at or past the
// box's right edge) moves it one pixel left.
Rectf GUICursorRect(const Vector2f& p, float lineHeight, bool atEndPastBox);
// One rect on one line; else start to the right edge, the full-width middle block, and the last line from
// the left edge to the end (dropped when the end lies at the left edge).
std::vector<Rectf> GUISelectionRects(const Vector2f& start, const Vector2f& end, float lineHeight,
                                     float contentLeft, float contentRight);
// One underline per line, max(0.03 L, 1) thick with its bottom at 0.95 L below the line top.
std::vector<Rectf> GUICompositionUnderlineRects(const Vector2f& start, const Vector2f& end, float lineHeight,
                                                float contentLeft, float contentRight);

// The draw of a text field on repaint. firstIndex == lastIndex shows the cursor, else the selection; with
// drawAsComposition the underline and the cursor at lastIndex. Without keyboard focus, or disabled, only
// the box and its content.
void DrawGUIStyleWithTextSelection(const GUIStyle& style, DisplayGUIState& state, const Rectf& position,
                                   const GUIContentRecord& content, bool isHover, bool isActive, bool on,
                                   bool hasKeyboardFocus, bool drawAsComposition, int32_t firstIndex,
                                   int32_t lastIndex, const ColorRGBAf& cursorColor,
                                   const ColorRGBAf& selectionColor);
// Only the cursor at the index (no end adjustment, the clip rectangle left as it is).
void DrawGUIStyleCursor(const GUIStyle& style, DisplayGUIState& state, const Rectf& position,
                        const GUIContentRecord& content, int32_t index, const ColorRGBAf& cursorColor);

#pragma once

#include "Runtime/GUI/GUIStyleDrawing.h"

// How large a style wants a content to be, and where text cursors lie; no drawing. Text sizes come from the
// text-mesh cache (in the style's measuring colour), image sizes from the content's texture.

// The size of an image and a text of the given sizes under constraints (maximum width, height; 0 or less =
// none), padding and fixed sizes included; lineHeight stands in for an empty content.
Vector2f CalcGUIStyleSizeOfParts(const GUIStyle& style, Vector2f image, const Vector2f& text,
                                 const Vector2f& constraints, bool hasText, float lineHeight);

Vector2f CalcGUIStyleSize(const GUIStyle& style, const DisplayGUIState& state,
                          const GUIContentRecord& content);
Vector2f CalcGUIStyleSizeWithConstraints(const GUIStyle& style, const DisplayGUIState& state,
                                         const GUIContentRecord& content, const Vector2f& constraints);
float CalcGUIStyleHeight(const GUIStyle& style, const DisplayGUIState& state, const GUIContentRecord& content,
                         float width);
// False (both left as they were) when the text module is absent.
bool CalcGUIStyleMinMaxWidth(const GUIStyle& style, const DisplayGUIState& state,
                             const GUIContentRecord& content, float& minWidth, float& maxWidth);
Vector2f GetGUIStyleCursorPixelPosition(const GUIStyle& style, const DisplayGUIState& state,
                                        const Rectf& position, const GUIContentRecord& content,
                                        int32_t index);
int32_t GetGUIStyleCursorStringIndex(const GUIStyle& style, const DisplayGUIState& state,
                                     const Rectf& position, const GUIContentRecord& content,
                                     const Vector2f& point);
int32_t GetGUIStyleCharactersFittingWidth(const GUIStyle& style, const uint16_t* text, int32_t length,
                                          float width);

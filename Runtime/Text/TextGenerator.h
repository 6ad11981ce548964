#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/UIVertex.h"

#include <cstdint>
#include <vector>

namespace TextRenderingPrivate
{
class Font;

// The cursor before one character (y up, in the layout rectangle) and the character's advance.
struct UICharInfo
{
    Vector2f cursorPos;
    float charWidth = 0.0f;
};
static_assert(sizeof(UICharInfo) == 12);

// What a script's text generator asks of one layout, in the order the
// populate call passes it. Overflow modes: 1 overflows, any other value
// truncates (vertical) or wraps (horizontal).
struct TextGeneratorSettings
{
    int32_t fontSize = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int32_t fontStyle = 0;
    bool richText = false;
    bool resizeTextForBestFit = false;
    int32_t resizeTextMinSize = 0;
    int32_t resizeTextMaxSize = 0;
    int32_t verticalOverflow = 0;
    int32_t horizontalOverflow = 0;
    bool updateBounds = false;
    int32_t textAnchor = 0; // 0..8, upper left to lower right, row by row
    Vector2f extents;
    Vector2f pivot;
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
};

// One script text generator's last layout, y up inside its rectangle. Valid
// once a layout has completed; a populate without a font leaves it invalid.
struct TextGeneratorResults
{
    dynamic_array<UIVertex> vertices = dynamic_array<UIVertex>(kMemFont);
    dynamic_array<UICharInfo> characters = dynamic_array<UICharInfo>(kMemFont);
    dynamic_array<UILineInfo> lines = dynamic_array<UILineInfo>(kMemFont);
    bool valid = false;
    float width = 0.0f;
    float height = 0.0f;
    int32_t vertexCount = 0;
    int32_t fontSizeUsedForBestFit = 0;

    void ResizeVertices(size_t count, const UIVertex& fill);
};

// Lays text (UTF-8) out in font, searching the largest size that fits when
// best fit is asked for, and moves it into the settings' rectangle by anchor
// and pivot. triedSizes, when given, receives every size laid out.
void PopulateTextGenerator(TextGeneratorResults& results, const char* text, Font* font,
                           const ColorRGBAf& color, const TextGeneratorSettings& settings,
                           std::vector<int32_t>* triedSizes = nullptr);

// The offset of a text of the given free height inside a w x h rectangle for an anchor (9 and
// above: none) and a pivot; each anchor part rounded half up when asked.
Vector3f GetTextAnchorOffset(const Vector2f& size, int32_t anchor, const Vector2f& pivot, bool round,
                             float freeHeight);
} // namespace TextRenderingPrivate

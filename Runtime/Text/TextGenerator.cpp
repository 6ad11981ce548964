/*
 * Lays a text out at one size, or at several while searching for the best fit, and stores the
 * accepted layout in the caller's results. PopulateTextGenerator scales the settings, then runs a
 * TextMeshGenerator per size, each writing into the same vertex buffer. When a size is settled,
 * GetTextAnchorOffset gives the shift into the rectangle. Vertices, character positions and lines
 * are all moved by that shift and flipped from y down to y up.
 */
#include "Runtime/Text/TextGenerator.h"

#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/Text/Font.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace TextRenderingPrivate
{
namespace
{
constexpr float kNoLimit = FLT_MAX;

// Rounds down before the cap: size 15 at scale 1.5 is 22.5 and becomes 22.
int32_t ScaledSize(int32_t size, float scale)
{
    return std::min(TruncateToInt(std::floor(float(size) * scale)), Font::kMaxDynamicSize);
}
} // namespace

void TextGeneratorResults::ResizeVertices(size_t count, const UIVertex& fill)
{
    vertices.resize_uninitialized(count);
    std::fill(vertices.begin(), vertices.end(), fill);
}

Vector3f GetTextAnchorOffset(const Vector2f& size, int32_t anchor, const Vector2f& pivot, bool round,
                             float freeHeight)
{
    float column = 0.0f;
    float row = 0.0f;
    if (anchor >= 0 && anchor <= 8)
    {
        const int32_t c = anchor % 3;
        const int32_t r = anchor / 3;
        column = c == 0 ? 0.0f : (c == 1 ? size.x / 2.0f : size.x);
        row = r == 0 ? 0.0f : (r == 1 ? freeHeight / 2.0f : freeHeight);
    }
    if (round)
    {
        column = std::floor(column + 0.5f);
        row = std::floor(row + 0.5f);
    }
    // Y grows downward here while the pivot counts from the bottom, hence 1 - pivot.y. For a 100 x
    // 40 rectangle, anchor 4, a centred pivot and a free height of 20, the anchor part is (50, 10)
    // and the result (0, -10).
    return Vector3f(column - pivot.x * size.x, row - (1.0f - pivot.y) * size.y, 0.0f);
}

void PopulateTextGenerator(TextGeneratorResults& results, const char* text, Font* font,
                           const ColorRGBAf& color, const TextGeneratorSettings& settings,
                           std::vector<int32_t>* triedSizes)
{
    results.valid = false;
    if (font == nullptr)
        return;
    int32_t anchor = settings.textAnchor;
    const int32_t column = anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
    const float scale = settings.scaleFactor;
    // The added 0.0001 also shows in the reported width and height when these are not taken from
    // the bounds.
    const float w = settings.extents.x * scale + 0.0001f;
    const float h = settings.extents.y * scale + 0.0001f;
    const bool verticalOverflow = settings.verticalOverflow == 1;
    const bool horizontalOverflow = settings.horizontalOverflow == 1;
    const float heightLimit = verticalOverflow ? kNoLimit : h;
    const float widthLimit = horizontalOverflow ? kNoLimit : w;
    // With both directions overflowing there is no limit to fit against.
    const bool bestFit = settings.resizeTextForBestFit && !(verticalOverflow && horizontalOverflow);

    // A maximum set below the minimum is raised to it, so a positive scale cannot give an inverted
    // search range.
    const int32_t maximum =
        ScaledSize(std::max(settings.resizeTextMinSize, settings.resizeTextMaxSize), scale);
    const int32_t minimum = ScaledSize(settings.resizeTextMinSize, scale);
    int32_t start = ScaledSize(settings.fontSize, scale);
    if (bestFit)
    {
        if (start < minimum)
            start = minimum;
        else if (start > maximum)
            start = maximum;
    }

    const UTF16String utf16(text);
    // Four vertices per UTF-16 unit, which a UTF-8 byte count bounds, and no more than the
    // layout can take, so that a longer text still meets the layout's cut-off.
    const size_t bytes = text != nullptr ? std::strlen(text) : 0;
    const size_t vertexCount = 4 * std::min<size_t>(bytes, TextMeshGenerator::kMaxCharacters + 1) + 4;

    TextMeshSettings layout;
    layout.color = ColorRGBA32::FromFloatColor(color);
    layout.size = start;
    layout.extentsX = widthLimit;
    layout.extentsY = heightLimit;
    layout.richText = settings.richText;
    layout.style = settings.fontStyle;
    layout.scale = scale;
    layout.lineSpacing = settings.lineSpacing;
    layout.pixelScale = 1.0f;
    layout.alignment = column;
    layout.tabSize = 4;
    layout.pixelCorrect = true;
    layout.generateOutOfBounds = settings.generateOutOfBounds;
    layout.alignByGeometry = settings.alignByGeometry;

    int32_t lo = minimum;
    int32_t hi = maximum;
    int32_t current = start;
    for (;;)
    {
        results.ResizeVertices(vertexCount, UIVertex::Default());
        // The layout's size stays at start for all tries; the ratio carries the change, so 30
        // tried from a start of 20 is 1.5.
        layout.sizeRatio = start != 0 ? float(current) / float(start) : 1.0f;
        TextMeshGenerator generator(utf16.GetData(), utf16.GetLength(), *font, layout, results.vertices);
        if (triedSizes != nullptr)
            triedSizes->push_back(current);
        const bool fits = generator.Prepare() && generator.Generate();
        // Binary search for the largest size that fits. With a range of 10 to 40 and a start of
        // 20, a fit moves on to 30, and a miss there to 25. Rounding the middle up keeps it above
        // lo, so a fit cannot repeat forever. Once the range closes, the remaining size is laid
        // out again and accepted even if it does not fit, which is how the minimum is kept.
        if (bestFit && lo < hi)
        {
            if (fits)
                lo = current;
            else
                hi = current - 1;
            current = lo + (hi - lo + 1) / 2;
            continue;
        }

        results.fontSizeUsedForBestFit = current;
        // When a line is taller than the rectangle, the middle and lower anchors fall back to the
        // upper row of the same column: 7 becomes 1.
        if (heightLimit < generator.GetCurrentLineHeight() && anchor >= 3 && anchor <= 8)
            anchor = column;
        const Rectf bounds = generator.GetBounds();
        results.width = settings.updateBounds && horizontalOverflow ? bounds.width : w;
        results.height = settings.updateBounds && verticalOverflow ? bounds.height : h;
        const Vector3f offset = GetTextAnchorOffset(Vector2f(results.width, results.height), anchor,
                                                    settings.pivot, true, results.height - bounds.height);
        const int32_t written = generator.GetVertexCount();
        for (int32_t k = 0; k < written; ++k)
        {
            Vector3f& p = results.vertices[size_t(k)].position;
            p.x += offset.x;
            p.y = -(offset.y + p.y);
            p.z += offset.z;
        }
        const std::vector<Vector2f>& positions = generator.GetCharacterPositions();
        const std::vector<float>& widths = generator.GetCharacterWidths();
        results.characters.resize_uninitialized(positions.size());
        for (size_t k = 0; k < positions.size(); ++k)
        {
            results.characters[k].cursorPos =
                Vector2f(positions[k].x + offset.x, -(offset.y + positions[k].y));
            results.characters[k].charWidth = k < widths.size() ? widths[k] : 0.0f;
        }
        const std::vector<UILineInfo>& lines = generator.GetLines();
        results.lines.resize_uninitialized(lines.size());
        for (size_t k = 0; k < lines.size(); ++k)
        {
            results.lines[k] = lines[k];
            results.lines[k].topY = -(lines[k].topY + offset.y);
        }
        results.vertexCount = written;
        // The buffer was sized for the longest possible output; the unused tail is dropped before
        // the results become valid.
        results.vertices.resize_uninitialized(size_t(written));
        results.valid = true;
        return;
    }
}
} // namespace TextRenderingPrivate

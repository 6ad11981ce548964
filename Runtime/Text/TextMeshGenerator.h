#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Text/FormatStack.h"
#include "Runtime/Text/RichTextMarkup.h"
#include "Runtime/Text/UIVertex.h"

#include <cstdint>
#include <vector>

namespace TextRenderingPrivate
{
class Font;

// What one layout is asked for. Extents: the wrap width (<= 0: no wrapping) and the height
// limit (the largest float: none).
struct TextMeshSettings
{
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0; // 0: the font's size
    float extentsX = 0.0f;
    float extentsY = 3.4028235e38f;
    bool richText = false;
    int32_t style = 0;  // 1 bold, 2 italic
    float scale = 1.0f; // on sizes named by tags
    float lineSpacing = 1.0f;
    float pixelScale = 1.0f;
    float sizeRatio = 1.0f;
    int32_t alignment = 0; // 0 left, 1 centre, 2 right
    int32_t tabSize = 4;   // in space widths
    bool pixelCorrect = false;
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
};

// One laid-out line: its first character, its height (truncated) and the pen y of its top.
struct UILineInfo
{
    int32_t startCharIdx = 0;
    int32_t height = 0;
    float topY = 0.0f;
};
static_assert(sizeof(UILineInfo) == 12);

// Lays a UTF-16 text out over one font into glyph quads, y down, lines placed
// about x = 0 by their alignment. Character k owns vertices 4k..4k+3
// (top-left, top-right, bottom-right, bottom-left) whether it draws or not;
// the output must hold 4 x (length + 1) vertices for the whole text, a
// smaller one limits the characters laid out. Used once: construct, Prepare,
// Generate, read. Main thread (it asks the font for its characters).
class TextMeshGenerator
{
public:
    static constexpr int32_t kMaxMaterials = 8;
    static constexpr int32_t kMaxCharacters = 16382;

    TextMeshGenerator(const uint16_t* text, int32_t length, Font& font, const TextMeshSettings& settings,
                      dynamic_array<UIVertex>& output);

    // Parses the markup, asks the font for the characters, sets the metrics; true when one line
    // fits the height limit. Must run before Generate.
    bool Prepare();
    // True when everything fitted (a word broken inside or a line past the height limit: false).
    bool Generate();
    // x by the alignment (0, -w/2, -w), y 0, the widest line, the height of the lines laid out.
    Rectf GetBounds() const;

    const dynamic_array<uint16_t>& GetIndices(int32_t material) const { return m_Indices[material]; }
    int32_t GetMaterialCount() const { return m_MaterialCount; }
    // The pen before each character, and at the end of the text.
    const std::vector<Vector2f>& GetCharacterPositions() const { return m_Positions; }
    const std::vector<float>& GetCharacterWidths() const { return m_Widths; }
    const std::vector<UILineInfo>& GetLines() const { return m_Lines; }
    int32_t GetVertexCount() const { return m_WritePosition; }
    int32_t GetCharacterLimit() const { return m_Limit; }
    float GetCurrentLineHeight() const { return m_CurrentLineHeight; }
    float GetBaseLineHeight() const { return m_BaseLineHeight; }

private:
    float Snap(float value) const;
    float LineHeightAtSize(int32_t size) const;
    float GetLineBaselineOffset(float height) const;
    bool GenerateCharacters();
    bool ProcessFormatChanges(int32_t& i);
    bool AddQuad(int32_t i, const FormatChange& change);
    // A glyph's snapped quad, advance and texture corners at a size and style.
    struct GlyphQuad
    {
        float advance;
        float left, top, right, bottom;
        Vector2f uv[4];
    };
    GlyphQuad MeasureGlyph(uint16_t c, int32_t size, int32_t style) const;
    // The glyph at the text's own format, measured once per generator for codes below 256.
    const GlyphQuad& CachedGlyph(uint16_t c);
    bool AddGlyph(int32_t i, uint16_t c);
    void AddSpace(int32_t i);
    bool AddTab(int32_t i);
    bool FinishLine(int32_t i);
    bool WrapLine(int32_t i);
    // Moves the pens of [first, end] by the alignment of [first, last] (none when first > last) and
    // answers that x offset for their vertices.
    float AlignLine(int32_t first, int32_t last, int32_t end);
    void RecordPosition(int32_t i);
    void SetVertices(int32_t i, float left, float top, float right, float bottom);
    void AddTriangles(int32_t i, int32_t material);
    void MoveVertices(int32_t first, int32_t end, float dx, float dy);
    void RollBack(int32_t character);
    bool WrapTest(int32_t i, float advance);

    std::vector<uint16_t> m_Text;
    Font& m_Font;
    TextMeshSettings m_Settings;
    dynamic_array<UIVertex>& m_Output;

    std::vector<FormatChange> m_Changes;
    size_t m_NextChange = 0;
    FormatStack m_Stack;
    int32_t m_PixelSize = 0;
    float m_BaseLineHeight = 0.0f;
    float m_CurrentLineHeight = 0.0f;
    float m_ExtraSpacing = 0.0f;
    float m_TabWidth = 4.0f;
    // Not side by side: each is stored alone, and a pen record read as one pair after such stores
    // stalled every character.
    float m_PenX = 0.0f;
    float m_PenZ = 0.0f;
    float m_PenY = 0.0f;
    int32_t m_Limit = 0;
    int32_t m_LineStart = 0;
    int32_t m_WordStart = 0;
    int32_t m_LastVisible = -1;
    int32_t m_WhiteSpaceRun = 0;
    float m_WordStartX = 0.0f;
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    int32_t m_PreviousGlyph = -1;
    std::vector<float> m_LineHeights;
    float m_StackLineHeight = 0.0f; // the line height at the format stack's size
    int32_t m_Recorded = 0;         // characters with a recorded position
    int32_t m_WritePosition = 0;
    bool m_Fits = false;
    bool m_Prepared = false;

    dynamic_array<uint16_t> m_Indices[kMaxMaterials];
    int32_t m_MaterialCount = 1;
    std::vector<Vector2f> m_Positions;
    std::vector<float> m_Widths;
    std::vector<UILineInfo> m_Lines;
    float m_Widest = 0.0f;
    // Only where the font looks the text's format up without logging: a miss logs nothing either.
    bool m_CachesGlyphs = false;
    std::vector<GlyphQuad> m_Glyphs;
    std::vector<uint8_t> m_GlyphKnown;
};

// A float truncated toward zero into the int range; NaN gives 0.
int32_t TruncateToInt(float value);
} // namespace TextRenderingPrivate

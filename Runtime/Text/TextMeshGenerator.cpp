/*
 * Turns a string into positioned, coloured quads, one per character, in a vertex array the caller
 * has already sized. The constructor fixes the pixel size, Prepare parses the rich text, loads
 * glyphs and sizes the per-character arrays, and Generate then walks the text, so Prepare must run
 * first. A pen moves right along the line and down between lines, while the format stack supplies
 * the current size, style, colour and material. Glyphs are written relative to the pen; only when
 * a line ends are its vertices shifted for alignment and baseline. GetBounds reads the widths and
 * pen height left behind.
 */
#include "Runtime/Text/TextMeshGenerator.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Text/Font.h"

#include <algorithm>
#include <cmath>

namespace TextRenderingPrivate
{
// Converting an out-of-range float to int is undefined in C++, so values outside the range are
// clamped to the nearest limit and NaN becomes 0.
int32_t TruncateToInt(float value)
{
    if (!(value > -2147483648.0f))
        return value < 0.0f ? INT32_MIN : 0; // NaN fails both tests
    // INT32_MAX has no exact float; 2147483648 is the first float past the range, so the
    // comparison is inclusive.
    if (value >= 2147483648.0f)
        return INT32_MAX;
    return int32_t(value);
}

// A negative length counts as an empty text.
TextMeshGenerator::TextMeshGenerator(const uint16_t* text, int32_t length, Font& font,
                                     const TextMeshSettings& settings, dynamic_array<UIVertex>& output)
    : m_Text(text, text + std::max(length, 0)), m_Font(font), m_Settings(settings), m_Output(output),
      m_Stack(settings.color, 0, settings.style)
{
    // Size 0 means the font's own size. The scaled size is rounded to the nearest whole pixel: 14
    // at ratio 1.25 is 17.5 and becomes 18.
    const int32_t size = settings.size == 0 ? font.m_FontSize : settings.size;
    m_PixelSize = TruncateToInt(std::floor(float(size) * settings.sizeRatio + 0.5f));
    // The stack was built with size 0 because the pixel size was not yet known; this restarts it
    // with the real base format.
    m_Stack.Init(settings.color, m_PixelSize, settings.style);
    for (dynamic_array<uint16_t>& indices : m_Indices)
        indices = dynamic_array<uint16_t>(kMemFont);
}

// Rounds to the nearest whole pixel, expressed in text units: with pixelScale 2, 3.3 becomes 6.6,
// then 7, then 3.5. Without pixelCorrect the value passes through unchanged.
float TextMeshGenerator::Snap(float value) const
{
    if (!m_Settings.pixelCorrect)
        return value;
    return std::floor(value * m_Settings.pixelScale + 0.5f) / m_Settings.pixelScale;
}

// Scales the font's line spacing in proportion to the size, capped at the largest dynamic size. A
// zero size, or a font without a size, gives the spacing unscaled, which also avoids dividing by
// zero.
float TextMeshGenerator::LineHeightAtSize(int32_t size) const
{
    if (size != 0 && m_Font.m_FontSize != 0)
        return float(std::min(size, Font::kMaxDynamicSize)) * m_Font.m_LineSpacing / float(m_Font.m_FontSize);
    return m_Font.m_LineSpacing;
}

// How far a finished line's vertices move down from the line's top. A dynamic font keeps its
// ascent's share of the height: height 40, spacing 20 and ascent 16 give 32. A static font moves
// only by what the line exceeds the base height.
float TextMeshGenerator::GetLineBaselineOffset(float height) const
{
    if (m_Font.IsDynamic())
        return m_Font.m_LineSpacing != 0.0f ? Snap(height / m_Font.m_LineSpacing * m_Font.m_Ascent) : 0.0f;
    return height - m_BaseLineHeight;
}

// The result says only whether one base line fits the height. Generate does not test it, so a
// caller may still generate after false.
bool TextMeshGenerator::Prepare()
{
    const int32_t length = int32_t(m_Text.size());
    if (m_Settings.richText)
        ParseRichTextFormatChanges(m_Text.data(), length, m_Changes);
    m_MaterialCount = 1;
    for (FormatChange& change : m_Changes)
    {
        // Sizes become final pixels here, before the font is handed the changes. An explicit size
        // takes both factors; size 0 returns to the base size, which already contains sizeRatio.
        // With ratio 1.5 and scale 2, size 20 gives 60, and so does 0 when the base is 30.
        if ((change.flags & FormatChange::kSize) != 0)
            change.size = change.size != 0
                              ? TruncateToInt(float(change.size) * m_Settings.scale * m_Settings.sizeRatio)
                              : TruncateToInt(float(m_PixelSize) * m_Settings.scale);
        if ((change.flags & (FormatChange::kMaterial | FormatChange::kQuad)) != 0)
        {
            // The unsigned comparison also catches negative indices, which turn into huge values.
            if (uint32_t(change.material) >= uint32_t(kMaxMaterials))
            {
                ORVEL_LOG_WARNING(
                    Format("Only %d materials are allowed per TextMesh.", kMaxMaterials).c_str());
                change.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }
    // The space is requested on its own because the tab width needs its advance even when the text
    // contains no space.
    const uint16_t space = ' ';
    m_Font.RequestCharactersInTexture(&space, 1, m_PixelSize, m_Settings.style);
    m_Font.RequestCharactersInTexture(m_Text.data(), length, m_PixelSize, m_Settings.style, 1.0f, &m_Changes);

    float spaceAdvance = m_Font.GetCharacterAdvance(' ', m_PixelSize, m_Settings.style);
    if (spaceAdvance == 0.0f)
        spaceAdvance = 4.0f;
    // Tab stops lie a whole number of units apart: 4 spaces of 5.6 give 22.
    m_TabWidth = float(TruncateToInt(float(m_Settings.tabSize) * spaceAdvance));
    // A zero stop distance would divide by zero; it counts as a zero space advance does.
    if (m_TabWidth == 0.0f)
        m_TabWidth = 4.0f;
    m_BaseLineHeight = LineHeightAtSize(m_PixelSize);
    m_CurrentLineHeight = m_BaseLineHeight;
    m_ExtraSpacing = m_BaseLineHeight * (m_Settings.lineSpacing - 1.0f);
    m_PenX = m_PenY = m_PenZ = 0.0f;

    // Every character, drawn or not, needs its four vertices and the end of the text four more.
    const int32_t capacity = int32_t(std::min<size_t>(m_Output.size(), size_t(INT32_MAX)));
    // The output array is never grown, so its size limits the text: 44 vertices hold 10 characters
    // and the end. Later code indexes the array without checking and relies on this limit.
    m_Limit = std::min(length, std::max(capacity - 4, 0) / 4);
    // Indices are 16 bits wide, so the vertices must stay within their range.
    if (int64_t(m_Limit) * 4 + 4 > 65535)
    {
        ORVEL_LOG_ERROR("String too long for TextMeshGenerator. Cutting off characters.");
        m_Limit = kMaxCharacters;
    }
    // Sized once for the whole text; the characters laid out so far are counted apart.
    m_Positions.assign(size_t(m_Limit) + 1, Vector2f());
    m_Widths.assign(size_t(m_Limit) + 1, 0.0f);
    m_LineHeights.assign(size_t(m_Limit) + 1, 0.0f);
    m_Recorded = 0;
    m_Indices[0].reserve(size_t(m_Limit) * 6);
    m_StackLineHeight = LineHeightAtSize(m_Stack.Top().size);
    m_WritePosition = 0;
    // Glyph measurements are kept only for character codes below 256 in the base size and style,
    // each filled on first use.
    m_CachesGlyphs = m_Font.LooksUpWithoutOverride(m_PixelSize, m_Settings.style);
    if (m_CachesGlyphs)
    {
        m_Glyphs.resize(256);
        m_GlyphKnown.assign(256, 0);
    }
    // With fewer than four vertices even the end of the text has no room, and Generate refuses to
    // run.
    m_Prepared = capacity >= 4;
    m_Fits = Snap(m_BaseLineHeight) <= m_Settings.extentsY;
    return m_Fits;
}

// Stores the pen at the top of the line, before kerning and without the baseline offset. The
// arrays are already full-sized, so m_Recorded tells how many entries are real.
void TextMeshGenerator::RecordPosition(int32_t i)
{
    m_Positions[size_t(i)] = Vector2f(m_PenX, m_PenY);
    m_Recorded = std::max(m_Recorded, i + 1);
}

// Corners run top left, top right, bottom right, bottom left, with y growing downwards; texture
// coordinates are assigned in the same order.
void TextMeshGenerator::SetVertices(int32_t i, float left, float top, float right, float bottom)
{
    UIVertex* v = &m_Output[size_t(i) * 4];
    const ColorRGBA32 color = m_Stack.Top().color;
    v[0].position = Vector3f(m_PenX + left, m_PenY + top, m_PenZ);
    v[1].position = Vector3f(m_PenX + right, m_PenY + top, m_PenZ);
    v[2].position = Vector3f(m_PenX + right, m_PenY + bottom, m_PenZ);
    v[3].position = Vector3f(m_PenX + left, m_PenY + bottom, m_PenZ);
    for (int32_t k = 0; k < 4; ++k)
        v[k].color = color;
    m_WritePosition = std::max(m_WritePosition, (i + 1) * 4);
}

// Two triangles per quad: character 2 gives 9, 10, 8 and 10, 11, 8. RollBack depends on the last
// index being the quad's first vertex.
void TextMeshGenerator::AddTriangles(int32_t i, int32_t material)
{
    dynamic_array<uint16_t>& indices = m_Indices[material >= 0 && material < kMaxMaterials ? material : 0];
    const uint16_t base = uint16_t(i * 4);
    const size_t at = indices.size();
    indices.resize_uninitialized(at + 6);
    uint16_t* out = indices.data() + at;
    out[0] = uint16_t(base + 1);
    out[1] = uint16_t(base + 2);
    out[2] = base;
    out[3] = uint16_t(base + 2);
    out[4] = uint16_t(base + 3);
    out[5] = base;
}

// Both ends are inclusive, so an end before first moves nothing.
void TextMeshGenerator::MoveVertices(int32_t first, int32_t end, float dx, float dy)
{
    // Left-aligned lines of a static font need no move: adding 0 leaves every coordinate as it is.
    if (dx == 0.0f && dy == 0.0f)
        return;
    for (int32_t k = first; k <= end; ++k)
        for (int32_t j = 0; j < 4; ++j)
        {
            m_Output[size_t(k) * 4 + size_t(j)].position.x += dx;
            m_Output[size_t(k) * 4 + size_t(j)].position.y += dy;
        }
}

// Drops the given character and all after it. Characters are added in text order, so each
// material's indices ascend and trimming can stop at the first quad that stays: for character 3
// the cut is 12, which removes a quad ending in 12 and keeps one ending in 8.
void TextMeshGenerator::RollBack(int32_t character)
{
    m_WritePosition = std::min(m_WritePosition, character * 4);
    m_Recorded = std::min(m_Recorded, character);
    // Each triangle ends on its quad's first vertex: whole quads come off the back.
    const uint16_t cut = uint16_t(character * 4);
    for (dynamic_array<uint16_t>& indices : m_Indices)
    {
        size_t n = indices.size();
        while (n >= 6 && indices[n - 1] >= cut)
            n -= 6;
        indices.resize(n);
    }
}

bool TextMeshGenerator::Generate()
{
    if (!m_Prepared)
        return false;
    const bool fits = GenerateCharacters();
    // Cuts the arrays to the characters that survived, since a roll-back lowers only the count.
    m_Positions.resize(size_t(m_Recorded));
    m_Widths.resize(size_t(m_Recorded));
    return fits;
}

bool TextMeshGenerator::GenerateCharacters()
{
    // The extra pass at m_Limit records the pen after the last character and finishes the last
    // line.
    for (int32_t i = 0; i <= m_Limit; ++i)
    {
        // Most characters start no format change: they only take the line height, without the call that
        // may move i and so keeps it out of a register.
        if (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].start <= i)
        {
            if (!ProcessFormatChanges(i))
                return false;
        }
        else
            m_LineHeights[size_t(i)] = m_StackLineHeight;
        RecordPosition(i);
        bool lineOk = true;
        if (i < m_Limit)
        {
            const uint16_t c = m_Text[size_t(i)];
            if (c == '\t')
            {
                if (!AddTab(i))
                    return false;
            }
            else if (c == ' ')
                AddSpace(i);
            else if (c == '\n')
                lineOk = FinishLine(i);
            else if (!AddGlyph(i, c))
                return false;
        }
        else
            lineOk = FinishLine(i);
        if (!lineOk)
        {
            m_Fits = m_Fits && i == m_Limit;
            if (!m_Settings.generateOutOfBounds)
                return m_Fits;
        }
    }
    return m_Fits;
}

// Applies every change due at i and moves i past the tag's own characters. These keep zero-size
// vertices and zero widths, so vertex and position indices still match the source text: a tag of
// length 3 at 5 covers 5 to 7 and layout resumes at 8. The loop repeats because another tag may
// start right there.
bool TextMeshGenerator::ProcessFormatChanges(int32_t& i)
{
    while (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].start <= i)
    {
        const FormatChange& change = m_Changes[m_NextChange];
        const int32_t end = std::min(i + change.length, m_Limit);
        m_Stack.Apply(change);
        m_StackLineHeight = LineHeightAtSize(m_Stack.Top().size);
        // A quad at the cut-off point is not drawn: its character lies outside the storage.
        if ((change.flags & (FormatChange::kQuad | FormatChange::kClosing)) == FormatChange::kQuad &&
            i < m_Limit)
        {
            if (!AddQuad(i, change))
                return false;
            ++i;
        }
        for (; i < end; ++i)
        {
            RecordPosition(i);
            SetVertices(i, 0.0f, 0.0f, 0.0f, 0.0f);
            m_Widths[size_t(i)] = 0.0f;
            // Height 0 keeps a tag from raising the line it stands in.
            m_LineHeights[size_t(i)] = 0.0f;
        }
        ++m_NextChange;
    }
    m_LineHeights[size_t(i)] = m_StackLineHeight;
    return true;
}

// Call this after the character's vertices, position and line height are stored but before the pen
// advances: WrapLine may move them to the next line, and the caller then adds the advance to the
// moved pen. The first character after white space starts a new word.
bool TextMeshGenerator::WrapTest(int32_t i, float advance)
{
    if (m_WhiteSpaceRun > 0)
    {
        m_WhiteSpaceRun = 0;
        m_WordStart = i;
        m_WordStartX = m_PenX;
    }
    // A width of 0 or less turns wrapping off, and a character that ends exactly on the edge still
    // fits.
    if (m_Settings.extentsX > 0.0f && m_PenX + advance > m_Settings.extentsX)
        return WrapLine(i);
    return true;
}

bool TextMeshGenerator::AddQuad(int32_t i, const FormatChange& change)
{
    RecordPosition(i);
    float s = Snap(float(m_Stack.Top().size));
    // A zero size falls back to the font's size, or to its ascent when the font has none.
    if (s == 0.0f)
        s = Snap(m_Font.m_FontSize != 0 ? float(m_Font.m_FontSize) : m_Font.m_Ascent);
    const float b = Snap(float(m_Font.m_FontSize) - m_Font.m_Ascent);
    // A zero or non-number height makes the ratio infinite or NaN: such a quad has no width.
    float w = Snap(s * (change.quadWidth / change.quadHeight));
    if (!std::isfinite(w))
        w = 0.0f;
    SetVertices(i, 0.0f, b - s, w, b);
    UIVertex* v = &m_Output[size_t(i) * 4];
    const float qx = change.quadX, qy = change.quadY, qw = change.quadWidth, qh = change.quadHeight;
    v[0].uv0 = Vector2f(qx, qy + qh);
    v[1].uv0 = Vector2f(qx + qw, qy + qh);
    v[2].uv0 = Vector2f(qx + qw, qy);
    v[3].uv0 = Vector2f(qx, qy);
    AddTriangles(i, m_Stack.Top().material);
    const float lh = LineHeightAtSize(TruncateToInt(s));
    m_LineHeights[size_t(i)] = lh;
    m_CurrentLineHeight = std::max(m_CurrentLineHeight, lh);
    m_Widths[size_t(i)] = w;
    if (!WrapTest(i, w))
        return false;
    m_WordWidth += w;
    m_PenX += w;
    m_LineWidth += w;
    // Kerning must not pair the next glyph with the one before the quad.
    m_PreviousGlyph = 0;
    return true;
}

TextMeshGenerator::GlyphQuad TextMeshGenerator::MeasureGlyph(uint16_t c, int32_t size, int32_t style) const
{
    Rectf vert, uv;
    bool flipped = false;
    m_Font.GetCharacterInfo(c, size, style, vert, uv, flipped);
    GlyphQuad glyph;
    glyph.advance = Snap(m_Font.GetCharacterAdvance(c, size, style));
    // A glyph without a width of its own takes its advance as the quad's width.
    if (vert.width == 0.0f)
        vert.width = glyph.advance;
    glyph.left = Snap(vert.x);
    glyph.right = Snap(vert.x + vert.width);
    // The font measures y upwards and the layout downwards, hence the negation: y 10 with height
    // -12 gives top -10 and bottom 2.
    glyph.top = Snap(-vert.y);
    glyph.bottom = Snap(-(vert.y + vert.height));
    if (!flipped)
    {
        glyph.uv[0] = Vector2f(uv.x, uv.y + uv.height);
        glyph.uv[1] = Vector2f(uv.x + uv.width, uv.y + uv.height);
        glyph.uv[2] = Vector2f(uv.x + uv.width, uv.y);
        glyph.uv[3] = Vector2f(uv.x, uv.y);
    }
    else
    {
        // A flipped glyph lies in the texture with its axes swapped, so the quad's top edge runs
        // along v instead of u.
        glyph.uv[0] = Vector2f(uv.x + uv.width, uv.y);
        glyph.uv[1] = Vector2f(uv.x + uv.width, uv.y + uv.height);
        glyph.uv[2] = Vector2f(uv.x, uv.y + uv.height);
        glyph.uv[3] = Vector2f(uv.x, uv.y);
    }
    return glyph;
}

// Valid only for codes below 256 and while m_CachesGlyphs is set, since the tables are sized only
// then.
const TextMeshGenerator::GlyphQuad& TextMeshGenerator::CachedGlyph(uint16_t c)
{
    if (m_GlyphKnown[c] == 0)
    {
        m_Glyphs[c] = MeasureGlyph(c, m_PixelSize, m_Settings.style);
        m_GlyphKnown[c] = 1;
    }
    return m_Glyphs[c];
}

bool TextMeshGenerator::AddGlyph(int32_t i, uint16_t c)
{
    const TextFormat& format = m_Stack.Top();
    GlyphQuad measured;
    const bool cached =
        m_CachesGlyphs && c < 256 && format.size == m_PixelSize && format.style == m_Settings.style;
    if (!cached)
        measured = MeasureGlyph(c, format.size, format.style);
    const GlyphQuad& glyph = !cached ? measured : m_GlyphKnown[c] != 0 ? m_Glyphs[c] : CachedGlyph(c);
    const float a = glyph.advance;
    m_Widths[size_t(i)] = a;
    if (!m_Font.m_KerningValues.empty() && m_PreviousGlyph >= 0)
    {
        const auto found = m_Font.m_KerningValues.find(KerningPair{uint16_t(m_PreviousGlyph), c});
        if (found != m_Font.m_KerningValues.end())
        {
            float k = found->second;
            if (m_PixelSize != 0)
                k *= m_Font.m_FontSize != 0 ? float(format.size / m_Font.m_FontSize) : 0.0f;
            k = Snap(k);
            // Pen, line width and word width move together; otherwise a wrapped word would carry a
            // wrong width to its new line.
            m_PenX += k;
            m_LineWidth += k;
            m_WordWidth += k;
        }
    }
    SetVertices(i, glyph.left, glyph.top, glyph.right, glyph.bottom);
    UIVertex* v = &m_Output[size_t(i) * 4];
    for (int32_t k = 0; k < 4; ++k)
        v[k].uv0 = glyph.uv[k];
    AddTriangles(i, format.material);
    m_CurrentLineHeight = std::max(m_CurrentLineHeight, m_LineHeights[size_t(i)]);
    if (!WrapTest(i, a))
        return false;
    m_WordWidth += a;
    m_PenX += a;
    m_LineWidth += a;
    m_PreviousGlyph = c;
    return true;
}

// There is no wrap test here, so spaces may run past the right edge and the next word does the
// wrapping. The first space of a run marks the character before it as the last visible one, which
// keeps trailing spaces out of a wrapped line's alignment.
void TextMeshGenerator::AddSpace(int32_t i)
{
    const TextFormat& format = m_Stack.Top();
    const float a = m_CachesGlyphs && format.size == m_PixelSize && format.style == m_Settings.style
                        ? CachedGlyph(' ').advance
                        : Snap(m_Font.GetCharacterAdvance(' ', format.size, format.style));
    SetVertices(i, 0.0f, 0.0f, a, 0.0f);
    m_Widths[size_t(i)] = a;
    if (m_WhiteSpaceRun == 0)
        m_LastVisible = i - 1;
    ++m_WhiteSpaceRun;
    m_LineWidth += a;
    m_WordWidth = 0.0f;
    m_PenX += a;
}

// Moves the pen to the next stop, even from a stop: with stops 22 apart, 30 goes to 44 and 44 goes
// to 66. A tab that opens a run of white space counts as visible for alignment.
bool TextMeshGenerator::AddTab(int32_t i)
{
    if (m_WhiteSpaceRun == 0)
        m_LastVisible = i;
    ++m_WhiteSpaceRun;
    const float n = std::floor(m_PenX / m_TabWidth);
    const float stop = Snap((n + 1.0f) * m_TabWidth);
    // The width of a tab is the distance it moves the pen.
    m_Widths[size_t(i)] = stop - m_PenX;
    m_PenX = stop;
    m_LineWidth = stop;
    SetVertices(i, 0.0f, 0.0f, 0.0f, 0.0f);
    m_WordWidth = 0.0f;
    if (m_Settings.extentsX > 0.0f && (n + 1.0f) * m_TabWidth > m_Settings.extentsX)
        return WrapLine(i);
    return true;
}

bool TextMeshGenerator::FinishLine(int32_t i)
{
    SetVertices(i, 0.0f, 0.0f, 0.0f, 0.0f);
    m_Widths[size_t(i)] = 0.0f;
    const float h = m_CurrentLineHeight;
    // AlignLine runs first, as an argument, and so measures the vertices before they move. The
    // newline or end position i moves along but is not measured.
    MoveVertices(m_LineStart, i, AlignLine(m_LineStart, i - 1, i), GetLineBaselineOffset(h));
    m_Lines.push_back(UILineInfo{m_LineStart, TruncateToInt(h), m_PenY});
    m_Widest = std::max(m_Widest, m_LineWidth);
    // The line's bottom must lie within the height; if not, the whole line is taken back unless
    // overflow is allowed.
    if (m_PenY + Snap(h) <= m_Settings.extentsY || m_Settings.generateOutOfBounds)
    {
        m_PenX = 0.0f;
        m_LineWidth = 0.0f;
        m_WhiteSpaceRun = 0;
        m_CurrentLineHeight = m_BaseLineHeight;
        m_PenY += Snap(h) + Snap(m_ExtraSpacing);
        m_LineStart = m_WordStart = m_LastVisible = i + 1;
        return true;
    }
    RollBack(m_LineStart);
    return false;
}

// Ends the line before the current word and carries that word, up to and including i, to the next
// line. With a limit of 100, a word starting at 80, the pen at 95 and an advance of 10, the word
// shifts left by 80 and the pen continues from 15.
bool TextMeshGenerator::WrapLine(int32_t i)
{
    // The word fills the whole line, so it is split before character i, and the text counts as not
    // fitting.
    if (m_WordStart == m_LineStart)
    {
        m_WordStart = i;
        m_WordWidth = 0.0f;
        m_WordStartX = m_PenX;
        m_LastVisible = i - 1;
        m_Fits = false;
    }
    // The height is measured afresh because m_CurrentLineHeight may already include taller
    // characters of the word that is leaving.
    float h = m_LineHeights[size_t(m_LineStart)];
    for (int32_t k = m_LineStart + 1; k < m_WordStart; ++k)
        h = std::max(h, m_LineHeights[size_t(k)]);
    float next = m_BaseLineHeight;
    for (int32_t k = m_WordStart; k <= i; ++k)
        next = std::max(next, m_LineHeights[size_t(k)]);
    m_Lines.push_back(UILineInfo{m_LineStart, TruncateToInt(h), m_PenY});
    // The line's alignment and baseline in one pass over its vertices.
    MoveVertices(m_LineStart, m_WordStart - 1, AlignLine(m_LineStart, m_LastVisible, m_WordStart - 1),
                 GetLineBaselineOffset(h));
    m_Widest = std::max(m_Widest, m_WordStartX);
    const float step = Snap(h) + Snap(m_ExtraSpacing);
    m_PenY += step;
    m_CurrentLineHeight = next;
    // Tested before the word moves, so a roll-back drops just the word and leaves the finished
    // line in place.
    if (m_PenY + Snap(next) > m_Settings.extentsY)
    {
        m_Fits = false;
        if (!m_Settings.generateOutOfBounds)
        {
            RollBack(m_WordStart);
            return false;
        }
    }
    MoveVertices(m_WordStart, i, -m_WordStartX, step);
    for (int32_t k = m_WordStart; k <= i; ++k)
    {
        m_Positions[size_t(k)].x -= m_WordStartX;
        m_Positions[size_t(k)].y += step;
    }
    m_PenX -= m_WordStartX;
    // The word's width so far, without character i, whose advance the caller adds after a glyph or
    // quad.
    m_LineWidth = m_WordWidth;
    m_LineStart = m_WordStart;
    m_WordStartX = 0.0f;
    m_LastVisible = m_WordStart;
    return true;
}

// Measures from first to last but shifts the stored positions through end, so trailing white space
// follows its line. The caller must move the vertices by the returned offset. x = 0 becomes the
// left edge, centre or right edge: a line from 0 to 50 shifts by -25 when centred and by -50 when
// right-aligned.
float TextMeshGenerator::AlignLine(int32_t first, int32_t last, int32_t end)
{
    if (first > last)
        return 0.0f;
    const float right = m_Settings.alignByGeometry ? m_Output[size_t(last) * 4 + 1].position.x
                                                   : m_Positions[size_t(last)].x + m_Widths[size_t(last)];
    const float left =
        m_Settings.alignByGeometry ? m_Output[size_t(first) * 4].position.x : m_Positions[size_t(first)].x;
    float offset = -left;
    if (m_Settings.alignment == 2)
        offset = -right;
    else if (m_Settings.alignment == 1)
        offset = -(left + right) / 2.0f;
    offset = Snap(offset);
    if (offset != 0.0f)
        for (int32_t k = first; k <= end; ++k)
            m_Positions[size_t(k)].x += offset;
    return offset;
}

Rectf TextMeshGenerator::GetBounds() const
{
    const float w = Snap(m_Widest);
    float x = 0.0f;
    if (m_Settings.alignment == 1)
        x = -w / 2.0f;
    else if (m_Settings.alignment == 2)
        x = -w;
    // Finishing a line also adds the extra spacing below it, which does not belong to the text.
    // Two lines of height 20 with extra spacing 10 leave the pen at 60 and give a height of 50.
    return Rectf{x, 0.0f, w, m_PenY - Snap(m_ExtraSpacing)};
}
} // namespace TextRenderingPrivate

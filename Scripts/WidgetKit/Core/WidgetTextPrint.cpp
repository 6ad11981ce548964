/*
 * Turns a label's text into quads: vertices, and on request texture coordinates and colours. Print
 * walks the characters and sends each to a newline, code, symbol or glyph step, while a Pen
 * carries position, style and colours between them. MakeRoom wraps a line before an item is added,
 * and AlignLine then shifts or stretches the finished line's vertices in place. The lists that are
 * given must grow in step, four entries per quad and four quads for a bold glyph. Colour codes
 * work on one stack shared by all prints, which Print seeds and clears.
 */
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"

#include <algorithm>

namespace WidgetKit
{
namespace
{
using OrvelEngine::Color;
using OrvelEngine::Color32;
using OrvelEngine::Rect;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

// The four copies of a bold glyph, a quarter pixel apart each way.
constexpr float kBoldOffsets[8] = {-0.25f, 0.0f, 0.25f, 0.0f, 0.0f, -0.25f, 0.0f, 0.25f};
constexpr Color kWhite{1, 1, 1, 1};

Color Times(Color a, Color b)
{
    return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Color Mix(Color a, Color b, float t)
{
    // AddColors can pass a t outside 0 to 1 for a glyph reaching beyond the font size; it then
    // takes the end colour.
    t = std::clamp(t, 0.0f, 1.0f);
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// What one print keeps between its characters.
struct Pen
{
    Pen(BufferList<Vector3>& v, BufferList<Vector2>* uv, BufferList<Color32>* c)
        : vertices(v), texCoords(uv), colors(c)
    {
    }
    BufferList<Vector3>& vertices;
    BufferList<Vector2>* texCoords;
    BufferList<Color32>* colors;
    // The pen starts at the top left, and y counts downward, so it is subtracted when vertices are
    // made.
    float x = 0, y = 0;
    // Index in vertices of the current line's first entry, where alignment begins.
    int32_t lineStart = 0;
    int32_t prev = 0;
    WidgetText::Style style;
    // The colour of plain text, and the source of a symbol's alpha. It and the gradient pair stay
    // as they are until the next code.
    Color32 uc{};
    Color gLow{}, gHigh{};
    bool bitmap = false;
    // Used just for a bitmap font: its part of the texture, and the factors from font pixels to
    // texture coordinates.
    Rect area{};
    float invX = 0, invY = 0;

    // Each list is extended by 4 * Copies(), so a bold glyph takes 16 entries and a plain one 4.
    int32_t Copies() const { return style.bold ? 4 : 1; }
};

// Created on first use and kept from then on. A print started before another has finished would
// share its entries.
BufferList<Color>& ColorStack()
{
    static calvex::Ref<BufferList<Color>> stack = NewBufferList<Color>();
    return *stack;
}

void EndLine(Pen& pen)
{
    if (WidgetText::lineAlignment != 1 && pen.lineStart < pen.vertices.count)
        WidgetText::AlignLine(pen.vertices, pen.lineStart, pen.x - WidgetText::scaledAdvanceGap);
    pen.lineStart = pen.vertices.count;
}

// Recomputes the pen's colours after a code, from the top of the stack, so the stack must not be
// empty.
void ApplyCodeColor(Pen& pen)
{
    BufferList<Color>& stack = ColorStack();
    Color col = stack.Get(stack.count - 1);
    // With ignoreTint, the code's colour replaces the label's and just the label's alpha still
    // applies.
    if (pen.style.ignoreTint)
        col.a *= WidgetText::codeAlpha * WidgetText::baseColor.a;
    else
    {
        col = Times(WidgetText::baseColor, col);
        col.a *= WidgetText::codeAlpha;
    }
    pen.uc = Color32::FromColor(col);
    float a = col.a;
    // Only the gradient gets this extra alpha. It leaves out the top two entries: a stack of four
    // multiplies in entries 0 and 1.
    for (int32_t k = 0; k + 2 < stack.count; ++k)
        a *= stack.Get(k).a;
    if (WidgetText::useGradient)
    {
        const Color tint{col.r, col.g, col.b, a};
        pen.gLow = Times(WidgetText::gradientLow, tint);
        pen.gHigh = Times(WidgetText::gradientHigh, tint);
    }
}

// Font pixels to texture coordinates within the font's area (rows from its top); an engine font's
// glyphs are in texture coordinates already.
Vector2 ToTexture(const Pen& pen, Vector2 pixels)
{
    if (!pen.bitmap)
        return pixels;
    // With the area at y 0.5, 0.25 high and 256 pixels tall, row 128 lands at 0.5 + 0.25 - 0.125 =
    // 0.625.
    return {pen.area.x + pen.invX * pixels.x, pen.area.y + pen.area.height - pen.invY * pixels.y};
}

void Fill(Color32* first, int32_t n, Color32 value)
{
    for (int32_t i = 0; i < n; ++i)
        first[i] = value;
}

void AddColors(Pen& pen, const WidgetText::PrintedGlyph& g)
{
    if (pen.colors == nullptr)
        return;
    // For a mask that names one channel, the text colour is squeezed into 0 to 0.49 and the named
    // channel raised by 0.51. White with mask 1 gives blue 1 and the rest 0.49, so the named
    // channel is the highest for any text colour. The gradient is not applied to such glyphs.
    if (g.channelMask != 0 && g.channelMask != 15)
    {
        Color col{pen.uc.r / 255.0f * 0.49f, pen.uc.g / 255.0f * 0.49f, pen.uc.b / 255.0f * 0.49f,
                  pen.uc.a / 255.0f * 0.49f};
        float* channel = g.channelMask == 1   ? &col.b
                         : g.channelMask == 2 ? &col.g
                         : g.channelMask == 4 ? &col.r
                                              : &col.a;
        *channel += 0.51f;
        Fill(pen.colors->Extend(4 * pen.Copies()), 4 * pen.Copies(), Color32::FromColor(col));
        return;
    }
    if (!WidgetText::useGradient)
    {
        Fill(pen.colors->Extend(4 * pen.Copies()), 4 * pen.Copies(), pen.uc);
        return;
    }
    // Turns the glyph's vertical extent into its place between the gradient's ends. With a size of
    // 20 and a scale of 1, a glyph from -15 to -5 gives 0.25 and 0.75; a tail down to -24 gives
    // -0.2, which Mix clamps to 0.
    const float sizePD = static_cast<float>(WidgetText::pixelSize) * WidgetText::densityFactor;
    const float lo = (sizePD + g.vertMin.y / WidgetText::sizeScale) / sizePD;
    const float hi = (sizePD + g.vertMax.y / WidgetText::sizeScale) / sizePD;
    const Color32 low = Color32::FromColor(Mix(pen.gLow, pen.gHigh, lo));
    const Color32 high = Color32::FromColor(Mix(pen.gLow, pen.gHigh, hi));
    Color32* c = pen.colors->Extend(4 * pen.Copies());
    for (int32_t k = 0; k < pen.Copies(); ++k, c += 4)
    {
        // Entries 0 and 3 are the bottom corners, as AddQuad orders them.
        c[0] = c[3] = low;
        c[1] = c[2] = high;
    }
}

// The skew moves the bottom edge left and the top edge right by the same amount, so an italic
// glyph leans about its middle.
void AddQuad(Pen& pen, float x0, float y0, float x1, float y1, float skew)
{
    if (!pen.style.bold)
    {
        // Most glyphs: one copy, unshifted. Adding 0 still turns -0 into 0, as the copies' offsets do.
        Vector3* v = pen.vertices.Extend(4);
        v[0] = {x0 - skew + 0.0f, y0 + 0.0f, 0};
        v[1] = {x0 + skew + 0.0f, y1 + 0.0f, 0};
        v[2] = {x1 + skew + 0.0f, y1 + 0.0f, 0};
        v[3] = {x1 - skew + 0.0f, y0 + 0.0f, 0};
        return;
    }
    Vector3* v = pen.vertices.Extend(4 * pen.Copies());
    for (int32_t k = 0; k < pen.Copies(); ++k, v += 4)
    {
        const float dx = pen.style.bold ? kBoldOffsets[2 * k] : 0.0f;
        const float dy = pen.style.bold ? kBoldOffsets[2 * k + 1] : 0.0f;
        v[0] = {x0 - skew + dx, y0 + dy, 0};
        v[1] = {x0 + skew + dx, y1 + dy, 0};
        v[2] = {x1 + skew + dx, y1 + dy, 0};
        v[3] = {x1 - skew + dx, y0 + dy, 0};
    }
}

// Draws the underline or strike for one character by stretching a glyph from the pen to x2. Strike
// wins when both are on, and a font without that glyph draws no line.
void AddLine(Pen& pen, char16_t c, float x2)
{
    const WidgetText::PrintedGlyph* found = WidgetText::FillGlyph(pen.style.strike ? u'-' : u'_', c);
    if (found == nullptr)
        return;
    const WidgetText::PrintedGlyph d = *found;
    if (pen.texCoords != nullptr)
    {
        const Vector2 uv0 = ToTexture(pen, d.uv0), uv2 = ToTexture(pen, d.uv2);
        // All corners take the middle column of the glyph, so a line of any length is filled
        // evenly and its end shapes are never stretched.
        const float cx = (uv0.x + uv2.x) * 0.5f;
        for (int32_t k = 0; k < pen.Copies(); ++k)
            for (const Vector2& uv :
                 {Vector2{cx, uv0.y}, Vector2{cx, uv2.y}, Vector2{cx, uv2.y}, Vector2{cx, uv0.y}})
                pen.texCoords->Add(uv);
    }
    // The line spans the gap after the character too, so neighbouring pieces join. It starts at
    // pen.x, so PrintGlyph must call this before it moves the pen.
    AddQuad(pen, pen.x, d.vertMin.y - pen.y, x2, d.vertMax.y - pen.y, 0.0f);
    WidgetText::PrintedGlyph plain = d;
    plain.channelMask = 0;
    AddColors(pen, plain);
}

// Moves the pen to the next line when an item advancing by w does not fit; false when it does not fit
// on an empty line, which ends printing.
bool MakeRoom(Pen& pen, float w, float& x0, float& y0, float& x1, float& y1)
{
    if (WidgetMath::RoundToInt(pen.x + w) <= WidgetText::wrapWidth)
        return true;
    if (pen.x == 0.0f)
        return false;
    EndLine(pen);
    // The corners were worked out from the old pen, so they move by it before it is cleared: with
    // the pen at 90, an x0 of 92 becomes 2.
    x0 -= pen.x;
    x1 -= pen.x;
    y0 -= WidgetText::lineStep;
    y1 -= WidgetText::lineStep;
    pen.y += WidgetText::lineStep;
    pen.x = 0.0f;
    return true;
}

// False when the symbol does not fit on an empty line, which ends printing.
bool PrintSymbol(Pen& pen, const FontSymbol& s)
{
    const float k = WidgetText::sizeScale;
    const auto f = [](int32_t value) { return static_cast<float>(value); };
    float x0 = pen.x + f(s.offsetX) * k, x1 = x0 + f(s.width) * k;
    float y1 = -(pen.y + f(s.offsetY) * k), y0 = y1 - f(s.height) * k;
    if (!MakeRoom(pen, f(s.advance) * k, x0, y0, x1, y1))
        return false;
    // A symbol is a single quad even in bold text, so the other lists also get just four entries
    // here.
    for (const Vector3& corner :
         {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}})
        pen.vertices.Add(corner);
    pen.x += WidgetText::scaledAdvanceGap + f(s.advance) * k;
    pen.prev = 0;
    if (pen.texCoords != nullptr)
    {
        const Rect& r = s.uvRect;
        for (const Vector2& uv : {Vector2{r.x, r.y}, Vector2{r.x, r.y + r.height},
                                  Vector2{r.x + r.width, r.y + r.height}, Vector2{r.x + r.width, r.y}})
            pen.texCoords->Add(uv);
    }
    if (pen.colors != nullptr)
    {
        const Color32 white{255, 255, 255, pen.uc.a};
        // Style 2 tints the symbol with the text colour; otherwise it keeps its own colours and
        // follows only the text's alpha.
        for (int32_t n = 0; n < 4; ++n)
            pen.colors->Add(WidgetText::symbolStyle == 2 ? pen.uc : white);
    }
    return true;
}

// False when the glyph does not fit on an empty line, which ends printing.
bool PrintGlyph(Pen& pen, char16_t c, WidgetText::PrintedGlyph g)
{
    const float gap = WidgetText::scaledAdvanceGap;
    // A script glyph shrinks to three quarters and is then moved: at a text size of 20 and a scale
    // of 1, shift 1 lowers it by 8 and the other raises it by 1. The glyph is passed by value, so
    // the caller's copy keeps its size.
    if (pen.style.scriptShift != 0)
    {
        g.vertMin = {g.vertMin.x * 0.75f, g.vertMin.y * 0.75f};
        g.vertMax = {g.vertMax.x * 0.75f, g.vertMax.y * 0.75f};
        const float shift = WidgetText::sizeScale * static_cast<float>(WidgetText::textSize) *
                            (pen.style.scriptShift == 1 ? -0.4f : 0.05f);
        g.vertMin.y += shift;
        g.vertMax.y += shift;
    }
    float x0 = pen.x + g.vertMin.x, y0 = g.vertMin.y - pen.y;
    float x1 = pen.x + g.vertMax.x, y1 = g.vertMax.y - pen.y;
    // A positive gap does not count towards the fit: with a wrap width of 100, the pen at 90, an
    // advance of 10 and a gap of 2, the glyph stays on the line.
    if (!MakeRoom(pen, g.advance + (gap < 0.0f ? gap : 0.0f), x0, y0, x1, y1))
        return false;
    const float advance = (gap + g.advance) * (pen.style.scriptShift != 0 ? 0.75f : 1.0f);
    // A plain space only moves the pen. An underlined or struck one goes on, so that the line runs
    // through it.
    if (WidgetText::IsSpaceCharacter(c) && !pen.style.underline && !pen.style.strike)
    {
        pen.x += advance;
        pen.prev = c;
        return true;
    }
    const float x2 = pen.x + advance;
    if (pen.texCoords != nullptr)
    {
        const Vector2 uv0 = ToTexture(pen, g.uv0), uv2 = ToTexture(pen, g.uv2);
        // A bitmap glyph is an upright rectangle, so its other two corners are mixed from these;
        // an engine font's glyph brings all four.
        const Vector2 uv1 = pen.bitmap ? Vector2{uv0.x, uv2.y} : g.uv1;
        const Vector2 uv3 = pen.bitmap ? Vector2{uv2.x, uv0.y} : g.uv3;
        Vector2* t = pen.texCoords->Extend(4 * pen.Copies());
        for (int32_t k = 0; k < pen.Copies(); ++k, t += 4)
        {
            t[0] = uv0;
            t[1] = uv1;
            t[2] = uv2;
            t[3] = uv3;
        }
    }
    AddColors(pen, g);
    // Comes to a tenth of the glyph's height: 15 high at a text size of 20 gives 0.75 * 2 = 1.5.
    const float skew = pen.style.italic ? ((y1 - y0) / static_cast<float>(WidgetText::textSize)) *
                                              (WidgetText::textSize * 0.1f)
                                        : 0.0f;
    AddQuad(pen, x0, y0, x1, y1, skew);
    if (pen.style.underline || pen.style.strike)
        AddLine(pen, c, x2);
    pen.x = x2;
    pen.prev = c;
    return true;
}
} // namespace

OrvelEngine::Color WidgetText::baseColor{1, 1, 1, 1};
bool WidgetText::useGradient = false;
// Low colours the bottom of a glyph and high the top, and they take effect only while useGradient
// is on.
OrvelEngine::Color WidgetText::gradientLow{1, 1, 1, 1};
OrvelEngine::Color WidgetText::gradientHigh{1, 1, 1, 1};
bool WidgetText::premultiplied = false;

// Appends to the lists without clearing them, and an empty text adds nothing. Either optional list
// may be null. An item too wide for an empty line ends the print, and what was printed before it
// stays.
void WidgetText::Print(std::u16string_view text, BufferList<Vector3>& vertices,
                       BufferList<Vector2>* texCoords, BufferList<Color32>* colors)
{
    if (text.empty())
        return;
    Pen pen(vertices, texCoords, colors);
    pen.lineStart = vertices.count;
    RequestCharacters(text);
    const GlyphReuse reuse;
    BufferList<Color>& stack = ColorStack();
    // White at the bottom means that a code closing all others brings back exactly baseColor.
    stack.Add(kWhite);
    codeAlpha = 1.0f;
    // ApplyCodeColor runs only after a code, so text without codes depends on these starting
    // colours.
    pen.gLow = Times(baseColor, gradientLow);
    pen.gHigh = Times(baseColor, gradientHigh);
    pen.uc = Color32::FromColor(baseColor);
    pen.bitmap = !bitmapFont.IsNull();
    if (pen.bitmap && !bitmapFont->GetFontData().IsNull())
    {
        const BitmapFontData& data = *bitmapFont->GetFontData();
        // Looking the glyph sprite up the first time trims the glyphs: before any is read.
        pen.area = bitmapFont->GetGlyphArea();
        // A texture size of 0 gives a factor of 0 instead of a division by zero.
        pen.invX = data.textureWidth > 0 ? pen.area.width / static_cast<float>(data.textureWidth) : 0.0f;
        pen.invY = data.textureHeight > 0 ? pen.area.height / static_cast<float>(data.textureHeight) : 0.0f;
    }
    for (int32_t i = 0; i < static_cast<int32_t>(text.size()); ++i)
    {
        const char16_t c = text[static_cast<size_t>(i)];
        if (c == u'\n')
        {
            EndLine(pen);
            pen.y += lineStep;
            pen.x = 0.0f;
            pen.prev = 0;
            continue;
        }
        if (c < 0x20)
        {
            pen.prev = c;
            continue;
        }
        // Parsed on a copy, so that i stays put when the parse fails and the bracket is printed as
        // a normal character.
        int32_t codeEnd = i;
        // Every code opens with a bracket: other characters skip the parse.
        if (parseCodes && c == u'[' && ParseCode(text, codeEnd, &stack, premultiplied, pen.style))
        {
            ApplyCodeColor(pen);
            i = codeEnd - 1;
            continue;
        }
        if (FontSymbol* symbol = symbolsActive ? ParseSymbol(text, i) : nullptr)
        {
            if (!PrintSymbol(pen, *symbol))
                break;
            i = std::clamp(i + symbol->GetLength() - 1, i, static_cast<int32_t>(text.size()) - 1);
            continue;
        }
        // A character the font lacks is passed over, with the pen and the kerning pair unchanged.
        const PrintedGlyph* g = FillGlyph(c, pen.prev);
        if (g != nullptr && !PrintGlyph(pen, c, *g))
            break;
    }
    // The last line has no newline or wrap to end it, so it is aligned here, also after an early
    // stop.
    if (lineAlignment != 1 && pen.lineStart < vertices.count)
        AlignLine(vertices, pen.lineStart, pen.x - scaledAdvanceGap);
    // Entries left behind would multiply their alpha into the next print's gradient.
    stack.Clear();
}

// Moves the entries from first to the end of the list, so it must run before the next line adds
// any. Alignment 2 centres, 3 goes right and 4 justifies.
void WidgetText::AlignLine(BufferList<Vector3>& vertices, int32_t first, float printedWidth)
{
    const float box = static_cast<float>(boxWidth);
    const auto shift = [&](float pad)
    {
        for (int32_t i = first; i < vertices.count; ++i)
            vertices.Get(i).x += pad;
    };
    if (lineAlignment == 2 || lineAlignment == 3)
    {
        float pad = lineAlignment == 2 ? (box - printedWidth) * 0.5f : box - printedWidth;
        // A line wider than the box keeps its left edge instead of being pushed out to the left.
        if (pad < 0.0f)
            return;
        // A centred line of odd remainder in an even box, or the other way round, lands on whole pixels.
        if (lineAlignment == 2 &&
            (WidgetMath::RoundToInt(box - printedWidth) & 1) != (WidgetMath::RoundToInt(box) & 1))
            pad += 0.5f * sizeScale;
        shift(pad);
        return;
    }
    const int32_t quads = (vertices.count - first) / 4;
    // Short lines, such as the end of a paragraph, are not stretched, nor are nearly full ones: in
    // a box of 200, a width of 120 stays, 150 is stretched and 199 stays.
    if (lineAlignment != 4 || box * 0.65f > printedWidth || (box - printedWidth) * 0.5f < 1.0f || quads < 1)
        return;
    const float scale = box / printedWidth;
    const float step = 1.0f / static_cast<float>(quads - 1);
    // The first quad keeps its place, so a single quad never uses step, whose divisor would be 0.
    for (int32_t j = 1; j < quads; ++j)
    {
        Vector3* quad = &vertices.Get(first + 4 * j);
        const float a = quad[0].x, b = quad[2].x, w = b - a;
        const float t = static_cast<float>(j) * step;
        // The blend keeps each quad's width and brings the last to the box's edge. With a box of
        // 200, a printed width of 160 and five quads, the last from 150 to 160 moves to 190 to
        // 200, and a middle one from 70 to 80 moves to 89 to 99.
        const float left = WidgetMath::Round(WidgetMath::Lerp(a * scale, b * scale - w, t));
        const float right = WidgetMath::Round(WidgetMath::Lerp(a * scale + w, b * scale, t));
        quad[0].x = quad[1].x = left;
        quad[2].x = quad[3].x = right;
    }
}
} // namespace WidgetKit

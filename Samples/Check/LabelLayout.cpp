/*
 * Turns a label's settings, font metrics and symbol list into positioned, coloured quads, choosing
 * the scale and the line breaks on the way. LayOutLabel first refuses codes and settings it does
 * not model, then fills one Text, whose scale, gap and line step are rewritten for each size
 * tried. Wrap must see those metrics before it breaks the string; MeasureText and Print then work
 * on the wrapped string, not the raw one. Print drives a Printer, which carries the pen, the
 * colour stack and the current line from one character to the next. Quads start from a top left
 * origin with y falling below zero, are shifted by the pivot, and only then are copied for
 * effects.
 */
#include "Samples/Check/LabelLayout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// The kit's stand-in for an unbounded size.
constexpr float kUnbounded = 1000000;
// Looked up and kerned as an ordinary space but given half its advance, rounded down: a space of 7
// makes this one 3.
constexpr char16_t kThinSpace = 0x2009;

// Ties go to the even neighbour in the default rounding mode, so 2.5 gives 2 and -0.5 gives 0. The
// width tests rely on this to let a line run over by half a unit.
int32_t RoundToInt(float value)
{
    return int32_t(std::nearbyint(value));
}

// These are the characters Wrap may break at and Glyph steps over without a quad. The line feed is
// not among them; it is handled on its own.
bool IsSpace(char16_t c)
{
    return c == 0x20 || c == 0x2009 || c == 0x200A || c == 0x200B;
}

int32_t HexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Does no bounds check: the caller must know that from + count lies within the text.
bool HexRun(const std::u16string& text, size_t from, size_t count)
{
    for (size_t k = from; k < from + count; ++k)
        if (HexValue(text[k]) < 0)
            return false;
    return true;
}

enum class Code
{
    kNone,
    kPop,
    kColour,
    kOther, // might be a style, script, alpha or link code: not modelled
};

// The code at i, its end and, for a colour, its channels (alpha < 0 for a six-digit code).
Code CodeAt(const std::u16string& text, size_t i, size_t& end, float rgba[4])
{
    const size_t n = text.size();
    // The shortest code has three characters, so past this test reading up to i + 2 is in range.
    if (text[i] != '[' || i + 3 > n)
        return Code::kNone;
    if (text[i + 1] == '-' && text[i + 2] == ']')
        return end = i + 3, Code::kPop;
    // The closing bracket must stand exactly after the digits, and the length is tested before
    // HexRun reads them. "[FF0000]" matches at six digits, with its bracket at i + 7.
    for (const size_t digits : {size_t(6), size_t(8)})
        if (i + digits + 2 <= n && text[i + digits + 1] == ']' && HexRun(text, i + 1, digits))
        {
            // Marks a colour without its own alpha; eight digits overwrite it in the loop below.
            rgba[3] = -1;
            for (size_t c = 0; c < digits / 2; ++c)
                rgba[c] =
                    float(HexValue(text[i + 1 + 2 * c]) * 16 + HexValue(text[i + 2 + 2 * c])) * 0.003921569f;
            return end = i + digits + 2, Code::kColour;
        }
    // Catches brackets around one to four characters, such as "[b]", and plain text like "[1]"
    // too. The end is left unset here, so callers must not step to it.
    for (size_t close = i + 2; close < std::min(n, i + 6); ++close)
        if (text[close] == ']')
            return Code::kOther;
    return text.compare(i, 5, u"[url=") == 0 ? Code::kOther : Code::kNone;
}

// The negated test also sends a NaN to 0. Fractions are cut, not rounded: 0.5 gives 127.
uint8_t ToByte(float channel)
{
    return !(channel > 0) ? 0 : channel > 1 ? 255 : uint8_t(channel * 255);
}

// The settings of one text operation and the glyph metrics they give.
struct Text
{
    // Held by reference, so the font and the symbols must outlive this object.
    const FontGlyphs& font;
    const std::vector<LabelSymbol>& symbols;
    float scale = 1;
    float gap = 0;      // the scaled character spacing
    float lineStep = 0; // the scaled line height
    float wrapWidth = kUnbounded, wrapHeight = kUnbounded, boxWidth = kUnbounded;
    // Zero means no limit.
    int32_t lineLimit = 0;
    // 1 is left, 2 centred, 3 right; LayOutLabel resolves the setting 0 before it gets here.
    int32_t alignment = 1;
    bool codes = true;
    bool symbolsOn = false;
    bool tintSymbols = false;

    const LabelSymbol* SymbolAt(const std::u16string& text, size_t i, int32_t& index) const
    {
        if (!symbolsOn)
            return nullptr;
        // The first match in list order wins, so a sequence that begins a longer one hides it if
        // listed earlier.
        for (size_t s = 0; s < symbols.size(); ++s)
            if (text.compare(i, symbols[s].sequence.size(), symbols[s].sequence) == 0)
                return index = int32_t(s), &symbols[s];
        return nullptr;
    }

    const FontGlyph* GlyphOf(char16_t c) const { return font.Find(c == kThinSpace ? u' ' : c); }

    int32_t Advance(char16_t c, const FontGlyph& glyph) const
    {
        return c == kThinSpace ? glyph.advance >> 1 : glyph.advance;
    }

    // The kerned advance without the gap. Zero stands for a character the font lacks, which
    // callers skip. With advance 10, kerning -1 and scale 0.5 it gives 4.5.
    float Measure(char16_t c, char16_t prev) const
    {
        const FontGlyph* glyph = GlyphOf(c);
        if (glyph == nullptr)
            return 0;
        const int32_t kern = prev != 0 ? font.Kerning(prev, c == kThinSpace ? u' ' : c) : 0;
        return scale * float(Advance(c, *glyph) + kern);
    }

    // Includes the gap, unlike Measure, so callers add the gap to glyphs only.
    float SymbolWidth(const LabelSymbol& s) const { return gap + float(s.advance) * scale; }

    std::u16string Stripped(const std::u16string& text) const
    {
        std::u16string out;
        float rgba[4];
        for (size_t i = 0; i < text.size();)
        {
            size_t end = i;
            if (codes && CodeAt(text, i, end, rgba) != Code::kNone)
                i = end;
            else
                out += text[i++];
        }
        return out;
    }

    // The width and height the text prints at, wrapped at the wrap width.
    void MeasureText(const std::u16string& raw, float& width, float& height) const
    {
        const std::u16string text = Stripped(raw);
        width = height = 0;
        if (text.empty())
            return;
        float x = 0, y = 0, maxX = 0;
        char16_t prev = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const char16_t c = text[i];
            if (c == '\n')
            {
                maxX = std::max(maxX, x), x = 0, y += lineStep;
                continue;
            }
            if (c < 0x20)
                continue;
            int32_t index = -1;
            float w = 0;
            // Moves i to the sequence's last character, as the loop steps once more, and clears
            // prev so that nothing kerns against a symbol.
            if (const LabelSymbol* s = SymbolAt(text, i, index))
                w = SymbolWidth(*s), i += s->sequence.size() - 1, prev = 0;
            else if ((w = Measure(c, prev)) == 0)
                continue;
            else
                w += gap, prev = c;
            // Wraps again at the same width, because Wrap puts no line feed where it cuts a long
            // word.
            if (RoundToInt(x + w) > wrapWidth)
            {
                if (x > maxX)
                    maxX = x - gap;
                x = w, y += lineStep;
            }
            else
                x += w;
        }
        // The last line has no line feed to close it. The gap after its last character is not
        // printed: two glyphs of 10 with a gap of 2 bring x to 24 and the width to 22.
        if (x > maxX)
            maxX = x - gap;
        width = maxX, height = y + lineStep;
    }

    bool Wrap(const std::u16string& text, std::u16string& out) const;
    void Print(const std::u16string& text, const float baseColor[4], std::vector<LabelQuad>& quads) const;
    void AlignLine(std::vector<LabelQuad>& quads, size_t first, float printedWidth) const;
};

// Ends a line keeping the text's length: a trailing space becomes the line feed.
void BreakLineInPlace(std::u16string& out)
{
    // Where a word is cut there is no space to give up, so the string stays as it is and the break
    // is left to MeasureText and Fit.
    if (out.size() > 1 && IsSpace(out.back()))
        out.back() = '\n';
}

// Copies the text in runs as words are completed. False means that the area is too small, a word
// had to be cut or text was left over; out may then hold only part of the text.
bool Text::Wrap(const std::u16string& text, std::u16string& out) const
{
    out.clear();
    if (wrapWidth < 1 || wrapHeight < 1 || lineStep < 1)
        return false;
    const float height = lineLimit > 0 ? std::min(wrapHeight, lineStep * float(lineLimit)) : wrapHeight;
    const float lines = lineLimit > 0 ? float(lineLimit) : kUnbounded;
    // The small addition absorbs float error, so a quotient of 2.999 still counts as 3 lines.
    const int32_t maxLines = int32_t(std::floor(std::min(lines, height / lineStep) + 0.01f));
    if (maxLines == 0)
        return false;
    float remaining = wrapWidth;
    // start is the first character not yet copied to out; everything from there to offset is the
    // pending word.
    size_t start = 0, offset = 0;
    int32_t lineCount = 1;
    char16_t prev = 0;
    // lineIsEmpty says that no finished word stands on this line yet, which decides below between
    // moving the pending word and cutting it.
    bool lineIsEmpty = true, fits = true, eastern = false;
    float rgba[4];
    while (offset < text.size())
    {
        const char16_t c = text[offset];
        // Stays set for the rest of the text once such a character is met. From then on spaces no
        // longer finish words, and a line may break between any two characters.
        eastern = eastern || c >= 0x3000;
        if (c == '\n')
        {
            if (lineCount == maxLines)
                break;
            remaining = wrapWidth;
            // The copied run includes the line feed itself.
            out += start < offset ? text.substr(start, offset - start + 1) : u"\n";
            lineIsEmpty = true, ++lineCount, start = offset + 1, prev = 0, ++offset;
            continue;
        }
        size_t end = offset;
        if (codes && CodeAt(text, offset, end, rgba) != Code::kNone)
        {
            // A code takes no width, but start stays put, so it is copied with its run and Print
            // still finds it.
            offset = end;
            continue;
        }
        int32_t index = -1;
        const LabelSymbol* symbol = SymbolAt(text, offset, index);
        float w = symbol != nullptr ? SymbolWidth(*symbol) : Measure(c, prev);
        if (symbol == nullptr && w == 0)
        {
            ++offset;
            continue;
        }
        if (symbol == nullptr)
            w += gap;
        remaining -= w;
        // A space finishes the word, which is copied together with it; BreakLineInPlace may later
        // turn that space into the line feed.
        if (IsSpace(c) && !eastern && start < offset)
        {
            size_t n = offset - start + 1;
            // With no room left on the last line the space itself is dropped.
            if (lineCount == maxLines && remaining <= 0)
                --n;
            out += text.substr(start, n);
            lineIsEmpty = false, start = offset + 1;
        }
        if (RoundToInt(remaining) < 0)
        {
            // Moves the whole pending word down by going back to its start and measuring it again.
            // At width 50 with glyphs of 10, "aaa bbb" overflows at the third b; out becomes "aaa"
            // and a line feed, and bbb leaves 20.
            if (!lineIsEmpty && lineCount < maxLines)
            {
                lineIsEmpty = true, remaining = wrapWidth, offset = start, prev = 0;
                BreakLineInPlace(out);
                ++lineCount;
                continue;
            }
            if (offset > start)
                out += text.substr(start, offset - start);
            // Cutting a word counts as not fitting, although wrapping goes on, so that LayOutLabel
            // can try a smaller size.
            if (!IsSpace(c) && !eastern)
                fits = false;
            if (lineCount == maxLines)
                return false;
            BreakLineInPlace(out);
            // A space is swallowed by the break; any other character opens the new line with its
            // width already charged.
            if (IsSpace(c))
                start = offset + 1, remaining = wrapWidth;
            else
                start = offset, remaining = wrapWidth - w;
            lineIsEmpty = true, ++lineCount, prev = 0;
        }
        else
            prev = c;
        if (symbol != nullptr)
            offset += symbol->sequence.size() - 1, prev = 0;
        ++offset;
    }
    if (start < offset)
        out += text.substr(start, offset - start);
    // Text left after a line feed on the last line still fits if the label's own line limit
    // stopped it. If only the height did, with a limit of 0, the minimum is 0 and the result is
    // false.
    return fits && (offset == text.size() || lineCount <= std::min(lineLimit, maxLines));
}

void Text::AlignLine(std::vector<LabelQuad>& quads, size_t first, float printedWidth) const
{
    // A line wider than the box is left at its start rather than pushed out to the left.
    if ((alignment != 2 && alignment != 3) || boxWidth - printedWidth < 0)
        return;
    float pad = boxWidth - printedWidth;
    if (alignment == 2)
    {
        pad *= 0.5f;
        // The parities differ when the printed width is odd. For a box of 100 and a line of 31 at
        // scale 1, the pad of 34.5 becomes 35.
        if (RoundToInt(boxWidth - printedWidth) % 2 != RoundToInt(boxWidth) % 2)
            pad += 0.5f * scale;
    }
    for (size_t q = first; q < quads.size(); ++q)
        quads[q].x0 += pad, quads[q].x1 += pad;
}

// One print's state: the pen, the line's first quad, the colour stack and the colour it gives.
struct Printer
{
    const Text& t;
    std::vector<LabelQuad>& quads;
    const float* baseColor;
    // The white bottom entry is never popped, so back() is valid and plain text keeps the base
    // colour.
    std::vector<std::array<float, 4>> stack{{1, 1, 1, 1}};
    uint8_t uc[4] = {};
    size_t lineStart = 0;
    float x = 0, y = 0;
    char16_t prev = 0;

    // Only the top entry counts: nested colours replace each other and do not multiply.
    void Recolour()
    {
        for (int c = 0; c < 4; ++c)
            uc[c] = ToByte(baseColor[c] * stack.back()[c]);
    }

    void ApplyCode(Code code, const float rgba[4])
    {
        if (code == Code::kPop && stack.size() > 1)
            stack.pop_back();
        // A six-digit colour takes over the alpha in force before it.
        if (code == Code::kColour)
            stack.push_back({rgba[0], rgba[1], rgba[2], rgba[3] < 0 ? stack.back()[3] : rgba[3]});
        Recolour();
    }

    // Must run before the pen returns to 0, since x less the trailing gap is the line's printed
    // width.
    void AlignLine()
    {
        if (t.alignment != 1 && lineStart < quads.size())
            t.AlignLine(quads, lineStart, x - t.gap);
        lineStart = quads.size();
    }

    // A quad reaching past the wrap width at the pen moves to the next line's start; false when the
    // line is empty, which ends the print.
    bool Fit(LabelQuad& q, float advance)
    {
        if (RoundToInt(x + advance) <= t.wrapWidth)
            return true;
        if (x == 0)
            return false;
        AlignLine();
        // The quad was built at the old pen, so it goes back by x and down one line step: with x
        // at 90, an edge at 92 lands at 2.
        q.x0 -= x, q.x1 -= x, q.y0 -= t.lineStep, q.y1 -= t.lineStep;
        y += t.lineStep, x = 0;
        return true;
    }

    bool Symbol(const LabelSymbol& s, int32_t index)
    {
        LabelQuad q;
        q.x0 = x + float(s.offsetX) * t.scale, q.x1 = q.x0 + float(s.width) * t.scale;
        q.y1 = -(y + float(s.offsetY) * t.scale), q.y0 = q.y1 - float(s.height) * t.scale;
        if (!Fit(q, float(s.advance) * t.scale))
            return false;
        q.symbol = index;
        // An untinted symbol keeps its own colours but still fades with the text's alpha.
        const uint8_t white[4] = {255, 255, 255, uc[3]};
        std::copy(t.tintSymbols ? uc : white, (t.tintSymbols ? uc : white) + 4, q.color);
        quads.push_back(q);
        x += t.SymbolWidth(s), prev = 0;
        return true;
    }

    bool Glyph(char16_t c, const FontGlyph& glyph)
    {
        const float kern = prev != 0 ? float(t.font.Kerning(prev, c == kThinSpace ? u' ' : c)) : 0;
        const float advance = (kern + float(t.Advance(c, glyph))) * t.scale;
        LabelQuad q;
        q.x0 = x + (float(glyph.offsetX) + kern) * t.scale, q.x1 = q.x0 + float(glyph.width) * t.scale;
        q.y1 = -float(glyph.offsetY) * t.scale - y, q.y0 = q.y1 - float(glyph.height) * t.scale;
        // A positive gap after the last character need not fit; a negative one makes the character
        // need less room.
        if (!Fit(q, advance + std::min(t.gap, 0.0f)))
            return false;
        x += t.gap + advance, prev = c;
        if (IsSpace(c))
            return true;
        q.code = c;
        std::copy(uc, uc + 4, q.color);
        quads.push_back(q);
        return true;
    }
};

void Text::Print(const std::u16string& text, const float baseColor[4], std::vector<LabelQuad>& quads) const
{
    Printer pen{*this, quads, baseColor};
    pen.Recolour();
    pen.lineStart = quads.size();
    for (size_t i = 0; i < text.size();)
    {
        const char16_t c = text[i];
        size_t end = i + 1;
        float rgba[4];
        int32_t index = -1;
        const Code code = codes && c >= 0x20 ? CodeAt(text, i, end, rgba) : Code::kNone;
        const LabelSymbol* symbol = code == Code::kNone && c >= 0x20 ? SymbolAt(text, i, index) : nullptr;
        const FontGlyph* glyph = c >= 0x20 ? GlyphOf(c) : nullptr;
        if (c == '\n')
            pen.AlignLine(), pen.y += lineStep, pen.x = 0, pen.prev = 0;
        else if (c < 0x20)
            pen.prev = c;
        else if (code != Code::kNone)
            pen.ApplyCode(code, rgba);
        else if (symbol != nullptr)
        {
            if (!pen.Symbol(*symbol, index))
                return;
            end = i + symbol->sequence.size();
        }
        else if (glyph != nullptr && !pen.Glyph(c, *glyph))
            return;
        i = end;
    }
    // Closes the last line, which has no line feed to do it.
    pen.AlignLine();
}
} // namespace

namespace
{
// The pivot's place across the widget: x 0, 0.5, 1 left to right; y 1, 0.5, 0 top to bottom.
void PivotOffset(int32_t pivot, float& x, float& y)
{
    // Pivots run row by row from the top left: 0 gives (0, 1), 4 gives (0.5, 0.5) and 8 gives (1,
    // 0).
    x = float(pivot % 3) * 0.5f;
    y = 1 - float(pivot / 3) * 0.5f;
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// The copies of an effect, drawn before the text: each pass moves and tints the range the last one
// appended, and appends the range again as it was.
void AddEffects(const LabelSettings& s, std::vector<LabelQuad>& quads)
{
    static const float kOffsets[8][2] = {{1, -1}, {-1, 1}, {1, 1}, {-1, -1},
                                         {-1, 0}, {1, 0},  {0, 1}, {0, -1}};
    const int32_t passes = s.effect == 1 ? 1 : s.effect == 2 ? 4 : s.effect == 3 ? 8 : 0;
    // The effect fades with the label's own alpha.
    const float tint[4] = {s.effectTint[0], s.effectTint[1], s.effectTint[2], s.effectTint[3] * s.color[3]};
    size_t from = 0, to = quads.size();
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        for (size_t q = from; q < to; ++q)
        {
            // Appending comes before the reference is taken, because growing the vector may move
            // its storage. The old place becomes the copy, so the untouched quad ends up later in
            // drawing order.
            quads.push_back(quads[q]);
            LabelQuad& copy = quads[q];
            const float dx = kOffsets[pass][0] * s.effectOffset[0],
                        dy = kOffsets[pass][1] * s.effectOffset[1];
            copy.x0 += dx, copy.x1 += dx, copy.y0 += dy, copy.y1 += dy;
            // A translucent glyph passes its alpha on: about half, under a tint alpha of 0.5,
            // gives about 0.25.
            const float alpha = copy.color[3] == 255 ? tint[3] : float(copy.color[3]) / 255 * tint[3];
            for (int c = 0; c < 3; ++c)
                copy.color[c] = ToByte(tint[c]);
            copy.color[3] = ToByte(alpha);
        }
        // The next pass works on the untouched range. With 3 quads and four passes there are 15,
        // the text being the last 3.
        from = to, to = quads.size();
    }
}
} // namespace

bool LayOutLabel(const LabelSettings& s, const FontGlyphs& font, const std::vector<LabelSymbol>& symbols,
                 LabelLayout& layout, std::string& error)
{
    float rgba[4];
    // Wrap and Stripped step to the end CodeAt reports, which is not set for kOther; turning such
    // text away here keeps their loops moving.
    for (size_t i = 0; s.encoding && i < s.text.size(); ++i)
    {
        size_t end = i;
        if (CodeAt(s.text, i, end, rgba) == Code::kOther)
            return error =
                       "the checker models colour and pop codes only, not the code at " + std::to_string(i),
                   false;
    }
    if (s.alignment == 4 || s.overflow == 2 || s.effect < 0 || s.effect > 3)
        return error =
                   "the checker models left, centred and right lines, labels not growing in width and the "
                   "shadow and outline effects",
               false;
    const int32_t defaultSize = font.Size();
    Text t{font, symbols};
    t.codes = s.encoding;
    t.symbolsOn = !symbols.empty() && s.encoding && s.symbolMode != 0;
    t.tintSymbols = s.symbolMode == 2;
    t.lineLimit = std::max(s.lineLimit, 0);
    float px = 0, py = 0;
    PivotOffset(s.pivot, px, py);
    // Without a setting the lines follow the pivot's column.
    t.alignment = s.alignment != 0 ? s.alignment : px == 0 ? 1 : px == 1 ? 3 : 2;
    layout = LabelLayout{};
    layout.width = s.width, layout.height = s.height;
    t.wrapWidth = t.boxWidth = float(s.width);
    t.wrapHeight = s.overflow == 3 ? kUnbounded : float(s.height);
    // Shrinks by 2 from the font's size until the text wraps. With a font size of 32, a requested
    // size of 24 and size at 28, the scale is 0.875 x 24 / 32 = 0.65625.
    for (int32_t size = defaultSize;;)
    {
        const float layoutScale = float(size) / float(defaultSize);
        t.scale = layoutScale * float(s.requestedSize) / float(defaultSize);
        t.gap = float(s.charSpacing) * t.scale;
        t.lineStep = float(defaultSize + s.lineSpacing) * t.scale;
        layout.scale = t.scale;
        const bool fits = t.Wrap(s.text, layout.laidOut);
        if (!fits && s.overflow == 0)
        {
            // Stopping below 3 keeps the size from reaching zero.
            if (size >= 3)
            {
                size -= 2;
                continue;
            }
            break;
        }
        t.MeasureText(layout.laidOut, layout.printedWidth, layout.printedHeight);
        // The grown height is at least 2 and made even: 45 becomes 46.
        if (s.overflow == 3)
            layout.height = std::max(2, RoundToInt(layout.printedHeight)), layout.height += layout.height % 2;
        break;
    }
    // Printing sees the widget as it grew.
    t.wrapHeight = float(layout.height);
    t.Print(layout.laidOut, s.color, layout.quads);
    const float w = float(layout.width), h = float(layout.height);
    const float fx = float(RoundToInt(Lerp(0, -w, px)));
    // Sets the text block, not the widget, against the pivot. In a height of 40 with 20 printed,
    // the top row gives 0, the middle 20 - 10 = 10 and the bottom 40 - 20 = 20.
    const float fy = float(RoundToInt(Lerp(h, 0, py) + Lerp(layout.printedHeight - h, 0, py)));
    for (LabelQuad& q : layout.quads)
        q.x0 += fx, q.x1 += fx, q.y0 += fy, q.y1 += fy;
    layout.offsetX = fx, layout.offsetY = fy;
    AddEffects(s, layout.quads);
    return true;
}

/*
 * Lays out a label's text without drawing it, to place carets, selection highlights and pointer
 * hits. The three print methods walk the text alike: a newline test, then Measure for the width,
 * then a wrap test against wrapWidth, with finished lines handed to AlignLine unless the alignment
 * is 1. Pen y grows downward and is negated when stored. One position printer stores a point per
 * index and the other two corners per index, and the two lookups expect those same shapes. The
 * layout values are read from WidgetText's statics, so they must be set before a walk starts.
 */
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"

#include <algorithm>
#include <cmath>

namespace WidgetKit
{
namespace
{
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

// The text wrapping lays out in place of an empty one, so that an empty label still has a caret.
constexpr char16_t kEmptyTextPlaceholder[] = u" ";

// The view returned for an empty text points at a constant, so it stays valid after the call, and
// it holds one character because the terminator is not counted.
std::u16string_view OrPlaceholder(std::u16string_view text)
{
    return text.empty() ? std::u16string_view(kEmptyTextPlaceholder) : text;
}

// Aligns the list's entries of the line that ends at pen x and starts the next line's.
void EndLine(BufferList<Vector3>& list, int32_t& lineStart, float x)
{
    // Pen x already includes the gap after the last glyph; taking one gap off gives the width that
    // was really printed.
    if (WidgetText::lineAlignment != 1 && lineStart < list.count)
        WidgetText::AlignLine(list, lineStart, x - WidgetText::scaledAdvanceGap);
    // Moves on even when nothing was aligned, or the next line's alignment would shift this line's
    // entries too.
    lineStart = list.count;
}

// Skips a code at i (moving i to its last character) when codes are parsed.
bool SkipCode(std::u16string_view text, int32_t& i)
{
    int32_t end = i;
    if (!WidgetText::parseCodes || !WidgetText::ParseCode(text, end))
        return false;
    // The end from the parse is one past the code, and the caller's loop adds one itself: a code
    // on characters 3 to 5 gives end 6 and i 5, so the walk resumes at 6.
    i = end - 1;
    return true;
}

// The symbol at i when symbols are on; i then moves to its last character (never past the text).
FontSymbol* TakeSymbol(std::u16string_view text, int32_t& i)
{
    FontSymbol* symbol = WidgetText::symbolsActive ? WidgetText::ParseSymbol(text, i) : nullptr;
    // A symbol of length 3 at 4 moves i to 6. The lower bound keeps a length of 0 from sending i
    // backwards, which would stall the loop.
    if (symbol != nullptr)
        i = std::clamp(i + symbol->GetLength() - 1, i, static_cast<int32_t>(text.size()) - 1);
    return symbol;
}

float SymbolAdvance(const FontSymbol& symbol)
{
    return static_cast<float>(symbol.advance) * WidgetText::sizeScale;
}

// What the character at i adds to the pen: nothing for a control character (the kerning pair then
// restarts) or a parsed code, else a symbol's or a glyph's advance (0 when the font has none); i
// moves to the last character of a code or symbol, at keeps where the symbol or glyph starts.
struct Step
{
    int32_t at;
    const FontSymbol* symbol;
    float width;
};

// Callers handle a newline before calling this, and take a width of exactly 0 as "nothing to
// place". The caller sets prev after placing a glyph; here it is only cleared.
Step Measure(std::u16string_view text, int32_t& i, int32_t& prev)
{
    const char16_t c = text[static_cast<size_t>(i)];
    if (c < 0x20)
    {
        prev = 0;
        return {i, nullptr, 0.0f};
    }
    // Leaves prev alone, so the glyphs on either side of a code still kern as a pair.
    if (SkipCode(text, i))
        return {i, nullptr, 0.0f};
    // Saved before TakeSymbol moves i to the symbol's last character.
    const int32_t at = i;
    const FontSymbol* symbol = TakeSymbol(text, i);
    return {at, symbol, symbol != nullptr ? SymbolAdvance(*symbol) : WidgetText::MeasureGlyph(c, prev)};
}

// The corner order is bottom left, top left, top right, bottom right. AlignLine's justified branch
// relies on the first two being the left edge and the last two the right.
void AddQuad(BufferList<Vector3>& list, float x0, float y0, float x1, float y1)
{
    list.Add({x0, y0, 0});
    list.Add({x0, y1, 0});
    list.Add({x1, y1, 0});
    list.Add({x1, y0, 0});
}
} // namespace

// Stores caret points at half the line's height, one before each character and one after each that
// has a width. With advances of 10 and no gap, "ab" gives x 0, 10, 10, 20 with indices 0, 1, 1, 2,
// so the end of the text can be picked as well.
void WidgetText::PrintApproximateCharacterPositions(std::u16string_view source, BufferList<Vector3>& verts,
                                                    BufferList<int32_t>& indices)
{
    const std::u16string_view text = OrPlaceholder(source);
    RequestCharacters(text);
    const GlyphReuse reuse;
    const float half = static_cast<float>(textSize) * sizeScale * 0.5f;
    float x = 0.0f, y = 0.0f;
    int32_t prev = 0;
    int32_t lineStart = verts.count;
    for (int32_t i = 0; i < static_cast<int32_t>(text.size()); ++i)
    {
        const char16_t c = text[static_cast<size_t>(i)];
        verts.Add({x, -y - half, 0});
        indices.Add(i);
        if (c == u'\n')
        {
            EndLine(verts, lineStart, x);
            x = 0.0f;
            y += lineStep;
            prev = 0;
            continue;
        }
        const Step step = Measure(text, i, prev);
        if (step.width == 0.0f)
            continue;
        const float w = step.width + scaledAdvanceGap;
        if (WidgetMath::RoundToInt(x + w) > wrapWidth)
        {
            if (x == 0.0f)
                return;
            // The point before the wrapping character was already added, so it is aligned with the
            // old line; the point after it starts the new one.
            EndLine(verts, lineStart, x);
            x = w;
            y += lineStep;
        }
        else
            x += w;
        verts.Add({x, -y - half, 0});
        indices.Add(step.at + 1);
        prev = step.symbol != nullptr ? 0 : c;
    }
    EndLine(verts, lineStart, x);
}

// Adds a bottom left and a top right corner for each index, so verts grows by two for every entry
// in indices. Characters of no width get no box.
void WidgetText::PrintExactCharacterPositions(std::u16string_view source, BufferList<Vector3>& verts,
                                              BufferList<int32_t>& indices)
{
    const std::u16string_view text = OrPlaceholder(source);
    RequestCharacters(text);
    const GlyphReuse reuse;
    const float full = static_cast<float>(textSize) * sizeScale;
    float x = 0.0f, y = 0.0f;
    int32_t prev = 0;
    int32_t lineStart = verts.count;
    for (int32_t i = 0; i < static_cast<int32_t>(text.size()); ++i)
    {
        const char16_t c = text[static_cast<size_t>(i)];
        if (c == u'\n')
        {
            EndLine(verts, lineStart, x);
            x = 0.0f;
            y += lineStep;
            prev = 0;
            continue;
        }
        const Step step = Measure(text, i, prev);
        if (step.width == 0.0f)
            continue;
        const float x2 = x + step.width + scaledAdvanceGap;
        if (WidgetMath::RoundToInt(x2) > wrapWidth)
        {
            // Without this stop, a character too wide for an empty line would be retried below
            // without end.
            if (x == 0.0f)
                return;
            // The same character again, at the start of the next line.
            EndLine(verts, lineStart, x);
            y += lineStep;
            x = 0.0f;
            prev = 0;
            // One before the character, because the loop's increment brings i back to it; a symbol
            // is thus parsed again from its start.
            i = step.at - 1;
            continue;
        }
        // The start of a symbol rather than i, which now stands on its last character.
        indices.Add(step.at);
        verts.Add({x, -y - full, 0});
        verts.Add({x2, -y, 0});
        x = x2;
        prev = step.symbol != nullptr ? 0 : c;
    }
    EndLine(verts, lineStart, x);
}

// The caret goes at end and the highlight covers the range between the two in either order: start
// 5 and end 2 select characters 2 to 4 with the caret before 2. A null highlight means that only
// the caret is wanted.
void WidgetText::PrintCaretAndSelection(std::u16string_view source, int32_t start, int32_t end,
                                        BufferList<Vector3>& caret, BufferList<Vector3>* highlight)
{
    const std::u16string_view text = OrPlaceholder(source);
    RequestCharacters(text);
    const GlyphReuse reuse;
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t selStart = std::min(start, end), selEnd = std::max(start, end);
    const float full = static_cast<float>(textSize) * sizeScale;
    const int32_t caretStart = caret.count;
    int32_t highStart = highlight != nullptr ? highlight->count : 0;
    float x = 0.0f, y = 0.0f;
    int32_t prev = 0;
    Vector2 last0{0, 0}, last1{0, 0};
    // While open is true, highlight holds a left edge with no right edge yet, so closeQuad must
    // run before anything else is added or the groups of four break up.
    bool open = false, caretDone = false, caretFinished = false;

    const auto addCaret = [&] { AddQuad(caret, x - 1.0f, -y - full, x + 1.0f, -y); };
    // The caret, once placed, moves with its line and is done.
    const auto finishCaret = [&]
    {
        // Runs at each line end: it does nothing until the caret is placed, and the finished flag
        // stops later lines from shifting it again.
        if (!caretDone || caretFinished)
            return;
        if (lineAlignment != 1)
            AlignLine(caret, caretStart, x - scaledAdvanceGap);
        caretFinished = true;
    };
    const auto closeQuad = [&]
    {
        // Right top, then right bottom, which completes the left bottom and left top added when
        // the quad was opened.
        highlight->Add({last0.x, last0.y, 0});
        highlight->Add({last1.x, last1.y, 0});
        open = false;
    };
    // An open quad ends at the line's last glyph; a selected empty line gets a narrow quad.
    const auto endHighlightLine = [&](bool selected)
    {
        if (highlight == nullptr)
            return;
        if (open)
            closeQuad();
        else if (selected)
            AddQuad(*highlight, x, -y - full, x + 2.0f, -y);
        EndLine(*highlight, highStart, x);
    };

    int32_t i = 0;
    for (; i < length; ++i)
    {
        const char16_t c = text[static_cast<size_t>(i)];
        // Tests for at least end, since codes and symbols make i jump: with end 4 inside a code on
        // 3 to 6, the caret is placed when i reaches 7.
        if (!caretDone && i >= end)
        {
            addCaret();
            caretDone = true;
        }
        if (c == u'\n')
        {
            finishCaret();
            endHighlightLine(selStart <= i && i < selEnd);
            y += lineStep;
            x = 0.0f;
            prev = 0;
            continue;
        }
        const Step step = Measure(text, i, prev);
        if (step.width == 0.0f)
            continue;
        float x2 = x + step.width;
        if (WidgetMath::RoundToInt(x2 + scaledAdvanceGap) > wrapWidth)
        {
            if (x == 0.0f)
                break;
            finishCaret();
            endHighlightLine(selStart <= i && i < selEnd);
            y += lineStep;
            // Leaves just the character's own width: x 90 and x2 102 become 0 and 12.
            x2 -= x;
            x = 0.0f;
        }
        const float top = -y, bottom = -y - full;
        if (highlight != nullptr)
        {
            if (i < selStart || i >= selEnd)
            {
                // Runs before last0 and last1 are updated, so the quad ends at the last selected
                // glyph and not at this one.
                if (open)
                    closeQuad();
            }
            else if (!open)
            {
                highlight->Add({x, bottom, 0});
                highlight->Add({x, top, 0});
                open = true;
            }
        }
        last1 = {x2, bottom};
        last0 = {x2, top};
        x = x2 + scaledAdvanceGap;
        prev = step.symbol != nullptr ? 0 : c;
    }
    if (!caretDone)
    {
        addCaret();
        caretDone = true;
    }
    finishCaret();
    if (highlight == nullptr)
        return;
    // The second case covers a selection reaching the end of a text whose last line is empty, as
    // in "a" and a newline with 0 to 2 selected. A walk cut short leaves i below length and adds
    // nothing.
    if (open)
        closeQuad();
    else if (selStart < i && i == length && length == selEnd)
        AddQuad(*highlight, x, -y - full, x + 2.0f, -y);
    EndLine(*highlight, highStart, x);
}

// Takes the boxes of PrintExactCharacterPositions: box k uses corners 2k and 2k + 1. Edges count
// as inside, so on a shared edge the earlier character wins. A miss returns 0, the same as a hit
// on the first character.
int32_t WidgetText::GetExactCharacterIndex(BufferList<Vector3>& verts, BufferList<int32_t>& indices,
                                           Vector2 point)
{
    // Straight over the elements: a pointer hit test runs this over every character of a label.
    const int32_t boxes = std::min(indices.count, verts.count / 2);
    if (boxes <= 0)
        return 0;
    const Vector3* corners = verts.items->Elements();
    const int32_t* characters = indices.items->Elements();
    for (int32_t k = 0; k < boxes; ++k)
    {
        const Vector3& a = corners[2 * k];
        const Vector3& b = corners[2 * k + 1];
        if (a.x <= point.x && point.x <= b.x && a.y <= point.y && point.y <= b.y)
            return characters[k];
    }
    return 0;
}

// Picks the nearest line first and the nearest point on it second: a point 3 away vertically and
// 40 across beats one 5 away and 0 across. Points of one line share the same y, which lets the
// exact comparison work. Ties keep the earlier point, and empty lists give 0.
int32_t WidgetText::GetApproximateCharacterIndex(BufferList<Vector3>& verts, BufferList<int32_t>& indices,
                                                 Vector2 point)
{
    const int32_t count = std::min(verts.count, indices.count);
    int32_t best = -1;
    float bestY = 0.0f, bestX = 0.0f;
    for (int32_t k = 0; k < count; ++k)
    {
        const Vector3 v = verts.Get(k);
        const float dy = std::fabs(point.y - v.y), dx = std::fabs(point.x - v.x);
        if (best < 0 || dy < bestY || (dy == bestY && dx < bestX))
        {
            best = k;
            bestY = dy;
            bestX = dx;
        }
    }
    return best < 0 ? 0 : indices.Get(best);
}
} // namespace WidgetKit

/*
 * Turns the tags of a UTF-16 text into a list of format records. ParseRichTextFormatChanges tries
 * MatchRichTextTag at each unit and, for an opening tag that carries data, goes on with
 * ReadRichTextValue or ParseQuadAttributes. These share one position, passed by reference: each
 * leaves it on the unit where it stopped, and the next step starts there. The finished list must
 * pass AreFormatChangesBalanced, otherwise it is emptied as a whole.
 */
#include "Runtime/Text/RichTextMarkup.h"

#include "Runtime/Core/Utilities/NumberConversion.h"
#include "Runtime/Math/HtmlColor.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace TextRenderingPrivate
{
namespace
{
// Indexed by RichTextWord, as is kWordFlags below; the enum and both tables must keep the same
// order.
constexpr const char* kWords[kRichTextWordCount] = {"b",    "i", "color", "size",  "material",
                                                    "quad", "x", "y",     "width", "height"};
constexpr int32_t kWordFlags[kRichTextWordCount] = {FormatChange::kBold,
                                                    FormatChange::kItalic,
                                                    FormatChange::kColor,
                                                    FormatChange::kSize,
                                                    FormatChange::kMaterial,
                                                    FormatChange::kQuad,
                                                    0,
                                                    0,
                                                    0,
                                                    0};

// Markup is ASCII: a unit's low byte, upper case lowered, stands for its letter.
char LowByteLower(uint16_t unit)
{
    const char c = char(unit & 0xFF);
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// The word's length when it lies at position, else 0.
int32_t WordAt(const uint16_t* text, int32_t length, int32_t position, const char* word)
{
    int32_t n = 0;
    for (; word[n] != '\0'; ++n)
        if (position + n >= length || LowByteLower(text[position + n]) != word[n])
            return 0;
    return n;
}

int32_t ToInt(const std::string& value)
{
    const long number = StringToInt(value.c_str());
    // Saturates at the 32-bit limits where long is wider, instead of wrapping in the cast.
    return int32_t(std::clamp<long>(number, INT32_MIN, INT32_MAX));
}

ColorRGBA32 ToColor(const std::string& value)
{
    ColorRGBA32 color{255, 255, 255, 255};
    if (!ParseHtmlColor(value, color))
        color = ColorRGBA32(255, 255, 255, 255);
    // White is what a value that does not parse ends up as, whatever the parser left in the
    // variable.
    return color;
}

void ReadFloat(const std::string& value, float& out)
{
    // Reads a leading number, so "1.5abc" gives 1.5; with no number there, out keeps the value it
    // came with.
    float number = 0.0f;
    if (std::sscanf(value.c_str(), "%f", &number) == 1)
        out = number;
}
} // namespace

int32_t MatchRichTextTag(const uint16_t* text, int32_t length, int32_t& position, bool& closing)
{
    if (position < 0 || position + 1 >= length || text[position] != '<')
        return -1;
    closing = text[position + 1] == '/';
    const int32_t wordStart = position + (closing ? 2 : 1);
    for (int32_t word = 0; word < kRichTextWordCount; ++word)
    {
        const int32_t n = WordAt(text, length, wordStart, kWords[word]);
        if (n == 0 || wordStart + n >= length)
            continue;
        const uint16_t next = text[wordStart + n];
        // The unit after the word decides, which also keeps "b" from matching the start of a
        // longer word. "<size=12>" is a tag, "</size=12>" is not, and a space is accepted after
        // "quad" alone, whose attributes follow it.
        if (next == '>' || (next == '=' && !closing) || (next == ' ' && word == kWordQuad))
        {
            // Left on the delimiter, because ReadRichTextValue expects to start at the '='.
            position = wordStart + n;
            return word;
        }
    }
    return -1;
}

int32_t MatchRichTextAttribute(const uint16_t* text, int32_t length, int32_t& position)
{
    for (int32_t word = 0; word < kRichTextWordCount; ++word)
    {
        const int32_t n = WordAt(text, length, position, kWords[word]);
        if (n != 0 && position + n < length && text[position + n] == '=')
        {
            position += n;
            return word;
        }
    }
    return -1;
}

std::string ReadRichTextValue(const uint16_t* text, int32_t length, int32_t& position, bool attributeMode)
{
    std::string value;
    if (position >= length || text[position] != '=')
        return value;
    ++position;
    // In a plain tag a space belongs to the value; between quad attributes it ends one.
    while (position < length && text[position] != '>' && !(attributeMode && text[position] == ' '))
        value.push_back(char(text[position++] & 0xFF));
    if (value.size() > 2 && value.front() == value.back() && (value.front() == '\'' || value.front() == '"'))
        value = value.substr(1, value.size() - 2);
    return value;
}

void ParseQuadAttributes(const uint16_t* text, int32_t length, int32_t& position, FormatChange& change)
{
    // Units that start no attribute are stepped over one by one, and a match moves past its word,
    // so the loop advances on each turn. It ends on the '>' or at the text's end, from which the
    // caller works out the tag's length.
    while (position < length && text[position] != '>')
    {
        const int32_t word = MatchRichTextAttribute(text, length, position);
        if (word < 0)
        {
            ++position;
            continue;
        }
        const std::string value = ReadRichTextValue(text, length, position, true);
        switch (word)
        {
        case kWordColor:
            // Added to kQuad, so a quad with a size carries 32 + 8 = 40. Its closing record is a
            // copy and has the same flags, as the balance check requires.
            change.flags |= FormatChange::kColor;
            change.color = ToColor(value);
            break;
        case kWordSize:
            change.flags |= FormatChange::kSize;
            change.size = ToInt(value);
            break;
        case kWordMaterial:
            change.flags |= FormatChange::kMaterial;
            change.material = ToInt(value);
            break;
        case kWordX:
            ReadFloat(value, change.quadX);
            break;
        case kWordY:
            ReadFloat(value, change.quadY);
            break;
        case kWordWidth:
            ReadFloat(value, change.quadWidth);
            break;
        case kWordHeight:
            ReadFloat(value, change.quadHeight);
            break;
        default: // "b", "i", "quad" as attributes: read over
            break;
        }
    }
}

bool AreFormatChangesBalanced(const std::vector<FormatChange>& changes)
{
    // Flags of the tags still open, innermost last. A closing record must match the innermost one
    // exactly, so "<b><i></b></i>" fails at "</b>", where kItalic is on top.
    std::vector<int32_t> open;
    for (const FormatChange& change : changes)
    {
        if ((change.flags & FormatChange::kClosing) == 0)
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || open.back() != (change.flags & ~FormatChange::kClosing))
            return false;
        open.pop_back();
    }
    return open.empty();
}

void ParseRichTextFormatChanges(const uint16_t* text, int32_t length, std::vector<FormatChange>& out)
{
    out.clear();
    int32_t p = 0;
    while (p < length)
    {
        int32_t position = p;
        bool closing = false;
        const int32_t word = MatchRichTextTag(text, length, position, closing);
        if (word < 0)
        {
            ++p;
            continue;
        }
        FormatChange change;
        change.start = p;
        change.flags = kWordFlags[word];
        // The words from "x" on are not tags of their own: they become closing records with no
        // format flag. No open tag has such flags, so one of them, as in "<b><x></b>", makes the
        // whole list unbalanced.
        if (closing || word >= kWordX)
            change.flags |= FormatChange::kClosing;
        if (!closing)
        {
            if (word == kWordColor)
                change.color = ToColor(ReadRichTextValue(text, length, position, false));
            else if (word == kWordSize)
                change.size = ToInt(ReadRichTextValue(text, length, position, false));
            else if (word == kWordMaterial)
                change.material = ToInt(ReadRichTextValue(text, length, position, false));
            else if (word == kWordQuad)
                ParseQuadAttributes(text, length, position, change);
        }
        // A tag cut off by the end of the text ends there: no record reaches past the text.
        change.length = std::min(position - p + 1, length - p);
        out.push_back(change);
        if (word == kWordQuad)
        {
            // A quad closes itself: the same record, closing, of no characters.
            FormatChange end = change;
            end.length = 0;
            end.flags |= FormatChange::kClosing;
            out.push_back(end);
        }
        // Position is on the tag's '>', so the search resumes behind it: "<size=12>" starting at 4
        // leaves position at 12, a length of 9 and the next p at 13. For a tag cut off by the end,
        // p passes length and the loop ends.
        p = position + 1;
    }
    if (!AreFormatChangesBalanced(out))
        out.clear();
}
} // namespace TextRenderingPrivate

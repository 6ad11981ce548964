/*
 * Reads and writes the bracket codes embedded in label text: colours, alpha, styles, script shift
 * and links. The full ParseCode tries code forms by where the closing bracket falls, changes the
 * caller's Style and colour stack, and moves the index past the code it accepted; on false the
 * index is untouched. StripCodes runs the two-argument ParseCode over a whole text to delete
 * codes, and the Encode methods turn colours back into hexadecimal digits. Alpha codes go to the
 * static codeAlpha instead of the stack, so that value is shared by all parsing.
 */
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"

#include <algorithm>
#include <bit>
#include <span>
#include <string>

namespace WidgetKit
{
namespace
{
using OrvelEngine::Color;

// Nearest single-precision value to 1/255, the factor of every code channel.
const float kByteScale = std::bit_cast<float>(0x3B808081u);

// The position of the code of the table that starts at index, or -1.
int32_t FindCode(std::u16string_view text, int32_t index, std::span<const char16_t* const> table)
{
    for (size_t k = 0; k < table.size(); ++k)
    {
        const std::u16string_view code(table[k]);
        // Near the end of the text substr returns fewer characters, which simply fail to match, so
        // only index itself has to lie within the text.
        if (text.substr(static_cast<size_t>(index), code.size()) == code)
            return static_cast<int32_t>(k);
    }
    return -1;
}

// The caller must already know that from + count stays within the text; nothing here checks the
// length.
bool AllHexDigits(std::u16string_view text, int32_t from, int32_t count)
{
    for (int32_t k = 0; k < count; ++k)
        if (!WidgetText::IsHexDigit(text[static_cast<size_t>(from + k)]))
            return false;
    return true;
}

// Joins two hex digits into one byte, the first as the high half: "80" gives 8 * 16 + 0 = 128,
// which scales to about 0.502.
float ChannelAt(std::u16string_view text, int32_t offset)
{
    const int32_t value = (WidgetMath::HexDigitValue(text[static_cast<size_t>(offset)]) << 4) |
                          WidgetMath::HexDigitValue(text[static_cast<size_t>(offset + 1)]);
    return static_cast<float>(value) * kByteScale;
}

// The position comes straight from FindCode, so the on and off tables must both list their codes
// in the order of this array and hold no more than its five entries.
void SetStyleFlag(WidgetText::Style& style, int32_t position, bool on)
{
    bool* flags[5] = {&style.bold, &style.italic, &style.underline, &style.strike, &style.ignoreTint};
    *flags[position] = on;
}

// A colour of alpha a below 1 on a premultiplied texture: every channel, alpha included, times a.
Color Premultiply(Color color, bool premultiplied)
{
    if (!premultiplied || color.a == 1.0f)
        return color;
    const float a = color.a;
    return Color{color.r * a, color.g * a, color.b * a, color.a * a};
}

// A colour code's digits pass only when they read back to themselves: with upper-case encoding
// that holds exactly when every one is a hexadecimal digit.
bool ParseColorCode(std::u16string_view text, int32_t i, int32_t digits, BufferList<Color>* colorStack,
                    bool premultiplied)
{
    if (!AllHexDigits(text, i + 1, digits))
        return false;
    // Without a stack the code still counts as valid, so it is skipped but its colour is dropped.
    if (colorStack == nullptr)
        return true;
    Color color =
        digits == 6 ? WidgetText::ParseColorRGB(text, i + 1) : WidgetText::ParseColorRGBA(text, i + 1);
    // Six digits carry no alpha, so the new colour takes that of the current top entry; the stack
    // must therefore hold at least one colour on entry.
    if (digits == 6)
        color.a = colorStack->Get(colorStack->count - 1).a;
    colorStack->Add(Premultiply(color, premultiplied));
    return true;
}

bool ParseShortCode(std::u16string_view text, int32_t& index, BufferList<Color>* colorStack,
                    WidgetText::Style& style)
{
    const int32_t i = index;
    if (text[static_cast<size_t>(i + 1)] == u'-')
    {
        // The bottom entry is never popped, so surplus closing codes leave the base colour in
        // place and are still consumed.
        if (colorStack != nullptr && colorStack->count > 1)
            colorStack->RemoveAt(colorStack->count - 1);
        index += 3;
        return true;
    }
    const int32_t on = FindCode(text, i, kStyleOnCodes);
    if (on < 0)
        return false;
    SetStyleFlag(style, on, true);
    index += 3;
    return true;
}

// Style-off codes are matched before the two-digit alpha form, and alpha is stored in codeAlpha
// even when the caller passes a scratch style.
bool ParseFourCharacterCode(std::u16string_view text, int32_t& index, WidgetText::Style& style)
{
    const int32_t off = FindCode(text, index, kStyleOffCodes);
    if (off >= 0)
        SetStyleFlag(style, off, false);
    else if (AllHexDigits(text, index + 1, 2))
        WidgetText::codeAlpha = WidgetText::ParseAlphaCode(text, index);
    else
        return false;
    index += 4;
    return true;
}
} // namespace

float WidgetText::codeAlpha = 1.0f;

bool WidgetText::ParseCode(std::u16string_view text, int32_t& index, BufferList<Color>* colorStack,
                           bool premultiplied, Style& style)
{
    const int32_t i = index;
    const int32_t n = static_cast<int32_t>(text.size());
    const auto at = [&](int32_t k) { return text[static_cast<size_t>(k)]; };
    if (i < 0 || n < i + 3 || at(i) != u'[')
        return false;
    if (at(i + 2) == u']' && ParseShortCode(text, index, colorStack, style))
        return true;
    // Each length test guards the bracket look-up after it, so the checks must stay in order of
    // growing length.
    if (n < i + 4)
        return false;
    if (at(i + 3) == u']' && ParseFourCharacterCode(text, index, style))
        return true;
    if (n < i + 5)
        return false;
    if (at(i + 4) == u']')
    {
        const int32_t script = FindCode(text, i, kScriptCodes);
        if (script >= 0)
        {
            // Table position 0 becomes shift 1 and position 1 becomes shift 2, leaving 0 to mean
            // no shift.
            style.scriptShift = script + 1;
            index += 5;
            return true;
        }
    }
    if (n < i + 6)
        return false;
    if (at(i + 5) == u']')
    {
        const int32_t end = FindCode(text, i, kEndCodes);
        if (end >= 0)
        {
            // Only the first two end codes reset the script shift; the others are consumed with no
            // further effect, so the table's order matters.
            if (end < 2)
                style.scriptShift = 0;
            index += 6;
            return true;
        }
    }
    if (text.substr(static_cast<size_t>(i), 5) == kLinkOpener)
    {
        // The address may have any length, so the code runs to the next closing bracket; if there
        // is none, the rest of the text is consumed.
        const size_t close = text.find(u']', static_cast<size_t>(i + 4));
        index = close == std::u16string_view::npos ? n : static_cast<int32_t>(close) + 1;
        return true;
    }
    if (n < i + 8)
        return false;
    // A bracket here rules out the eight-digit form too, since that needs its seventh digit in
    // this place, so a failure can return at once.
    if (at(i + 7) == u']')
    {
        if (!ParseColorCode(text, i, 6, colorStack, premultiplied))
            return false;
        index += 8;
        return true;
    }
    if (n < i + 10 || at(i + 9) != u']' || !ParseColorCode(text, i, 8, colorStack, premultiplied))
        return false;
    index += 10;
    return true;
}

// Recognises and skips a code for callers that want only its extent: style changes land in a
// throwaway Style and no colour is pushed.
bool WidgetText::ParseCode(std::u16string_view text, int32_t& index)
{
    Style scratch;
    return ParseCode(text, index, nullptr, false, scratch);
}

// Removes bracket codes, whatever its name suggests; a null text is handed back as it came.
calvex::Ref<calvex::String> WidgetText::StripSymbols(const Ref<calvex::String>& text)
{
    if (text.IsNull())
        return text;
    return calvex::NewString(std::u16string_view(StripCodes(text->View())));
}

std::u16string WidgetText::StripCodes(std::u16string_view text)
{
    std::u16string stripped(text);
    int32_t i = 0;
    while (i < static_cast<int32_t>(stripped.size()))
    {
        int32_t end = i;
        if (stripped[static_cast<size_t>(i)] == u'[' && ParseCode(stripped, end))
            stripped.erase(static_cast<size_t>(i), static_cast<size_t>(end - i));
        else
            ++i;
    }
    return stripped;
}

bool WidgetText::IsHexDigit(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

OrvelEngine::Color WidgetText::ParseColor(std::u16string_view text, int32_t offset)
{
    return ParseColorRGB(text, offset);
}

OrvelEngine::Color WidgetText::ParseColorRGB(std::u16string_view text, int32_t offset)
{
    return Color{ChannelAt(text, offset), ChannelAt(text, offset + 2), ChannelAt(text, offset + 4), 1.0f};
}

OrvelEngine::Color WidgetText::ParseColorRGBA(std::u16string_view text, int32_t offset)
{
    return Color{ChannelAt(text, offset), ChannelAt(text, offset + 2), ChannelAt(text, offset + 4),
                 ChannelAt(text, offset + 6)};
}

// index points at the opening bracket, not at the first digit as the offset of the colour parsers
// does: "[80]" gives 128 / 255, about 0.502.
float WidgetText::ParseAlphaCode(std::u16string_view text, int32_t index)
{
    const int32_t value = (WidgetMath::HexDigitValue(text[static_cast<size_t>(index + 1)]) << 4) |
                          WidgetMath::HexDigitValue(text[static_cast<size_t>(index + 2)]);
    return std::clamp(static_cast<float>(value) / 255.0f, 0.0f, 1.0f);
}

calvex::Ref<calvex::String> WidgetText::EncodeColor(Color color)
{
    return EncodeColorRGB(color);
}

calvex::Ref<calvex::String> WidgetText::EncodeColorRGB(Color color)
{
    // Shifts out the low alpha byte. The unsigned cast keeps a red of 0x80 or more from spreading
    // the sign bit: 0xFF8000FF becomes 0x00FF8000.
    return WidgetMath::ToHex24(
        static_cast<int32_t>(static_cast<uint32_t>(WidgetMath::PackColor(color)) >> 8));
}

calvex::Ref<calvex::String> WidgetText::EncodeColorRGBA(Color color)
{
    return WidgetMath::ToHex32(WidgetMath::PackColor(color));
}

calvex::Ref<calvex::String> WidgetText::EncodeAlphaCode(float alpha)
{
    // Clamping after rounding keeps the value in one byte: an alpha of 1.5 rounds to 383 and is
    // encoded as 255.
    return WidgetMath::ToHex8(std::clamp(WidgetMath::RoundToInt(alpha * 255.0f), 0, 255));
}

// Wraps the text so that its colour ends with it; the colour's alpha is not written, and a null
// text yields just the opening colour code and kPopCode.
calvex::Ref<calvex::String> WidgetText::EncodeColor(const Ref<calvex::String>& text, Color color)
{
    std::u16string coded = u"[";
    coded += EncodeColorRGB(color)->View();
    coded += u"]";
    if (!text.IsNull())
        coded += text->View();
    coded += kPopCode;
    return calvex::NewString(std::u16string_view(coded));
}

void WidgetText::Reflect(calvex::ClassBuilder<WidgetText>& r)
{
    r.Method("StripSymbols", &WidgetText::StripSymbols);
    r.Method("EncodeColorRGB", &WidgetText::EncodeColorRGB);
    r.Method("EncodeColorRGBA", &WidgetText::EncodeColorRGBA);
    r.Method("EncodeAlphaCode", &WidgetText::EncodeAlphaCode);
}
} // namespace WidgetKit

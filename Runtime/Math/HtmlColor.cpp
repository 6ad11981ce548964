/*
 * Turns colour text into a ColorRGBA32, choosing the path by the first character: text starting
 * with '#' goes to the hexadecimal parser, the rest is looked up in a fixed name table. out is set
 * to opaque white before either path, so a failed parse leaves that default and a half-parsed
 * colour does not reach the caller.
 */
#include "Runtime/Math/HtmlColor.h"

#include <cstddef>

namespace
{
struct NamedColor
{
    const char* name;
    uint8_t r, g, b;
};

// Names must be lower case here, since the lookup folds just the caller's text.
constexpr NamedColor kNamedColors[] = {
    {"red", 255, 0, 0},       {"cyan", 0, 255, 255},        {"blue", 0, 0, 255},
    {"darkblue", 0, 0, 160},  {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128},
    {"yellow", 255, 255, 0},  {"lime", 0, 255, 0},          {"fuchsia", 255, 0, 255},
    {"white", 255, 255, 255}, {"silver", 192, 192, 192},    {"grey", 128, 128, 128},
    {"black", 0, 0, 0},       {"orange", 255, 165, 0},      {"brown", 165, 42, 42},
    {"maroon", 128, 0, 0},    {"green", 0, 128, 0},         {"olive", 128, 128, 0},
    {"navy", 0, 0, 128},      {"teal", 0, 128, 128},        {"aqua", 0, 255, 255},
    {"magenta", 255, 0, 255},
};

// -1 marks a character that is no hexadecimal digit.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNameIgnoringCase(std::string_view text, const char* name)
{
    size_t i = 0;
    for (; i < text.size() && name[i] != '\0'; ++i)
        if (LowerAscii(text[i]) != name[i])
            return false;
    // Both must end together: "dark" matches up to its own end, yet is not "darkblue".
    return i == text.size() && name[i] == '\0';
}

bool ParseHex(std::string_view digits, ColorRGBA32& out)
{
    // The digits are checked before the first write, so the loop below needs no test for -1.
    for (char c : digits)
        if (HexDigit(c) < 0)
            return false;
    const size_t length = digits.size();
    if (length != 3 && length != 4 && length != 6 && length != 8)
        return false;
    // #abc reads as #aabbcc: one digit per channel, doubled.
    const bool shortForm = length <= 4;
    const size_t channels = shortForm ? length : length / 2;
    uint8_t* targets[4] = {&out.r, &out.g, &out.b, &out.a};
    for (size_t channel = 0; channel < channels; ++channel)
    {
        // For "f80" the channels are 15 * 16 + 15 = 255, 8 * 16 + 8 = 136 and 0. For "ff8000"
        // channel 1 reads digits 2 and 3, giving 8 * 16 + 0 = 128.
        const int high = HexDigit(digits[shortForm ? channel : channel * 2]);
        const int low = shortForm ? high : HexDigit(digits[channel * 2 + 1]);
        *targets[channel] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

} // namespace

bool ParseHtmlColor(std::string_view text, ColorRGBA32& out)
{
    out = ColorRGBA32(255, 255, 255, 255);
    if (!text.empty() && text[0] == '#')
    {
        if (text.size() > 9)
            return false;
        // Starting from white keeps alpha at 255 when three or six digits leave it out.
        ColorRGBA32 parsed = out;
        if (!ParseHex(text.substr(1), parsed))
            return false;
        out = parsed;
        return true;
    }
    for (const NamedColor& named : kNamedColors)
        if (SameNameIgnoringCase(text, named.name))
        {
            out = ColorRGBA32(named.r, named.g, named.b, 255);
            return true;
        }
    return false;
}

/*
 * Converts 32-bit integers, floats and booleans to and from their managed string form. Each parser
 * first trims the text, which also rejects null, then checks its syntax in full before returning a
 * value, raising FormatException for malformed text and, for numbers, OverflowException for values
 * out of range. Integer and boolean texts are built directly, while floats go through the
 * composite formatter.
 */
#include "Platform/Calvex/PrimitiveTexts.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/CompositeFormat.h"
#include "Platform/Calvex/Exception.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace calvex
{
namespace
{
constexpr const char* kBadFormat = "Input string was not in a correct format.";

// The class library's white space for number and boolean texts, with the NUL it also trims.
bool IsTrimmed(char16_t c)
{
    // The range runs from tab to carriage return, taking in line feed, vertical tab and form feed;
    // 0x00A0 is the no-break space.
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x00A0 || c == 0;
}

// The text without its surrounding white space; null raises ArgumentNullException.
std::u16string_view Trimmed(const Ref<String>& text)
{
    if (text.IsNull())
        RaiseFormatted(SystemExceptionClass("ArgumentNullException"), "%s",
                       "Value cannot be null.\nParameter name: s");
    std::u16string_view view = text->View();
    while (!view.empty() && IsTrimmed(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && IsTrimmed(view.back()))
        view.remove_suffix(1);
    // Text made up of white space alone ends as an empty view, which all three parsers reject as a
    // format error. The view owns no characters, so it must not outlive the string.
    return view;
}

[[noreturn]] void RaiseBadFormat()
{
    RaiseFormatted(SystemExceptionClass("FormatException"), "%s", kBadFormat);
}

// Boxes the value and formats it as the sole argument of a composite format; the local reference
// holds the box during the call.
template <class T> Ref<String> GeneralText(const T& value)
{
    const Ref<MObject> boxed(Boxed<T>::New(value).Get());
    return FormatComposite(u"{0}", &boxed, 1);
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Whether the text is a number Single.Parse takes: sign, digits and point, exponent.
bool IsDecimalNumber(std::u16string_view text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == u'.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            ++digits;
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "+"
    // fail.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E'))
    {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const size_t start = i;
        for (; i < text.size() && IsDigit(text[i]); ++i)
        {
        }
        // An exponent mark needs at least one digit after its optional sign: "1e+5" passes, "1e"
        // and "1e+" do not.
        if (i == start)
            return false;
    }
    return i == text.size();
}

bool EqualsIgnoringCase(std::u16string_view text, std::u16string_view word)
{
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Folds ASCII capitals only, by adding 32 ('T' is 84, 't' is 116); other characters must
        // match exactly.
        const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? static_cast<char16_t>(text[i] + 32) : text[i];
        const char16_t w = word[i] >= u'A' && word[i] <= u'Z' ? static_cast<char16_t>(word[i] + 32) : word[i];
        if (c != w)
            return false;
    }
    return true;
}
} // namespace

int32_t Int32::Parse(const Ref<String>& text)
{
    const std::u16string_view view = Trimmed(text);
    size_t i = 0;
    const bool negative = !view.empty() && view[0] == u'-';
    if (!view.empty() && (view[0] == u'-' || view[0] == u'+'))
        i = 1;
    // Catches empty text and a lone sign, neither of which has a digit.
    if (i == view.size())
        RaiseBadFormat();
    int64_t magnitude = 0;
    bool overflow = false;
    for (; i < view.size(); ++i)
    {
        if (!IsDigit(view[i]))
            RaiseBadFormat();
        // Keep reading past the range: a later bad character is still a format error.
        if (!overflow)
            magnitude = magnitude * 10 + (view[i] - u'0');
        // The limit is one above the largest int32 because the sign is not applied yet:
        // "-2147483648" has magnitude 2147483648 and is valid, while the same digits without the
        // minus fail the range check below. Once the flag is set the magnitude stops growing, so
        // the 64-bit value cannot overflow however long the text is.
        overflow = overflow || magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (overflow || value > std::numeric_limits<int32_t>::max() ||
        value < std::numeric_limits<int32_t>::min())
        RaiseFormatted(SystemExceptionClass("OverflowException"), "%s",
                       "Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(value);
}

Ref<String> Int32::ToString(int32_t value)
{
    return String::FromUtf8(std::to_string(value));
}

float Single::Parse(const Ref<String>& text)
{
    const std::u16string_view view = Trimmed(text);
    // These names match exactly, case included; "+Infinity" falls through to the syntax check and
    // is a format error.
    if (view == u"Infinity")
        return std::numeric_limits<float>::infinity();
    if (view == u"-Infinity")
        return -std::numeric_limits<float>::infinity();
    if (view == u"NaN")
        return std::numeric_limits<float>::quiet_NaN();
    // Checked first because strtod by itself would stop quietly at trailing characters and accept
    // forms such as hexadecimal. It also leaves only ASCII characters, so the narrowing copy loses
    // nothing.
    if (!IsDecimalNumber(view))
        RaiseBadFormat();
    const std::string ascii(view.begin(), view.end());
    const double value = std::strtod(ascii.c_str(), nullptr);
    // What rounds to the largest float is in range; from half a unit above it, a float is infinite.
    const double largest = std::numeric_limits<float>::max();
    // Floats just below the largest are 2^104 apart, so 2^103 is half a unit. "3.4028235e38" lies
    // slightly above the largest float but under this limit and is clamped to it below;
    // "3.4028236e38" raises, as does "1e999", which strtod returns as infinity.
    if (!(std::fabs(value) < largest + std::ldexp(1.0, 103)))
        RaiseFormatted(SystemExceptionClass("OverflowException"), "%s",
                       "Value was either too large or too small for a Single.");
    return static_cast<float>(std::fmax(-largest, std::fmin(largest, value)));
}

Ref<String> Single::ToString(float value)
{
    return GeneralText(value);
}

bool Boolean::Parse(const Ref<String>& text)
{
    const std::u16string_view view = Trimmed(text);
    if (EqualsIgnoringCase(view, u"true"))
        return true;
    if (EqualsIgnoringCase(view, u"false"))
        return false;
    RaiseFormatted(SystemExceptionClass("FormatException"), "%s",
                   "String was not recognized as a valid Boolean.");
}

Ref<String> Boolean::ToString(bool value)
{
    return String::FromUtf8(value ? "True" : "False");
}
} // namespace calvex

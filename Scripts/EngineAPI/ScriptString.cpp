/*
 * Builds the text of engine values from a composite format and a list of arguments. FormatUtf8
 * scans the format, copying plain text and handing each braced item to AppendItem, which picks the
 * argument and has ArgumentText write it by its type. Floats with a fixed number of decimals go
 * through FormatFloatFixed, which rounds on decimal digits, not in binary. For example, "({0:F1},
 * {1:F1})" with 1.25 and -2 gives "(1.3, -2.0)".
 */
#include "Scripts/EngineAPI/ScriptString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace OrvelEngine
{
namespace
{
constexpr int kMaxFixedDecimals = 99;
constexpr int kExactDecimals = 150;
// 39 integer digits of the largest float, the point, the places, the NUL.
constexpr size_t kExactTextSize = 40 + 1 + kExactDecimals + 1;

// Adds one to the last digit of a string of decimal digits, carrying.
void IncrementDecimal(std::string& digits)
{
    // Walks from the last digit to the left: "199" becomes "190", then "100", then "200", where it
    // stops.
    for (size_t i = digits.size(); i-- > 0;)
    {
        if (digits[i] != '9')
        {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    // Reached only when all digits were nines (or there were none): "99" has become "00" and grows
    // to "100".
    digits.insert(0, 1, '1');
}

// The point and zeros an integer takes in fixed-point form.
std::string FixedZeros(int decimals)
{
    decimals = std::clamp(decimals, 0, kMaxFixedDecimals);
    return decimals == 0 ? std::string() : "." + std::string(size_t(decimals), '0');
}

std::string ShortestText(float value)
{
    char buffer[32];
    // The overload without a precision gives the shortest text that reads back as the same float.
    // It writes no terminating NUL, so the string is built from the end pointer.
    const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, end.ptr);
}

// The d of an "Fd" format, or -1 for any other.
int FixedDecimals(std::string_view format)
{
    // A bare "F" also counts as no fixed format, so a float then takes its shortest form.
    if (format.size() < 2 || (format[0] != 'F' && format[0] != 'f'))
        return -1;
    return std::atoi(std::string(format.substr(1)).c_str());
}

std::string ArgumentText(const FormatArgument& argument, std::string_view format)
{
    const int decimals = FixedDecimals(format);
    if (const float* value = std::get_if<float>(&argument))
        return decimals < 0 ? ShortestText(*value) : FormatFloatFixed(*value, decimals);
    if (const int32_t* value = std::get_if<int32_t>(&argument))
        return std::to_string(*value) + (decimals < 0 ? std::string() : FixedZeros(decimals));
    // Only the text alternative is left here, so std::get cannot throw; the format is ignored for
    // it.
    return std::get<std::string>(argument);
}

// Appends the item between "{" and "}": "N" or "N:format".
void AppendItem(std::string& out, std::string_view item, std::initializer_list<FormatArgument> arguments)
{
    const size_t colon = item.find(':');
    const std::string_view number = item.substr(0, colon);
    size_t index = 0;
    // An empty or non-numeric index, or one past the last argument, appends nothing and leaves the
    // surrounding text intact.
    if (std::from_chars(number.data(), number.data() + number.size(), index).ec != std::errc{} ||
        index >= arguments.size())
        return;
    const std::string_view format =
        colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    out += ArgumentText(arguments.begin()[index], format);
}
} // namespace

std::string FormatFloatFixed(float value, int decimals)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0.0f ? "Infinity" : "-Infinity";
    decimals = std::clamp(decimals, 0, kMaxFixedDecimals);
    // Every float's exact decimal expansion ends within 149 places, so the
    // digits below are exact and a half rounds away from zero.
    char exact[kExactTextSize];
    std::snprintf(exact, sizeof(exact), "%.*f", kExactDecimals, std::fabs(double(value)));
    std::string digits(exact);
    const size_t point = digits.find('.');
    // As the digits are exact, the first dropped one decides alone: '5' or more means at least
    // half. With 0.25 and one decimal it is '5', so "0.2" is kept and raised to "0.3".
    const bool roundUp = digits[point + 1 + size_t(decimals)] >= '5';
    digits.erase(point + 1 + size_t(decimals));
    // The point is taken out so that a carry can run across it: 9.96 with one decimal goes "9.9",
    // "99", "100". Counting from the end puts the point back correctly even when a digit was
    // added, giving "10.0".
    digits.erase(point, 1);
    if (roundUp)
        IncrementDecimal(digits);
    if (decimals > 0)
        digits.insert(digits.size() - size_t(decimals), 1, '.');
    // The sign was removed before rounding and returns here from the sign bit, so -0.04 with one
    // decimal gives "-0.0".
    return std::signbit(value) ? "-" + digits : digits;
}

std::string ScriptString::FormatUtf8(std::string_view format, std::initializer_list<FormatArgument> arguments)
{
    std::string out;
    for (size_t i = 0; i < format.size(); ++i)
    {
        const char c = format[i];
        // Doubled braces are tested before items, so "{{0}}" writes "{0}" and uses no argument. A
        // single '}' outside an item is copied as it is.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c)
        {
            out += c;
            ++i;
            continue;
        }
        if (c != '{')
        {
            out += c;
            continue;
        }
        const size_t close = format.find('}', i);
        // An item that is never closed ends the text: "a{0" gives "a".
        if (close == std::string_view::npos)
            break;
        AppendItem(out, format.substr(i + 1, close - i - 1), arguments);
        // Lands on the closing brace; the loop's own increment then steps past it.
        i = close;
    }
    return out;
}

calvex::Ref<calvex::String> ScriptString::Format(std::string_view format,
                                                 std::initializer_list<FormatArgument> arguments)
{
    // The temporary string lives until the end of this statement, so the view stays valid
    // throughout the NewString call.
    return calvex::NewString(std::string_view(FormatUtf8(format, arguments)));
}
} // namespace OrvelEngine

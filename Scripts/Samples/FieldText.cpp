/*
 * Turns field values into text and sums that text up as a CRC-32. Scalar functions render one
 * value, List and Record join texts already rendered, and AppendLine adds a finished line to the
 * caller's string. Nothing is kept between calls, so the order of AppendLine calls fixes the line
 * order and with it the checksum.
 */
#include "Scripts/Samples/FieldText.h"

#include "Runtime/Core/Services/CRC32.h"

#include <charconv>
#include <cstdio>

namespace FieldText
{
namespace
{
template <class T> std::string ShortestText(T value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so result.ptr marks the end.
    return std::string(buffer, result.ptr);
}

std::string Joined(std::initializer_list<std::string> parts, char open, char close)
{
    std::string text(1, open);
    for (const std::string& part : parts)
    {
        // Size 1 means only the opening mark is there: "1" and "2" give "[1,2]", no parts give
        // "[]".
        if (text.size() > 1)
            text += ',';
        text += part;
    }
    text += close;
    return text;
}
} // namespace

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

std::string Signed(int64_t value)
{
    return std::to_string(value);
}

std::string Unsigned(uint64_t value)
{
    return std::to_string(value);
}

std::string Single(float value)
{
    return ShortestText(value);
}

std::string Double(double value)
{
    return ShortestText(value);
}

std::string List(std::initializer_list<std::string> elements)
{
    return Joined(elements, '[', ']');
}

std::string Record(std::initializer_list<std::string> members)
{
    return Joined(members, '{', '}');
}

void AppendLine(std::string& text, std::string_view name, std::string_view value)
{
    text.append(name);
    text += '=';
    text.append(value);
    text += '\n';
}

std::string Checksum(std::string_view text)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08x", CRC32(text.data(), text.size()));
    return buffer;
}
} // namespace FieldText

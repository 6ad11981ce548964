/*
 * Builds indented JSON text by appending to one string as the calls come in. Values and member
 * names first pass through BeforeValue, which settles the comma and line break from filled_, a
 * stack with one flag per open container. Key sets afterKey_ so that the value after it stays on
 * its line. Begin and End calls must pair up, since the nesting is not checked here.
 * UnreadableInJson stands apart from the writer and tests a text before it is used.
 */
#include "Tools/CharacterModelWriter/JsonText.h"

#include <charconv>
#include <cstdio>

namespace PuppetWriter
{
JsonText& JsonText::BeginObject()
{
    Open('{');
    return *this;
}

JsonText& JsonText::EndObject()
{
    Close('}');
    return *this;
}

JsonText& JsonText::BeginArray()
{
    Open('[');
    return *this;
}

JsonText& JsonText::EndArray()
{
    Close(']');
    return *this;
}

JsonText& JsonText::Key(std::string_view name)
{
    String(name);
    text_ += ": ";
    afterKey_ = true;
    return *this;
}

JsonText& JsonText::String(std::string_view text)
{
    BeforeValue();
    text_ += '"';
    for (char c : text)
    {
        switch (c)
        {
        case '"':
            text_ += "\\\"";
            break;
        case '\\':
            text_ += "\\\\";
            break;
        case '\b':
            text_ += "\\b";
            break;
        case '\f':
            text_ += "\\f";
            break;
        case '\n':
            text_ += "\\n";
            break;
        case '\r':
            text_ += "\\r";
            break;
        case '\t':
            text_ += "\\t";
            break;
        default:
            text_ += c; // the reader copies every other character as it is
        }
    }
    text_ += '"';
    return *this;
}

JsonText& JsonText::Number(float value)
{
    BeforeValue();
    char digits[64];
    // The value must be finite: to_chars would spell an infinity as "inf", which is no JSON
    // number.
    const auto written = std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::fixed);
    text_.append(digits, written.ptr);
    return *this;
}

JsonText& JsonText::Integer(int64_t value)
{
    BeforeValue();
    text_ += std::to_string(value);
    return *this;
}

// The comma goes before a value rather than after one, so the last value of a container needs no
// special case.
void JsonText::BeforeValue()
{
    if (afterKey_)
    {
        afterKey_ = false;
        return;
    }
    if (filled_.empty())
        return;
    if (filled_.back())
        text_ += ',';
    filled_.back() = true;
    NewLine();
}

void JsonText::Open(char bracket)
{
    BeforeValue();
    text_ += bracket;
    filled_.push_back(false);
}

void JsonText::Close(char bracket)
{
    // Popping before the line break puts the closing bracket at the parent's indent; an empty
    // container closes on the same line, as [].
    const bool filled = filled_.back();
    filled_.pop_back();
    if (filled)
        NewLine();
    text_ += bracket;
    if (filled_.empty())
        text_ += '\n';
}

void JsonText::NewLine()
{
    text_ += '\n';
    text_.append(2 * filled_.size(), ' ');
}

std::optional<std::string> UnreadableInJson(std::string_view text)
{
    for (size_t at = 0; at < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t point = length == 1   ? lead
                         : length == 2 ? lead & 0x1F
                         : length == 3 ? lead & 0x0F
                                       : lead & 0x07;
        for (size_t i = 1; i < length && at + i < text.size(); ++i)
            point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        at += length;
        if (point < 0x80)
            continue;
        // A point above 0xFFFF becomes a surrogate pair, and either half can clash: U+0122 has the
        // low byte 0x22, a quote, and U+10022 gives 0xD800 and 0xDC22, whose low byte is 0x22 too.
        // The unused 0 matches neither.
        const uint32_t units[2] = {point < 0x10000 ? point : 0xD800 + ((point - 0x10000) >> 10),
                                   point < 0x10000 ? 0 : 0xDC00 + ((point - 0x10000) & 0x3FF)};
        for (uint32_t unit : units)
            if ((unit & 0xFF) == '"' || (unit & 0xFF) == '\\')
            {
                char code[16];
                std::snprintf(code, sizeof(code), "U+%04X", unsigned(point));
                return std::string("holds ") + code +
                       ", which the character's JSON reader takes for a quote or a backslash";
            }
    }
    return std::nullopt;
}
} // namespace PuppetWriter

/*
 * Converts numbers and bytes to and from text without reporting errors, so callers must check
 * their input. The hex functions write to caller-owned memory, which must hold count bytes for
 * decoding and twice that for encoding.
 */
#include "Runtime/Core/Utilities/NumberConversion.h"

#include <cstdio>
#include <cstdlib>

long StringToInt(const char* text)
{
    return strtol(text, nullptr, 10);
}

std::string IntToString(int32_t value)
{
    // The longest value, -2147483648, takes 11 characters and a terminator.
    char buffer[16];
    int length = snprintf(buffer, sizeof(buffer), "%i", value);
    return std::string(buffer, static_cast<size_t>(length));
}

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

float ParseSimpleFloat(const char* text, size_t* consumed)
{
    const char* p = text;
    double sign = 1.0;
    if (*p == '+' || *p == '-')
    {
        sign = *p == '-' ? -1.0 : 1.0;
        ++p;
    }
    bool digits = false;
    double value = 0.0;
    for (; IsDigit(*p); ++p, digits = true)
        value = value * 10.0 + (*p - '0');
    if (*p == '.')
    {
        ++p;
        double weight = 0.1;
        // For "12.5" the first loop leaves 12 and this one adds 5 * 0.1. The digits flag is shared
        // by both loops, so ".5" and "5." count as numbers but "-." does not.
        for (; IsDigit(*p); ++p, digits = true, weight *= 0.1)
            value += (*p - '0') * weight;
    }
    if (consumed != nullptr)
        *consumed = digits ? static_cast<size_t>(p - text) : 0;
    return digits ? static_cast<float>(sign * value) : 0.0f;
}

namespace
{
uint8_t HexNibble(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'Z')
        return static_cast<uint8_t>(c - 'A' + 10);
    return static_cast<uint8_t>(c - 'a' + 10);
}
} // namespace

void HexStringToBytes(const char* text, size_t count, uint8_t* out)
{
    // "4f" gives 4 << 4 | 15 = 79. A letter past F, such as "G", yields 16; the mask keeps that
    // bit out of the high nibble, and the cast drops it from the high side.
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>((HexNibble(text[2 * i]) << 4) | (HexNibble(text[2 * i + 1]) & 0xF));
}

void BytesToHex(const uint8_t* bytes, size_t count, char* out)
{
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < count; ++i)
    {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
}

std::string BytesToHexString(const uint8_t* bytes, size_t count)
{
    std::string result(2 * count, '\0');
    BytesToHex(bytes, count, result.data());
    return result;
}

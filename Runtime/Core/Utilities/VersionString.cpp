/*
 * Parses a version string left to right and packs its fields so that comparing two numbers as
 * integers orders the versions by major, minor, fix, release kind and build. Parsing stops early
 * when the text ends, and the fields not reached count as 0 with a final release kind.
 */
#include "Runtime/Core/Utilities/VersionString.h"

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Characters that are not digits count as 0 rather than spilling into other fields.
uint32_t Digit(char c)
{
    return IsDigit(c) ? static_cast<uint32_t>(c - '0') : 0;
}

uint32_t ReleaseKind(char letter)
{
    switch (letter)
    {
    case 'd':
    case 'D':
        return 2;
    case 'a':
    case 'A':
        return 4;
    case 'b':
    case 'B':
        return 6;
    case 'f':
    case 'F':
    case 'r':
    case 'R':
        return 8;
    case 'p':
    case 'P':
        return 10;
    default:
        return 0;
    }
}

constexpr uint32_t kReleaseKindFinal = 8;

uint32_t Assemble(uint32_t major, uint32_t minor, uint32_t fix, uint32_t kind, uint32_t build)
{
    // The remainders keep each decimal digit within its 4 bits. "5.3.1f1" becomes 0x05318001.
    major %= 100;
    build %= 1000;
    return (major / 10) << 28 | (major % 10) << 24 | minor << 20 | fix << 16 | kind << 12 |
           (build / 100) << 8 | (build / 10 % 10) << 4 | build % 10;
}
} // namespace

uint32_t VersionStringToNumber(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    const char* p = text;
    uint32_t major = Digit(*p++);
    if (IsDigit(*p))
        major = major * 10 + Digit(*p++);
    uint32_t minor = 0;
    uint32_t fix = 0;
    if (*p == '.')
    {
        if (*++p == '\0')
            return Assemble(major, 0, 0, kReleaseKindFinal, 0);
        minor = Digit(*p++);
        if (*p == '.')
        {
            if (*++p == '\0')
                return Assemble(major, minor, 0, kReleaseKindFinal, 0);
            fix = Digit(*p++);
        }
    }
    // No letter means a final release, so "5.3" and "5.3f0" both give 0x05308000.
    if (*p == '\0')
        return Assemble(major, minor, fix, kReleaseKindFinal, 0);
    uint32_t kind = ReleaseKind(*p++);
    uint32_t build = 0;
    // At most three digits are read; text after them is ignored.
    for (int i = 0; i < 3 && IsDigit(*p); ++i)
        build = build * 10 + Digit(*p++);
    return Assemble(major, minor, fix, kind, build);
}

/*
 * Compares dotted version strings part by part and keeps the results for a fixed set of versions
 * in one shared flags object. ComputeSystemVersionFlags has to run before the flags mean anything,
 * and a later run overwrites them.
 */
#include "Platform/AppKitLinux/SystemVersion.h"

#include <cstdint>

namespace appkit
{
namespace
{
SystemVersionFlags s_Flags;

// The next dotted number of text from position i; non-digits end it.
uint64_t NextPart(std::string_view text, size_t& i)
{
    uint64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    {
        value = value * 10 + uint64_t(text[i] - '0');
        ++i;
    }
    // Skips a suffix within the part: "9b2.1" reads as 9, then 1.
    while (i < text.size() && text[i] != '.')
        ++i;
    if (i < text.size())
        ++i;
    return value;
}
} // namespace

int CompareVersionsNumerically(std::string_view a, std::string_view b)
{
    size_t i = 0;
    size_t j = 0;
    // An exhausted string keeps yielding 0, so "9" equals "9.0".
    while (i < a.size() || j < b.size())
    {
        const uint64_t x = NextPart(a, i);
        const uint64_t y = NextPart(b, j);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

const SystemVersionFlags& GetSystemVersionFlags()
{
    return s_Flags;
}

void ComputeSystemVersionFlags(std::string_view version)
{
    auto atLeast = [version](std::string_view v) { return CompareVersionsNumerically(version, v) >= 0; };
    // Positional: the order must match the fields of SystemVersionFlags.
    s_Flags = {atLeast("7.0"), atLeast("8.0"), atLeast("8.1"), atLeast("9.0"), atLeast("9.1")};
}
} // namespace appkit

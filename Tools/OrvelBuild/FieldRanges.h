#pragma once

#include <toml++/toml.h>

#include <span>
#include <string>

// Stored numeric fields the player keeps within a range (a 2D body's drag,
// a solver's iteration count, a box's size): what the manifest may set them
// to, checked at build time so a value the player would clamp, or could not
// run with, is refused at its line instead, and listed in the manifest
// reference.
struct FieldRange
{
    const char* className;
    const char* field; // a member of a composite field as "m_Size.x"
    double low;
    double high;           // +infinity where only the low end is bounded
    bool aboveLow = false; // low itself is outside
};

std::span<const FieldRange> FieldRanges();

// "1 to 100", "0 to 1000000", "at least 0", "above 0, at most 1000000"
std::string RangeText(const FieldRange& range);

// Refuses, at its line, a number in fields (the stored fields of an object of
// className, as the manifest writes them) outside its field's range.
void CheckFieldRanges(const toml::table& fields, const std::string& className, const std::string& key);

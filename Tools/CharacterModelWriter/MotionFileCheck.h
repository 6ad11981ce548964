#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// The check a hand-written motion file passes before the writer copies it into a character: every line
// must be read by the library's motion parser exactly as written. Comments ('#') and blank lines are fine;
// refused are lines the parser would warn about or skip without a word (bytes it steps over, directives it
// does not know or ignores, lines without '=', lines without values, values it stops reading at), frame
// rates it ignores (only 5 < fps < 121 count), negative or fractional fades, a fade for a parameter no line
// of the file animates, and parameters the model does not declare, unless they carry the visibility prefix
// or the layout prefix and one of the layout keys. Numbers are plain decimals: an optional '-', digits and
// optionally a point and digits, within the float range.
namespace PuppetWriter
{
struct MotionProblem
{
    size_t line = 0; // from 1
    std::string message;
};

[[nodiscard]] std::optional<MotionProblem> CheckMotionText(std::string_view text,
                                                           const std::set<std::string>& parameters);
} // namespace PuppetWriter

#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

// The text forms of the engine API's value types: a composite format text
// ("({0:F1}, {1:F1})") filled with the components. Numbers are written
// culture-invariant: "{N:Fd}" is fixed-point with d decimals, the float's
// exact value rounded half away from zero (NaN, Infinity, -Infinity); a bare "{N}" writes an integer in
// decimal, a float in its shortest round-trip form, a text as it is. "{{"
// and "}}" write single braces; an item naming a missing argument writes
// nothing. Every value type's ToString goes through Format.
namespace OrvelEngine
{
// One argument: a float, an integer (ints and bytes), or the text form of a
// nested value (a box's centre and extents).
using FormatArgument = std::variant<float, int32_t, std::string>;

// The format text of Vector4 and Quaternion.
inline constexpr const char* kFourComponentFormat = "({0:F1}, {1:F1}, {2:F1}, {3:F1})";

// The fixed-point text of value with decimals digits (0 to 99) after the point ("-0.5", "1.000").
std::string FormatFloatFixed(float value, int decimals);

struct ScriptString
{
    static std::string FormatUtf8(std::string_view format, std::initializer_list<FormatArgument> arguments);
    static calvex::Ref<calvex::String> Format(std::string_view format,
                                              std::initializer_list<FormatArgument> arguments);
};
} // namespace OrvelEngine

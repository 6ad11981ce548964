#pragma once

#include "Runtime/Math/ColorRGBA32.h"

#include <string_view>

// Parses "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" (hexadecimal digits of
// either case) or one of 22 colour names compared without regard to case
// ("red", "cyan", ..., "grey", not "gray"). Alpha is 255 unless given. On
// failure out is opaque white and the answer false.
bool ParseHtmlColor(std::string_view text, ColorRGBA32& out);

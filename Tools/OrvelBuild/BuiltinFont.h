#pragma once

#include <span>

// The built-in font's file: DejaVu Sans (fonts-dejavu-core), compiled into the
// builder and stored as the dynamic font "Arial.ttf" of the default resources
// (its material draws over "Font.shader", one of the built-in shaders).
std::span<const char> BuiltinFontData();

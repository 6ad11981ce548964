#pragma once

#include <span>
#include <string>

// The built-in font: DejaVu Sans (fonts-dejavu-core), compiled into the
// builder, stored as the dynamic font "Arial.ttf" of the default resources,
// and "Font.shader", the shader its material draws text with.
std::span<const char> BuiltinFontData();
std::string FontShaderSource();

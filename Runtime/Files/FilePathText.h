#pragma once

#include "Runtime/Core/Strings/String.h"

#include <string_view>

// Path text joins used by the file layer.
namespace FilePathText
{
// a and b with one "/" at the seam; a when b is empty, b when a is empty.
String Join(std::string_view a, std::string_view b);
// path + "." + extension; the path when the extension is empty.
String AppendExtension(std::string_view path, std::string_view extension);
// Ignoring trailing "/": the text before the last "/" without the "/"
// characters before it; "/" when only the root remains; empty without "/".
String DeleteLastComponent(std::string_view path);
} // namespace FilePathText

#pragma once

#include "Runtime/Core/Strings/String.h"

#include <string_view>

// The path-name helpers with results as engine strings, for the file layer.
namespace FilePathText
{
// a and b with one "/" at the seam; a when b is empty, b when a is empty.
String Join(std::string_view a, std::string_view b);
// path + "." + extension; the path when the extension is empty.
String AppendExtension(std::string_view path, std::string_view extension);
// The parent folder's path ("/" for the root, empty without "/").
String DeleteLastComponent(std::string_view path);
} // namespace FilePathText

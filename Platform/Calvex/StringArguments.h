#pragma once

#include "Platform/Calvex/String.h"

#include <string_view>

// What the class library's string members share: their argument checks and the white space they trim and
// split at.
namespace calvex
{
// The text's units; a null text raises ArgumentNullException naming the parameter.
std::u16string_view CheckedStringArgument(const String* text, const char* parameter);
[[noreturn]] void RaiseArgumentOutOfRange(const char* parameter);
// The class library's white space, as Trim takes it.
bool IsClassLibraryWhiteSpace(char16_t c);
} // namespace calvex

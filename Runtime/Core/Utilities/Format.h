#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdarg>
#include <string>

// printf-style formatting through a fixed 10,240-byte buffer: longer results
// are cut to 10,239 characters.
constexpr size_t kFormatBufferSize = 10240;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatVA(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));
TempString FormatToTempString(const char* format, ...) __attribute__((format(printf, 1, 2)));

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The text form of script field values that the field checksum is taken
// over: one "name=value" line per field, in the class's field order. The
// script renders the values it holds; the sample's checker renders the values
// the manifest gives, so both must agree byte for byte.
namespace FieldText
{
std::string Bool(bool value);
std::string Signed(int64_t value);
std::string Unsigned(uint64_t value);
// Shortest text that reads back as the same float / double.
std::string Single(float value);
std::string Double(double value);
// Elements joined with "," in brackets; records in braces.
std::string List(std::initializer_list<std::string> elements);
std::string Record(std::initializer_list<std::string> members);

void AppendLine(std::string& text, std::string_view name, std::string_view value);
// CRC-32 of the text, as 8 lower-case hex digits.
std::string Checksum(std::string_view text);
} // namespace FieldText

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Decimal and hexadecimal conversion between texts and numbers.

// The C library's decimal conversion (leading blanks, optional sign; clamps on overflow).
long StringToInt(const char* text);
// "%i" of value.
std::string IntToString(int32_t value);

// An optional sign, decimal digits and an optional "." with more digits (no
// exponent), computed in double precision. consumed (when given) receives the
// characters read, including a "." without digits after it; 0 when no digit
// was found (the value is then 0).
float ParseSimpleFloat(const char* text, size_t* consumed);

// count bytes from 2 x count characters, high nibble first. "0"-"9" are 0-9,
// "A"-"Z" 10 upwards, any other character is read as a lower-case letter; no
// validation.
void HexStringToBytes(const char* text, size_t count, uint8_t* out);
// 2 x count lower-case hexadecimal characters, no terminator.
void BytesToHex(const uint8_t* bytes, size_t count, char* out);
std::string BytesToHexString(const uint8_t* bytes, size_t count);

#pragma once

#include <cstddef>
#include <cstdint>

// Conversion between UTF-8 bytes and UTF-16 code units.

// UTF-8 to UTF-16. target must hold byteCount units. Characters outside the
// basic plane and encoded surrogates become U+FFFD (no surrogate pairs are
// produced). A sequence cut off by the end of the source ends the conversion
// successfully without it; an illegal sequence (bad lead or trailing byte,
// overlong form, above U+10FFFF, more than 4 bytes) answers false with
// outLength 0. outLength receives the units written.
bool ConvertUTF8ToUTF16(const char* source, size_t byteCount, uint16_t* target, size_t* outLength);

// UTF-16 to UTF-8. target must hold 4 x unitCount bytes. Surrogate pairs are
// combined; any other surrogate unit is encoded as its own value. Always
// answers true; outByteCount receives the bytes written (no NUL is added).
bool ConvertUTF16ToUTF8(const uint16_t* source, size_t unitCount, char* target, size_t* outByteCount);

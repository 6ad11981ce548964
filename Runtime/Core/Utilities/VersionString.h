#pragma once

#include <cstdint>

// Engine-version strings such as "5.3.1f1" as comparable numbers. Fields are
// decimal digits in 4-bit groups: major (two digits) in bits 24-31, minor in
// 20-23, fix in 16-19, release kind in 12-15 (d 2, a 4, b 6, f/r/none 8, p 10,
// other letters 0) and the three-digit build number in 0-11.
uint32_t VersionStringToNumber(const char* text);

#pragma once

#include <cstdint>

// Hash of a short NUL-terminated name: FNV-1a over the bytes taken as signed,
// sign-extended characters, followed by a final mix. The empty text hashes to
// the mix of the FNV offset basis. Stable across runs and platforms.
uint32_t HashCString(const char* text);

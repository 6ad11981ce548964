#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>

// A 128-bit hash value: 16 bytes, zero when constructed.
struct Hash128
{
    uint8_t bytes[16] = {};

    friend bool operator==(const Hash128& a, const Hash128& b)
    {
        for (int i = 0; i < 16; ++i)
            if (a.bytes[i] != b.bytes[i])
                return false;
        return true;
    }
};
static_assert(sizeof(Hash128) == 16, "Hash128 is stored as sixteen bytes");

// 32 lowercase hexadecimal digits, two per byte in byte order.
String Hash128ToString(const Hash128& hash);
// The same digits written at out[0..31], for callers that build a longer text.
void WriteHash128Digits(const Hash128& hash, char* out);
// The four values stored in order as little-endian words, then formatted as above.
String Hash128FromIntsToString(int32_t a, int32_t b, int32_t c, int32_t d);

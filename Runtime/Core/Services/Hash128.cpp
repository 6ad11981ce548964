/*
 * Formats hashes as hexadecimal text, with both string functions ending in WriteHash128Digits.
 */
#include "Runtime/Core/Services/Hash128.h"

namespace
{
const char kHexDigits[] = "0123456789abcdef";
}

void WriteHash128Digits(const Hash128& hash, char* out)
{
    for (int i = 0; i < 16; ++i)
    {
        out[i * 2] = kHexDigits[hash.bytes[i] >> 4];
        out[i * 2 + 1] = kHexDigits[hash.bytes[i] & 0xF];
    }
}

String Hash128ToString(const Hash128& hash)
{
    char text[32];
    WriteHash128Digits(hash, text);
    // The digits have no terminator, so the length is passed.
    return String(text, 32);
}

String Hash128FromIntsToString(int32_t a, int32_t b, int32_t c, int32_t d)
{
    Hash128 hash;
    const int32_t words[4] = {a, b, c, d};
    // Low byte first: a = 1 is stored as 01 00 00 00, so the text begins "01000000".
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i)
            hash.bytes[w * 4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(words[w]) >> (8 * i));
    return Hash128ToString(hash);
}

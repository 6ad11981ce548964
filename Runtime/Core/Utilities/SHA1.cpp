/*
 * Hashes the bytes in one libcrypto call, then spells each digest byte high half first, so byte
 * 0x3f becomes the characters "3f".
 */
#include "Runtime/Core/Utilities/SHA1.h"

#include <openssl/sha.h>

std::string ComputeSHA1Hex(const void* data, size_t length)
{
    static const char kHex[] = "0123456789abcdef";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(static_cast<const unsigned char*>(data), length, digest);
    std::string out(2 * SHA_DIGEST_LENGTH, '0');
    for (size_t i = 0; i < SHA_DIGEST_LENGTH; ++i)
    {
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 15];
    }
    return out;
}

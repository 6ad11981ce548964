/*
 * Fills a UUID from getrandom and formats it word by word.
 */
#include "Runtime/Core/Services/UUID.h"

#include <cerrno>
#include <sys/random.h>

bool GenerateUUID(UUID& out)
{
    size_t filled = 0;
    while (filled < sizeof(out.bytes))
    {
        ssize_t got = getrandom(out.bytes + filled, sizeof(out.bytes) - filled, 0);
        if (got < 0)
        {
            // An interrupted call is retried and keeps the bytes already received.
            if (errno == EINTR)
                continue;
            // Clears a partly filled result.
            out = UUID();
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    // Version 4 (random) and the RFC 4122 variant, as the platform generator makes them.
    out.bytes[6] = static_cast<uint8_t>((out.bytes[6] & 0x0F) | 0x40);
    // Keeps six random bits, so this byte lies between 0x80 and 0xBF.
    out.bytes[8] = static_cast<uint8_t>((out.bytes[8] & 0x3F) | 0x80);
    return true;
}

String UUIDToString(const UUID& uuid)
{
    static const char kDigits[] = "0123456789abcdef";
    char text[33];
    for (int w = 0; w < 4; ++w)
    {
        uint32_t word = 0;
        // Bytes appear reversed within each word, so the version digit 4 from byte 6 lands at
        // text[10].
        for (int i = 0; i < 4; ++i)
            word |= uint32_t(uuid.bytes[w * 4 + i]) << (8 * i);
        for (int d = 0; d < 8; ++d)
            text[w * 8 + d] = kDigits[(word >> (28 - 4 * d)) & 0xF];
    }
    text[32] = '\0';
    return String(text, 32);
}

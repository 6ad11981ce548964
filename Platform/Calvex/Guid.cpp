/*
 * Makes random version-4 identifiers and prints them as text.
 */
#include "Platform/Calvex/Guid.h"

#include <sys/random.h>

#include <cstdio>

namespace calvex
{
Guid Guid::NewGuid()
{
    Guid guid;
    size_t filled = 0;
    while (filled < guid.bytes.size())
    {
        // getrandom may return fewer bytes than asked, or -1 when it fails, so the loop goes on
        // from the bytes already filled.
        const ssize_t got = getrandom(guid.bytes.data() + filled, guid.bytes.size() - filled, 0);
        if (got > 0)
            filled += size_t(got);
    }
    // Version 4 in the high nibble of the third field, the variant bits 10 in byte 8.
    guid.bytes[7] = uint8_t((guid.bytes[7] & 0x0F) | 0x40);
    guid.bytes[8] = uint8_t((guid.bytes[8] & 0x3F) | 0x80);
    return guid;
}

std::string Guid::ToString() const
{
    const uint8_t* b = bytes.data();
    char text[37];
    // The first three fields are little-endian, so their bytes print in reverse: 78 56 34 12 gives
    // "12345678".
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}
} // namespace calvex

/*
 * Packs second counts, including the current clock reading, into the split FileTime form.
 */
#include "Runtime/Files/FileTypes.h"

#include <ctime>

FileTime ToFileTime(uint64_t seconds)
{
    FileTime result;
    result.low = static_cast<uint32_t>(seconds);
    // Bits 48 and up are dropped by the cast.
    result.high = static_cast<uint16_t>(seconds >> 32);
    return result;
}

FileTime GetCurrentFileTime()
{
    time_t now = time(nullptr);
    // time() answers -1 on failure, which becomes the zero stamp.
    return ToFileTime(now > 0 ? static_cast<uint64_t>(now) : 0);
}

/*
 * Classifies pointers by whether they lie in the common-string buffer, and converts between such
 * pointers and byte offsets.
 */
#include "Runtime/Core/Strings/CommonStrings.h"

#include <cstdint>

bool IsCommonString(const char* text)
{
    // Compared as integers because ordering pointers into different arrays is unspecified; null
    // gives false.
    uintptr_t p = reinterpret_cast<uintptr_t>(text);
    return p >= reinterpret_cast<uintptr_t>(kCommonStringsBegin) &&
           p < reinterpret_cast<uintptr_t>(kCommonStringsEnd);
}

uint32_t GetCommonStringOffset(const char* text)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text) -
                                 reinterpret_cast<uintptr_t>(kCommonStringsBegin));
}

const char* GetCommonStringAtOffset(uint32_t offset)
{
    if (offset >= kCommonStringBufferSize)
        return nullptr;
    // An entry starts at 0 or right after a NUL: 5 passes, 6 fails because byte 5 is 'A'.
    if (offset != 0 && kCommonStringBuffer[offset - 1] != '\0')
        return nullptr;
    return kCommonStringBuffer + offset;
}

/*
 * Fills the gap before a padded block's header and records its length for GetPadding.
 */
#include "Runtime/Core/Memory/AllocationHeader.h"

namespace AllocationHeader
{
void WritePadding(char* systemBlock, size_t padding)
{
    memset(systemBlock, 0xAA, padding);
    uint32_t length = uint32_t(padding);
    memcpy(systemBlock + padding - 4, &length, sizeof(length));
}
} // namespace AllocationHeader

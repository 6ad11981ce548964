#pragma once

#include <cstddef>
#include <cstdint>

// The standard reflected CRC-32 (polynomial 0xEDB88320) used by archives and
// bundle checks: Begin, Update over every byte, Finish. "abc" gives 0x352441C2.
// Update may be called any number of times on consecutive pieces.
constexpr uint32_t CRC32Begin()
{
    return 0xFFFFFFFFu;
}
uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length);
constexpr uint32_t CRC32Finish(uint32_t crc)
{
    return ~crc;
}

// Update by table look-ups only; Update uses it where the processor has no
// carry-less multiply, and for short pieces.
uint32_t CRC32UpdateTable(uint32_t crc, const void* bytes, size_t length);

// Begin, Update and Finish over one buffer.
uint32_t CRC32(const void* bytes, size_t length);

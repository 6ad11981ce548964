#pragma once

#include <cstddef>
#include <cstdint>

// SpookyHash version 2, 128-bit form. hash1 and hash2 are the 64-bit seeds on
// entry and the two halves of the result on return, so several fields can be
// hashed by chaining calls through the same pair. Works on any alignment and
// allocates nothing.
namespace SpookyHash
{
void Hash128(const void* data, size_t length, uint64_t* hash1, uint64_t* hash2);
}

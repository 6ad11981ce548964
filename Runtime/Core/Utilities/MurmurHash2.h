#pragma once

#include <cstddef>
#include <cstdint>

// MurmurHash2 in its incremental form (multiplier 0x5BD1E995, shift 24): the
// whole little-endian words, then the 1-3 tail bytes as one word, then the
// length are each mixed in the same way, followed by a final avalanche.
// Callers pick the seed (shader keywords 0x9747B28C, the script cache 0xD00DD00D).
uint32_t MurmurHash2(const void* data, size_t length, uint32_t seed);

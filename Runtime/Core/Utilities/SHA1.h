#pragma once

#include <cstddef>
#include <string>

// The SHA-1 digest of bytes as 40 lower-case hexadecimal digits, two per
// digest byte in order (libcrypto computes it). Names download-cache
// entries; not for security. Any thread.
std::string ComputeSHA1Hex(const void* data, size_t length);

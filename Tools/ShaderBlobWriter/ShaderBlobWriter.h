#pragma once

#include <cstdint>
#include <vector>

// Lays binary sub-program records out as a shader asset's blob (directory,
// then the records in order) and compresses it the way shader assets store
// it (LZ4HC block data).
namespace ShaderBlobWriter
{
std::vector<uint8_t> LayOut(const std::vector<std::vector<uint8_t>>& records);
// Empty for empty input.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& blob);
} // namespace ShaderBlobWriter

/*
 * Codes and decodes single LZ4 blocks, translating between the 64-bit sizes of the interface and
 * the int sizes of the library. Compress checks the limits, then calls the virtual CompressBlock,
 * so a derived coder replaces only the library call. On success the capacity passed in as
 * outputSize is overwritten with the produced count; on failure it keeps its value.
 */
#include "Runtime/Files/Compression/Lz4Compressor.h"

// For the in-place margin macros (no experimental function is used).
#define LZ4_STATIC_LINKING_ONLY
#include <lz4.h>

namespace
{
constexpr uint64_t kLz4MaxCompressInput = 0x7E000000;
constexpr uint64_t kLz4MaxCompressSize = 0x7FFFFFFF;
constexpr uint64_t kLz4MaxDecompressSize = 0x7FFFFFFE;
} // namespace

uint64_t Lz4Compressor::GetMaxCompressedSize(uint64_t inputSize) const
{
    if (inputSize > kLz4MaxCompressInput)
        return 0;
    // For 1000 bytes this is 1000 + 3 + 16 = 1019.
    return inputSize + inputSize / 255 + 16;
}

bool Lz4Compressor::Compress(const void* input, uint64_t inputSize, void* output, uint64_t& outputSize,
                             int32_t level) const
{
    // Both sizes must survive the casts to int below. An input above kLz4MaxCompressInput can
    // still pass here; the library then returns 0, which becomes false.
    if (inputSize >= kLz4MaxCompressSize || outputSize >= kLz4MaxCompressSize)
        return false;
    int produced = CompressBlock(static_cast<const char*>(input), static_cast<int>(inputSize),
                                 static_cast<char*>(output), static_cast<int>(outputSize), level);
    if (produced <= 0)
        return false;
    outputSize = static_cast<uint64_t>(produced);
    return true;
}

int Lz4Compressor::CompressBlock(const char* input, int inputSize, char* output, int outputSize,
                                 int32_t) const
{
    return LZ4_compress_default(input, output, inputSize, outputSize);
}

bool Lz4Compressor::BeginStream(void*&, int32_t) const
{
    return false;
}

void Lz4Compressor::EndStream(void*) const
{
}

bool Lz4Compressor::CompressStream(void*, const void*, uint64_t&, void*, uint64_t&, bool) const
{
    return false;
}

bool Lz4Decompressor::Decompress(const void* input, uint64_t& inputSize, void* output,
                                 uint64_t& outputSize) const
{
    if (inputSize > kLz4MaxDecompressSize || outputSize > kLz4MaxDecompressSize)
        return false;
    // Corrupt input makes the library return a negative count.
    int produced = LZ4_decompress_safe(static_cast<const char*>(input), static_cast<char*>(output),
                                       static_cast<int>(inputSize), static_cast<int>(outputSize));
    // Zero counts as failure too, so a block that decodes to nothing is refused.
    if (produced <= 0)
        return false;
    outputSize = static_cast<uint64_t>(produced);
    return true;
}

uint64_t Lz4Decompressor::GetInPlaceBufferSize(uint64_t compressedSize, uint64_t decompressedSize) const
{
    // The library's margin keeps the decoded bytes behind the compressed ones
    // still to be read.
    if (compressedSize >= decompressedSize || decompressedSize > kLz4MaxDecompressSize)
        return 0;
    // The margin is computed from the decoded size alone. That is enough because the check above
    // has made sure that the compressed size is smaller.
    return LZ4_DECOMPRESS_INPLACE_BUFFER_SIZE(decompressedSize);
}

bool Lz4Decompressor::BeginStream(void*&) const
{
    return false;
}

void Lz4Decompressor::EndStream(void*) const
{
}

bool Lz4Decompressor::DecompressStream(void*, const void*, uint64_t&, void*, uint64_t&, bool) const
{
    return false;
}

#include "Runtime/Files/Compression/Lz4HcCompressor.h"

#include "Runtime/Files/Compression/Lz4Compressor.h"

#include <lz4hc.h>

uint64_t Lz4HcCompressor::GetMaxCompressedSize(uint64_t inputSize) const
{
    return Lz4Compressor().GetMaxCompressedSize(inputSize);
}

bool Lz4HcCompressor::Compress(const void* input, uint64_t inputSize, void* output, uint64_t& outputSize,
                               int32_t level) const
{
    if (inputSize >= 0x7FFFFFFF || outputSize >= 0x7FFFFFFF)
        return false;
    if (level < LZ4HC_CLEVEL_MIN || level > LZ4HC_CLEVEL_MAX)
        level = LZ4HC_CLEVEL_DEFAULT;
    int produced = LZ4_compress_HC(static_cast<const char*>(input), static_cast<char*>(output),
                                   static_cast<int>(inputSize), static_cast<int>(outputSize), level);
    if (produced <= 0)
        return false;
    outputSize = static_cast<uint64_t>(produced);
    return true;
}

bool Lz4HcCompressor::BeginStream(void*&, int32_t) const
{
    return false;
}

void Lz4HcCompressor::EndStream(void*) const
{
}

bool Lz4HcCompressor::CompressStream(void*, const void*, uint64_t&, void*, uint64_t&, bool) const
{
    return false;
}

/*
 * Replaces only the library call: the inherited Compress still checks the sizes, calls this
 * override and interprets its count.
 */
#include "Runtime/Files/Compression/Lz4HcCompressor.h"

#include <lz4hc.h>

int Lz4HcCompressor::CompressBlock(const char* input, int inputSize, char* output, int outputSize,
                                   int32_t level) const
{
    if (level < LZ4HC_CLEVEL_MIN || level > LZ4HC_CLEVEL_MAX)
        level = LZ4HC_CLEVEL_DEFAULT;
    return LZ4_compress_HC(input, output, inputSize, outputSize, level);
}

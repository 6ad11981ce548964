#pragma once

#include "Runtime/Files/Compression/Lz4Compressor.h"

// LZ4HC (id 3): the LZ4 block format from the high-compression coder, for
// tools that make archives. Same size limits and worst case as
// Lz4Compressor, and one-shot only like it.
class Lz4HcCompressor : public Lz4Compressor
{
public:
    uint32_t GetCompressionType() const override { return kCompressionLz4HC; }

protected:
    // Levels outside the coder's range take its default.
    int CompressBlock(const char* input, int inputSize, char* output, int outputSize,
                      int32_t level) const override;
};

#pragma once

#include "Runtime/Files/Compression/Compressor.h"

// LZ4HC (id 3): the LZ4 block format from the high-compression coder, for
// tools that make archives. One-shot only, like Lz4Compressor.
class Lz4HcCompressor : public ICompressor
{
public:
    uint32_t GetCompressionType() const override { return kCompressionLz4HC; }
    uint64_t GetMaxCompressedSize(uint64_t inputSize) const override;
    // Levels outside the coder's range take its default.
    bool Compress(const void* input, uint64_t inputSize, void* output, uint64_t& outputSize,
                  int32_t level) const override;
    bool BeginStream(void*& state, int32_t level) const override;
    void EndStream(void* state) const override;
    bool CompressStream(void* state, const void* input, uint64_t& inputSize, void* output,
                        uint64_t& outputSize, bool final) const override;
};

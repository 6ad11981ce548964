#pragma once

#include "Runtime/Files/Compression/Compressor.h"

// LZMA (id 1) over the LZMA SDK decoder. Input is 5 property bytes followed
// by the coded data. A one-shot decode may stop before the stream's end
// mark when the output is full; streams decode incrementally, the state
// keeping the decoder between calls.
class LzmaDecompressor : public IDecompressor
{
public:
    static constexpr uint64_t kPropertySize = 5;

    uint32_t GetCompressionType() const override { return kCompressionLzma; }
    bool Decompress(const void* input, uint64_t& inputSize, void* output,
                    uint64_t& outputSize) const override;
    bool BeginStream(void*& state) const override;
    void EndStream(void* state) const override;
    // The first call of a stream needs the 5 property bytes; they count as consumed.
    bool DecompressStream(void* state, const void* input, uint64_t& inputSize, void* output,
                          uint64_t& outputSize, bool final) const override;
};

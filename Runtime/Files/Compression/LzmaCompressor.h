#pragma once

#include "Runtime/Files/Compression/Compressor.h"

// LZMA (id 1) coding over the LZMA SDK encoder, for tools that make archives.
// Output: the 5 property bytes, optionally the 8-byte little-endian
// uncompressed length (the "alone" layout of legacy web archives), then the
// coded data without end mark. A stream gathers its input and codes it in
// one piece when the final call arrives, then hands the output out over as
// many calls as the caller's buffer needs.
class LzmaCompressor : public ICompressor
{
public:
    explicit LzmaCompressor(bool aloneHeader = false) : m_AloneHeader(aloneHeader) {}

    uint32_t GetCompressionType() const override { return kCompressionLzma; }
    uint64_t GetMaxCompressedSize(uint64_t inputSize) const override;
    // Levels 0 to 9; others are clamped.
    bool Compress(const void* input, uint64_t inputSize, void* output, uint64_t& outputSize,
                  int32_t level) const override;
    bool BeginStream(void*& state, int32_t level) const override;
    void EndStream(void* state) const override;
    bool CompressStream(void* state, const void* input, uint64_t& inputSize, void* output,
                        uint64_t& outputSize, bool final) const override;

private:
    bool m_AloneHeader;
};

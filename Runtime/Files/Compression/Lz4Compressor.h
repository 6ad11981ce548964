#pragma once

#include "Runtime/Files/Compression/Compressor.h"

// LZ4 block coding (id 2). One-shot only: streams are refused.
class Lz4Compressor : public ICompressor
{
public:
    uint32_t GetCompressionType() const override { return kCompressionLz4; }
    // input + input / 255 + 16 for inputs below 0x7E000001 bytes, else 0.
    uint64_t GetMaxCompressedSize(uint64_t inputSize) const override;
    // The plain coder ignores the level; false when the output does not fit
    // the capacity.
    bool Compress(const void* input, uint64_t inputSize, void* output, uint64_t& outputSize,
                  int32_t level) const override;
    bool BeginStream(void*& state, int32_t level) const override;
    void EndStream(void* state) const override;
    bool CompressStream(void* state, const void* input, uint64_t& inputSize, void* output,
                        uint64_t& outputSize, bool final) const override;

protected:
    // Codes one block whose sizes Compress has checked against the library's
    // limits; returns the produced count, 0 or less on failure.
    virtual int CompressBlock(const char* input, int inputSize, char* output, int outputSize,
                              int32_t level) const;
};

// Decodes LZ4 and LZ4HC blocks (one format) with bounds checking; reports
// type 2 for both. One-shot only.
class Lz4Decompressor : public IDecompressor
{
public:
    uint32_t GetCompressionType() const override { return kCompressionLz4; }
    // Succeeds when the library decoded at least one byte; the consumed count
    // stays the whole input.
    bool Decompress(const void* input, uint64_t& inputSize, void* output,
                    uint64_t& outputSize) const override;
    uint64_t GetInPlaceBufferSize(uint64_t compressedSize, uint64_t decompressedSize) const override;
    bool BeginStream(void*& state) const override;
    void EndStream(void* state) const override;
    bool DecompressStream(void* state, const void* input, uint64_t& inputSize, void* output,
                          uint64_t& outputSize, bool final) const override;
};

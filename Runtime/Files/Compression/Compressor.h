#pragma once

#include <cstdint>

// Compression ids as archives store them (6 bits in block and archive flags).
constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionLzma = 1;
constexpr uint32_t kCompressionLz4 = 2;
constexpr uint32_t kCompressionLz4HC = 3;

// A block coder over one compression library. Implementations hold no state:
// one object may serve several threads for one-shot calls; a stream's state
// is the caller's opaque pointer and is used by one thread at a time. Sizes
// go in as capacities or input lengths and come out as produced or consumed
// counts. Failures are reported as false and never logged.
class ICompressor
{
public:
    virtual ~ICompressor() = default;
    virtual uint32_t GetCompressionType() const = 0;
    // Worst-case output size for an input; 0 when the input is too large.
    virtual uint64_t GetMaxCompressedSize(uint64_t inputSize) const = 0;
    virtual bool Compress(const void* input, uint64_t inputSize, void* output, uint64_t& outputSize,
                          int32_t level) const = 0;
    // Starts or restarts a stream; the state is created when null.
    virtual bool BeginStream(void*& state, int32_t level) const = 0;
    // Ends a stream and frees its state; a null state is ignored.
    virtual void EndStream(void* state) const = 0;
    virtual bool CompressStream(void* state, const void* input, uint64_t& inputSize, void* output,
                                uint64_t& outputSize, bool final) const = 0;
};

// The decoding side; same conventions as ICompressor.
class IDecompressor
{
public:
    virtual ~IDecompressor() = default;
    virtual uint32_t GetCompressionType() const = 0;
    virtual bool Decompress(const void* input, uint64_t& inputSize, void* output,
                            uint64_t& outputSize) const = 0;
    // The size of a buffer in which a block decodes in place: its compressed
    // bytes at the buffer's end, its decoded bytes from the start. 0 when the
    // coding cannot, or the block is not smaller compressed.
    virtual uint64_t GetInPlaceBufferSize(uint64_t, uint64_t) const { return 0; }
    virtual bool BeginStream(void*& state) const = 0;
    virtual void EndStream(void* state) const = 0;
    virtual bool DecompressStream(void* state, const void* input, uint64_t& inputSize, void* output,
                                  uint64_t& outputSize, bool final) const = 0;
};

// LZ4 (2) has a compressor; every other id gives null. The object is
// allocated with the label; the caller destroys it with DestroyCompressor.
ICompressor* CreateCompressor(uint32_t compressionType, int32_t label);
// LZMA (1), LZ4 and LZ4HC (2, 3: one block format) have decompressors;
// every other id, stored (0) included, gives null.
IDecompressor* CreateDecompressor(uint32_t compressionType, int32_t label);

// Coders the engine never writes with at run time but its tools do (archive
// fixtures and packing): LZ4HC (3) and LZMA (1) on top of CreateCompressor.
// With lzmaAloneHeader the LZMA coder puts the 8-byte uncompressed length
// after the properties, as the legacy web layout stores its stream.
ICompressor* CreateToolCompressor(uint32_t compressionType, int32_t label, bool lzmaAloneHeader = false);

void DestroyCompressor(ICompressor* compressor, int32_t label);
void DestroyDecompressor(IDecompressor* decompressor, int32_t label);

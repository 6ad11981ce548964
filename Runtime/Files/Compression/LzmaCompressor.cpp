/*
 * Codes a whole input into one LZMA block behind its header, and builds streaming on top of that
 * one-shot call. BeginStream creates or resets a state, CompressStream gathers input in it until
 * the final call runs Compress, and EndStream frees it. The gathered input and the coded output
 * are both held in memory until then.
 */
#include "Runtime/Files/Compression/LzmaCompressor.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Compression/LzmaAllocator.h"

#include <algorithm>
#include <cstring>
#include <lzma/LzmaEnc.h>

namespace
{
constexpr uint64_t kPropertySize = 5;
constexpr uint64_t kAloneLengthSize = 8;
// Keeps the input length within the 32-bit reduceSize that Compress sets.
constexpr uint64_t kMaxInput = 0xFFFFFFFFu;

struct LzmaCompressStream
{
    int32_t level = 5;
    // Once set, calls only drain the output, and new input is refused.
    bool coded = false;
    // Bytes of output already handed to the caller; never more than output holds.
    uint64_t outputPosition = 0;
    dynamic_array<uint8_t> input = dynamic_array<uint8_t>(kMemFile);
    dynamic_array<uint8_t> output = dynamic_array<uint8_t>(kMemFile);
};
} // namespace

uint64_t LzmaCompressor::GetMaxCompressedSize(uint64_t inputSize) const
{
    if (inputSize > kMaxInput)
        return 0;
    // For 300 bytes: 300 + 100 + 128 + 5 + 8 = 541. The length field is counted whether or not it
    // gets written.
    return inputSize + inputSize / 3 + 128 + kPropertySize + kAloneLengthSize;
}

bool LzmaCompressor::Compress(const void* input, uint64_t inputSize, void* output, uint64_t& outputSize,
                              int32_t level) const
{
    uint64_t headerSize = kPropertySize + (m_AloneHeader ? kAloneLengthSize : 0);
    // Without the capacity check, outputSize - headerSize would wrap to a huge capacity.
    if (inputSize > kMaxInput || outputSize < headerSize)
        return false;
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = std::clamp(level, 0, 9);
    // Lets the encoder pick a smaller dictionary for a small input; an empty input is passed as 1.
    props.reduceSize = static_cast<UInt32>(std::max<uint64_t>(inputSize, 1));
    props.numThreads = 1;
    uint8_t* bytes = static_cast<uint8_t*>(output);
    SizeT coded = static_cast<SizeT>(outputSize - headerSize);
    SizeT propsSize = kPropertySize;
    // The coded data goes behind the space kept for the header, while the properties go to its
    // start. The 0 after propsSize turns the end mark off, so a reader has to learn the decoded
    // length elsewhere.
    SRes result =
        LzmaEncode(bytes + headerSize, &coded, static_cast<const Byte*>(input), static_cast<SizeT>(inputSize),
                   &props, bytes, &propsSize, 0, nullptr, GetLzmaAllocator(), GetLzmaAllocator());
    if (result != SZ_OK || propsSize != kPropertySize)
        return false;
    if (m_AloneHeader)
    {
        // Lowest byte first: a length of 1000 (0x3E8) is stored as E8 03 and six zero bytes.
        for (uint64_t i = 0; i < kAloneLengthSize; ++i)
            bytes[kPropertySize + i] = static_cast<uint8_t>(inputSize >> (8 * i));
    }
    outputSize = headerSize + coded;
    return true;
}

bool LzmaCompressor::BeginStream(void*& state, int32_t level) const
{
    if (state == nullptr)
        state = OrvelNew<LzmaCompressStream>(kMemFile);
    LzmaCompressStream* stream = static_cast<LzmaCompressStream*>(state);
    if (stream == nullptr)
        return false;
    stream->level = level;
    stream->coded = false;
    stream->outputPosition = 0;
    stream->input.clear();
    stream->output.clear();
    return true;
}

void LzmaCompressor::EndStream(void* state) const
{
    OrvelDelete(static_cast<LzmaCompressStream*>(state), kMemFile);
}

bool LzmaCompressor::CompressStream(void* state, const void* input, uint64_t& inputSize, void* output,
                                    uint64_t& outputSize, bool final) const
{
    LzmaCompressStream* stream = static_cast<LzmaCompressStream*>(state);
    if (stream == nullptr || (stream->coded && inputSize != 0))
        return false;
    if (inputSize != 0)
    {
        if (stream->input.size() + inputSize > kMaxInput)
            return false;
        const uint8_t* bytes = static_cast<const uint8_t*>(input);
        // inputSize stays as given, so the whole input counts as consumed.
        stream->input.insert(stream->input.end(), bytes, bytes + inputSize);
    }
    if (final && !stream->coded)
    {
        // Goes into Compress as the worst case and comes back as the coded size, to which the
        // output is then cut.
        uint64_t capacity = GetMaxCompressedSize(stream->input.size());
        stream->output.resize_uninitialized(capacity);
        if (!Compress(stream->input.data(), stream->input.size(), stream->output.data(), capacity,
                      stream->level))
            return false;
        stream->output.resize_uninitialized(capacity);
        stream->coded = true;
    }
    uint64_t produced = 0;
    if (stream->coded)
    {
        // With 250 coded bytes and a 100-byte buffer, successive calls give 100, 100, 50 and then
        // 0. Before coding, the count is 0 as well.
        produced = std::min<uint64_t>(outputSize, stream->output.size() - stream->outputPosition);
        std::memcpy(output, stream->output.data() + stream->outputPosition, produced);
        stream->outputPosition += produced;
    }
    outputSize = produced;
    return true;
}

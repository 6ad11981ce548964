/*
 * Checks the coder factories, then packs generated bytes and unpacks them again, in one call,
 * inside one shared buffer and as a stream. Sizes are passed by reference in both directions: the
 * caller puts in the room or the bytes available, and reads back what was written or used. They
 * therefore have to be set again before each call. Coders holds a matching pair and releases it at
 * the end of the scope, while a decoder made alone is destroyed by hand.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Files/Compression/Lz4Compressor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Repeats every 13 bytes and shifts up by one every 1000, so it packs well without being constant.
// Byte 1000 is 7000 % 13 + 1 = 7. In the 300000-byte sample the sum passes 255 and wraps in the
// cast, which does no harm because only equality with the input matters.
std::vector<uint8_t> Sample(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7) % 13 + (i / 1000));
    return bytes;
}

// Owns both coders and gives them back under the same memory label they were made with. Either
// pointer may be null, as for id 0 in the first test, and is passed on as it is. A copy would
// release the pair twice.
struct Coders
{
    ICompressor* compressor;
    IDecompressor* decompressor;
    ~Coders()
    {
        DestroyCompressor(compressor, kMemFile);
        DestroyDecompressor(decompressor, kMemFile);
    }
};
} // namespace

TEST(Compressor, FactoriesMapIdsToCoders)
{
    // Id 3 is answered by a decoder that reports type 2, so the type of a decoder need not equal
    // the id it was asked for. Ids 1 and 3 have a decoder but no compressor here, which is why the
    // round trips below use CreateToolCompressor.
    struct Case
    {
        uint32_t id;
        bool compressor;
        int32_t decompressorType; // -1: none
    } cases[] = {{0, false, -1}, {1, false, 1}, {2, true, 2}, {3, false, 2}, {4, false, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        Coders coders{CreateCompressor(c.id, kMemFile), CreateDecompressor(c.id, kMemFile)};
        EXPECT_EQ(coders.compressor != nullptr, c.compressor);
        if (c.compressor)
        {
            EXPECT_EQ(coders.compressor->GetCompressionType(), c.id);
        }
        ASSERT_EQ(coders.decompressor != nullptr, c.decompressorType >= 0);
        if (coders.decompressor)
        {
            EXPECT_EQ(coders.decompressor->GetCompressionType(), uint32_t(c.decompressorType));
        }
    }
}

TEST(Compressor, Lz4MaxCompressedSize)
{
    Lz4Compressor lz4;
    // The bound is size + size / 255 + 16: 1000 + 3 + 16 = 1019.
    EXPECT_EQ(lz4.GetMaxCompressedSize(1000), 1019u);
    EXPECT_EQ(lz4.GetMaxCompressedSize(0x7E000000), 0x7E000000u + 0x7E000000u / 255 + 16);
    // One byte above the largest input LZ4 takes; 0 stands for "cannot be compressed" and is no
    // usable buffer size.
    EXPECT_EQ(lz4.GetMaxCompressedSize(0x7E000001), 0u);
}

// Each coder the engine or its tools write with round-trips through the
// decoder the reader uses for its id.
TEST(Compressor, OneShotRoundTrip)
{
    for (uint32_t id : {kCompressionLz4, kCompressionLz4HC, kCompressionLzma})
    {
        SCOPED_TRACE(id);
        Coders coders{CreateToolCompressor(id, kMemFile), CreateDecompressor(id, kMemFile)};
        std::vector<uint8_t> input = Sample(100000);
        std::vector<uint8_t> packed(coders.compressor->GetMaxCompressedSize(input.size()));
        // Goes in as the room in the buffer and comes back as the packed length, which the decoder
        // needs as its exact input size.
        uint64_t packedSize = packed.size();
        ASSERT_TRUE(coders.compressor->Compress(input.data(), input.size(), packed.data(), packedSize, 5));
        EXPECT_LT(packedSize, input.size());
        std::vector<uint8_t> output(input.size());
        uint64_t consumed = packedSize;
        uint64_t produced = output.size();
        ASSERT_TRUE(coders.decompressor->Decompress(packed.data(), consumed, output.data(), produced));
        EXPECT_EQ(produced, input.size());
        EXPECT_EQ(output, input);
    }
}

// LZ4 blocks decode inside the buffer that holds them at its end; codings
// that cannot, and blocks that compressing made no smaller, answer 0.
TEST(Compressor, Lz4DecodesInPlace)
{
    std::vector<uint8_t> input = Sample(100000);
    for (uint32_t id : {kCompressionLz4, kCompressionLz4HC})
    {
        SCOPED_TRACE(id);
        Coders coders{CreateToolCompressor(id, kMemFile), CreateDecompressor(id, kMemFile)};
        std::vector<uint8_t> packed(coders.compressor->GetMaxCompressedSize(input.size()));
        uint64_t packedSize = packed.size();
        ASSERT_TRUE(coders.compressor->Compress(input.data(), input.size(), packed.data(), packedSize, 5));
        const uint64_t size = coders.decompressor->GetInPlaceBufferSize(packedSize, input.size());
        // The buffer has to be larger than the output alone: the decoder writes from the front
        // while it still reads at the back, and the extra room keeps the output from overtaking
        // packed bytes not yet read.
        ASSERT_GT(size, input.size());
        std::vector<uint8_t> buffer(size);
        // The packed bytes must end exactly where the buffer ends, so they start at size -
        // packedSize.
        memcpy(buffer.data() + size - packedSize, packed.data(), packedSize);
        uint64_t consumed = packedSize;
        uint64_t produced = input.size();
        ASSERT_TRUE(coders.decompressor->Decompress(buffer.data() + size - packedSize, consumed,
                                                    buffer.data(), produced));
        EXPECT_EQ(produced, input.size());
        EXPECT_EQ(0, memcmp(buffer.data(), input.data(), input.size()));
        // Equal sizes already count as no smaller.
        EXPECT_EQ(coders.decompressor->GetInPlaceBufferSize(input.size(), input.size()), 0u);
    }
    IDecompressor* lzma = CreateDecompressor(kCompressionLzma, kMemFile);
    EXPECT_EQ(lzma->GetInPlaceBufferSize(1000, 100000), 0u);
    DestroyDecompressor(lzma, kMemFile);
}

TEST(Compressor, Lz4OutputThatDoesNotFitFails)
{
    Lz4Compressor lz4;
    std::vector<uint8_t> input = Sample(4096);
    std::vector<uint8_t> output(8);
    uint64_t size = output.size();
    EXPECT_FALSE(lz4.Compress(input.data(), input.size(), output.data(), size, 0));
    // After the failure the size still holds the room that was offered, so it must not be taken
    // for a packed length.
    EXPECT_EQ(size, 8u);
}

TEST(Compressor, CorruptInputIsRefused)
{
    Coders lz4{CreateCompressor(kCompressionLz4, kMemFile), CreateDecompressor(kCompressionLz4, kMemFile)};
    std::vector<uint8_t> input = Sample(10000);
    std::vector<uint8_t> packed(lz4.compressor->GetMaxCompressedSize(input.size()));
    uint64_t packedSize = packed.size();
    ASSERT_TRUE(lz4.compressor->Compress(input.data(), input.size(), packed.data(), packedSize, 0));
    // An offset that points before the start of the output.
    std::vector<uint8_t> corrupt(packed.begin(), packed.begin() + packedSize);
    // Starts at 1 to leave the first byte, LZ4's token for the first sequence, as it was; decoding
    // begins normally and meets the damage later.
    for (size_t i = 1; i < corrupt.size(); i += 3)
        corrupt[i] = 0xFF;
    std::vector<uint8_t> output(input.size());
    uint64_t consumed = corrupt.size();
    uint64_t produced = output.size();
    EXPECT_FALSE(lz4.decompressor->Decompress(corrupt.data(), consumed, output.data(), produced));

    IDecompressor* lzma = CreateDecompressor(kCompressionLzma, kMemFile);
    uint8_t tiny[4] = {0x5D, 0, 0, 1};
    // Both values are set again, since the LZ4 call above took them by reference.
    consumed = sizeof(tiny);
    produced = output.size();
    EXPECT_FALSE(lzma->Decompress(tiny, consumed, output.data(), produced));
    DestroyDecompressor(lzma, kMemFile);
}

TEST(Compressor, Lz4HasNoStreams)
{
    Coders lz4{CreateCompressor(kCompressionLz4, kMemFile), CreateDecompressor(kCompressionLz4, kMemFile)};
    void* state = nullptr;
    EXPECT_FALSE(lz4.compressor->BeginStream(state, 1));
    EXPECT_FALSE(lz4.decompressor->BeginStream(state));
    // The refused calls leave the state null, so there is no stream to end.
    EXPECT_EQ(state, nullptr);
}

// An LZMA stream decodes the same whatever pieces its input arrives in and
// whatever window the output is taken in.
TEST(Compressor, LzmaStreamDecodesInPieces)
{
    Coders coders{CreateToolCompressor(kCompressionLzma, kMemFile),
                  CreateDecompressor(kCompressionLzma, kMemFile)};
    std::vector<uint8_t> input = Sample(300000);
    void* encodeState = nullptr;
    ASSERT_TRUE(coders.compressor->BeginStream(encodeState, 5));
    std::vector<uint8_t> packed;
    // Feeds 300000 bytes as four pieces of 70000 and a last one of 20000, which is the final one.
    for (size_t at = 0; at <= input.size(); at += 70000)
    {
        uint64_t count = std::min<size_t>(70000, input.size() - at);
        bool final = at + count == input.size();
        uint64_t piece = 0;
        do
        {
            uint8_t out[50000];
            uint64_t consumed = count;
            piece = sizeof(out);
            ASSERT_TRUE(coders.compressor->CompressStream(encodeState, input.data() + at, consumed, out,
                                                          piece, final));
            // The piece has been handed over, so further passes feed nothing and only fetch
            // output. Pieces before the final one get a single pass; the final one repeats until a
            // call yields 0 bytes, because the encoder may hold more than one 50000-byte buffer
            // can take.
            count = 0;
            packed.insert(packed.end(), out, out + piece);
        } while (final && piece > 0);
        if (final)
            break;
    }
    coders.compressor->EndStream(encodeState);

    void* state = nullptr;
    ASSERT_TRUE(coders.decompressor->BeginStream(state));
    std::vector<uint8_t> output;
    size_t fed = 0;
    // The guard ends the loop if the decoder stops making progress, so the test fails on the
    // comparison at the end and does not hang.
    for (int guard = 0; output.size() < input.size() && guard < 100000; ++guard)
    {
        uint64_t available = std::min<size_t>(packed.size() - fed, 777);
        uint8_t window[4096];
        // The final call is the one whose window reaches the end of the data.
        uint64_t produced = std::min<uint64_t>(sizeof(window), input.size() - output.size());
        // Both conditions are needed: all packed bytes have been offered, and the window ends at
        // the last output byte. If each window is filled, 73 windows give 299008 bytes and the
        // last is cut to 992.
        bool final = fed + available == packed.size() && output.size() + produced == input.size();
        ASSERT_TRUE(coders.decompressor->DecompressStream(state, packed.data() + fed, available, window,
                                                          produced, final));
        // Moves on only by what the decoder used; the rest of the 777 bytes is offered again in
        // the next round.
        fed += available;
        output.insert(output.end(), window, window + produced);
    }
    coders.decompressor->EndStream(state);
    EXPECT_EQ(output, input);
}

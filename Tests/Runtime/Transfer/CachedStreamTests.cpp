/*
 * Tests buffered reading and writing over block-based streams. A CachedReader works on the current
 * block of its source, crosses block borders, hands long copies to DirectRead and watches the
 * range given to Start. A CachedWriter collects values and passes them to a memory sink, whose
 * array has its final size only after End. Reader tests compare bytes with a known pattern; writer
 * tests inspect the finished array.
 */
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include "Runtime/Transfer/CachedReader.h"
#include "Runtime/Transfer/CachedWriter.h"
#include "Runtime/Transfer/MemoryCacherReadBlocks.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// 100 bytes of 0, 1, 2, ... in blocks of 16, counting DirectRead calls.
struct SixteenByteBlocks : testing::Test
{
    static constexpr uint64_t kBlock = 16;
    static constexpr uint64_t kLength = 100;
    // Seven blocks hold 112 bytes, so the last one is only partly used: 100 - 96 leaves 4 bytes.
    uint8_t storage[7][kBlock] = {};
    uint8_t* blocks[7];

    struct CountingSource : MemoryCacherReadBlocks
    {
        using MemoryCacherReadBlocks::MemoryCacherReadBlocks;
        int directReads = 0;
        uint64_t directBytes = 0;
        // Counts first and then forwards to the base class, so the reads themselves behave as
        // usual.
        void DirectRead(void* destination, uint64_t position, uint64_t size) override
        {
            ++directReads;
            directBytes += size;
            MemoryCacherReadBlocks::DirectRead(destination, position, size);
        }
    };

    SixteenByteBlocks()
    {
        for (int b = 0; b < 7; ++b)
        {
            blocks[b] = storage[b];
            for (uint64_t i = 0; i < kBlock; ++i)
                storage[b][i] = static_cast<uint8_t>(b * kBlock + i);
        }
    }
};

int CountCorruptionMessages(const std::string& log)
{
    int count = 0;
    for (size_t at = log.find("is corrupted!"); at != std::string::npos;
         at = log.find("is corrupted!", at + 1))
        ++count;
    return count;
}
} // namespace

TEST_F(SixteenByteBlocks, ValueSpanningTwoBlocksReadsWhole)
{
    CountingSource source(blocks, kLength, kBlock);
    CachedReader reader;
    // Offsets 14 and 15 end one block, 16 and 17 begin the next. Bytes 0E 0F 10 11 read as
    // little-endian give 0x11100F0E.
    reader.Start(&source, 14, kLength - 14);
    uint32_t value;
    reader.ReadValue(value);
    EXPECT_EQ(value, 0x11100F0Eu);
    // Positions count from the start of the source, not from where the reader started: 14 + 4.
    EXPECT_EQ(reader.GetPosition(), 18u);
    EXPECT_EQ(reader.End(), 18u);
    EXPECT_FALSE(reader.IsOutOfBounds());
}

TEST_F(SixteenByteBlocks, LongReadCopiesWholeBlocksDirectly)
{
    CountingSource source(blocks, kLength, kBlock);
    CachedReader reader;
    reader.Start(&source, 0, kLength);
    reader.Skip(5);
    uint8_t out[3 * kBlock + 10];
    reader.ReadBytes(out, sizeof(out));
    for (size_t i = 0; i < sizeof(out); ++i)
        ASSERT_EQ(out[i], 5 + i);
    // Both whole blocks go through one call; a call per block would count two.
    EXPECT_EQ(source.directReads, 1);
    EXPECT_EQ(source.directBytes, 2 * kBlock); // head 11 in the block, 2 whole blocks, tail 15 in the block
    EXPECT_EQ(reader.GetPosition(), 5 + sizeof(out));
    // Byte 63 is the last of the fourth block, so this read shows that the cursor is back inside a
    // block after the direct copy.
    uint8_t next;
    reader.ReadValue(next);
    EXPECT_EQ(next, 5 + sizeof(out));
}

TEST_F(SixteenByteBlocks, ReadingPastTheEndIsFlaggedOnceAndYieldsZeros)
{
    CountingSource source(blocks, kLength, kBlock);
    CachedReader reader;
    // The source has 100 bytes, but the reader may use only 10. The limit is the reader's own.
    reader.Start(&source, 0, 10);
    reader.Skip(8);
    testing::internal::CaptureStdout();
    // Covers offsets 8 to 11, across the limit. The non-zero fill here and below proves that the
    // zeros are written by the reader.
    uint32_t straddling = 0xAAAAAAAA;
    reader.ReadValue(straddling);
    uint8_t later[40];
    std::memset(later, 0xAA, sizeof(later));
    reader.ReadBytes(later, sizeof(later));
    uint64_t wide = ~0ull;
    // Offset 60 exists in the source and is still refused, without a second message.
    reader.ReadAt(wide, 60);
    std::string log = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(CountCorruptionMessages(log), 1);
    EXPECT_NE(log.find("'none'"), std::string::npos);
    EXPECT_EQ(straddling, 0u);
    EXPECT_TRUE(std::all_of(later, later + sizeof(later), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(wide, 0u);
    EXPECT_EQ(reader.GetRemainingBytes(), 0u);
    // The failed reads do not move the end: it stays at 8, where the last good step stopped.
    EXPECT_EQ(reader.End(), 8u);
}

TEST(CachedStreams, EmptyMemoryStreamStartsAndEndsAtZero)
{
    dynamic_array<uint8_t> empty(kMemTempAlloc);
    MemoryCacheReader source(empty);
    CachedReader reader;
    // Starting on an empty stream must not be reported as corruption, so the output has to stay
    // empty.
    testing::internal::CaptureStdout();
    reader.Start(&source, 0, 0);
    EXPECT_EQ(reader.End(), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(CachedStreams, ReadAtAcrossBlocksOfAMemoryStream)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (int i = 0; i < 600; ++i)
        bytes.push_back(static_cast<uint8_t>(i * 7));
    MemoryCacheReader source(bytes);
    CachedReader reader;
    reader.Start(&source, 0, bytes.size());
    // The order jumps back and forth, so a block may have to be fetched again. The reads at 254
    // and 511 cross multiples of 256, and 596 takes the last four of the 600 bytes.
    for (uint64_t position : {0ull, 254ull, 511ull, 300ull, 2ull, 596ull})
    {
        uint32_t value;
        reader.ReadAt(value, position);
        uint32_t expected;
        std::memcpy(&expected, bytes.data() + position, 4);
        EXPECT_EQ(value, expected) << position;
    }
    EXPECT_FALSE(reader.IsOutOfBounds());
    reader.End();
}

TEST(CachedStreams, MemoryWriterEndsWithExactlyTheWrittenBytes)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    CachedWriter writer;
    writer.Start(&sink);
    for (int i = 0; i < 75; ++i)
        writer.WriteValue(static_cast<uint32_t>(i));
    EXPECT_EQ(writer.GetPosition(), 300u);
    // 75 values of four bytes make 300, already a multiple of four, so aligning adds nothing.
    writer.Align();
    EXPECT_EQ(writer.GetPosition(), 300u);
    EXPECT_TRUE(writer.End());
    EXPECT_EQ(bytes.size(), 300u);
    // End trims the array, spare capacity included, to the bytes written.
    EXPECT_EQ(bytes.capacity(), 300u);
    for (uint32_t i = 0; i < 75; ++i)
    {
        uint32_t value;
        std::memcpy(&value, bytes.data() + 4 * i, 4);
        ASSERT_EQ(value, i);
    }
}

TEST(CachedStreams, WriterAlignsWithZerosAndSplitsLongWrites)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    dynamic_array<uint8_t> payload(kMemTempAlloc);
    for (int i = 0; i < 1000; ++i)
        payload.push_back(static_cast<uint8_t>(i | 1));
    MemoryCacheWriter sink(bytes);
    CachedWriter writer;
    writer.Start(&sink);
    writer.WriteValue(uint8_t(9));
    // One byte is written, so three zeros follow and the payload starts at offset 4, for 1004
    // bytes in all.
    writer.Align();
    writer.WriteBytes(payload.data(), payload.size());
    EXPECT_TRUE(writer.End());
    ASSERT_EQ(bytes.size(), 1004u);
    EXPECT_EQ(bytes[0], 9);
    EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), bytes.begin() + 4));
}

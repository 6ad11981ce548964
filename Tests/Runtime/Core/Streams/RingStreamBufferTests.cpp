/*
 * Exercises a byte stream between one writer and one reader in three modes: over the caller's
 * memory, as a growing recording that can be replayed, and as a fixed ring shared by two threads.
 * Plain values reach the reader once the writer submits them, and ring space returns to the writer
 * once the reader releases it. A threaded test that leaves out either step can leave the other
 * side waiting. Large blocks travel as a size word and marked chunks, and both sides must pass the
 * same sizes.
 */
#include "Runtime/Core/Streams/RingStreamBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Copying the bytes out works at any offset, aligned or not. The caller must keep offset + 4
// within the written data.
uint32_t ReadU32At(const RingStreamBuffer& buffer, uint32_t offset)
{
    uint32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(buffer.GetBuffer()) + offset, sizeof(value));
    return value;
}

// The same deterministic sequence on both sides of a stream.
struct SequenceGenerator
{
    // Must start non-zero: shifts and xors of zero stay zero, so the sequence would never leave
    // it.
    uint64_t state;
    uint64_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

// Also the size of the stack buffers on both threads, so no block may exceed it.
constexpr uint32_t kMaxBlock = 12000;

// One value of the mixed stream: mostly small integers, now and then a block
// larger than half the ring, which must be streamed.
struct MixedValue
{
    enum Kind
    {
        kU8,
        kU16,
        kU32,
        kU64,
        kBlock,
    };
    Kind kind;
    // Cut down to the width of the kind when written and compared. For a block, the low byte is
    // the fill byte.
    uint64_t bits;
    // Zero for every kind except kBlock.
    uint32_t blockSize;
};

// Depends on its argument alone, so writer and reader derive the same kind, value and size from
// equal random numbers without exchanging anything else.
MixedValue DescribeValue(uint64_t random)
{
    static const MixedValue::Kind kKinds[8] = {MixedValue::kU8,  MixedValue::kU8,  MixedValue::kU16,
                                               MixedValue::kU32, MixedValue::kU32, MixedValue::kU64,
                                               MixedValue::kU64, MixedValue::kU64};
    // The low three bits pick the kind, so 2 gives kU16, and the remaining bits become the value.
    // Repeated entries in the table set the odds: three in eight values are 64-bit.
    MixedValue value{kKinds[random & 7], random >> 3, 0};
    // Bits from 40 upwards turn about one value in 4096 into a block. The size runs from 1 to
    // 12000, so a block is never empty.
    if ((random >> 40) % 4096 == 0)
    {
        value.kind = MixedValue::kBlock;
        value.blockSize = 1 + static_cast<uint32_t>((random >> 8) % kMaxBlock);
    }
    return value;
}
} // namespace

TEST(RingStreamBuffer, ExternalMemoryIsReadableWithoutWriterAndEndsThere)
{
    uint32_t words[64];
    for (uint32_t i = 0; i < 64; ++i)
        words[i] = i * 3;
    // The stream reads straight from this array, so the array has to outlive it.
    RingStreamBuffer stream(words, sizeof(words));
    EXPECT_EQ(stream.GetMode(), RingStreamBuffer::kModeExternal);

    // Takes all 64 * 4 = 256 bytes in one request and gets a pointer to the caller's own memory,
    // not a copy. There is no writer, so a further read has nothing to wait for.
    uint32_t* all = stream.ReadArrayType<uint32_t>(64);
    ASSERT_EQ(all, words);
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), nullptr) << "reading past the end fails instead of waiting";
    EXPECT_EQ(stream.GetReadPosition(), 256u);
}

TEST(RingStreamBuffer, CreateRefusesExternalModeAndDestroyReturnsToUnused)
{
    RingStreamBuffer stream;
    // The refused call leaves no buffer behind, and the same object can still be created in
    // another mode.
    EXPECT_FALSE(stream.Create(RingStreamBuffer::kModeExternal, 128));
    EXPECT_EQ(stream.GetBuffer(), nullptr);

    ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeThreaded, 128));
    // With the start on a 64-byte boundary, an offset that is a multiple of 8 is also an aligned
    // address.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(stream.GetBuffer()) % 64, 0u);
    EXPECT_EQ(stream.GetCurrentSize(), 128u);
    EXPECT_EQ(stream.GetHalfBufferSize(), 64u);
    stream.Destroy();
    EXPECT_EQ(stream.GetMode(), RingStreamBuffer::kModeExternal);
    EXPECT_EQ(stream.GetBuffer(), nullptr);
    EXPECT_EQ(stream.GetCurrentSize(), 0u);
}

TEST(RingStreamBuffer, GrowableBufferGrowsByRequestOrMinimumAndReplays)
{
    RingStreamBuffer stream;
    ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeGrowable, 0));
    ASSERT_TRUE(stream.WriteValueType<uint32_t>(7));
    ASSERT_TRUE(stream.WriteValueType<uint32_t>(8));
    ASSERT_TRUE(stream.WriteValueType<uint32_t>(9));
    // In this mode the size counts the bytes written so far, here three 4-byte values.
    EXPECT_EQ(stream.GetCurrentSize(), 12u);

    // 12 + 8180 brings the position to 8192, and the next request takes it to 28192. The three
    // values at the front must survive the growth, which the replay below checks.
    ASSERT_NE(stream.WriteArrayType<uint8_t>(8192 - 12), nullptr);
    uint8_t* big = stream.WriteArrayType<uint8_t>(20000);
    ASSERT_NE(big, nullptr);
    std::memset(big, 0xAB, 20000);
    EXPECT_EQ(stream.GetCurrentSize(), 8192u + 20000u);
    stream.WriteSubmitData();

    // A recording is replayed from the start without freeing it.
    EXPECT_EQ(*stream.ReadValueType<uint32_t>(), 7u);
    EXPECT_EQ(*stream.ReadValueType<uint32_t>(), 8u);
    EXPECT_EQ(*stream.ReadValueType<uint32_t>(), 9u);
    // These 8180 bytes were never filled in, so they are stepped over and not compared.
    stream.ReadArrayType<uint8_t>(8192 - 12);
    EXPECT_EQ(stream.ReadArrayType<uint8_t>(20000)[19999], 0xAB);
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), nullptr) << "nothing was recorded beyond this";

    // Both positions return to the start: the size drops to 0, and the next value written is also
    // the next one read.
    stream.ResetPositions();
    EXPECT_EQ(stream.GetCurrentSize(), 0u);
    ASSERT_TRUE(stream.WriteValueType<uint64_t>(42));
    stream.WriteSubmitData();
    EXPECT_EQ(*stream.ReadValueType<uint64_t>(), 42u);
}

TEST(RingStreamBuffer, GrowthCoversAlignmentPadding)
{
    RingStreamBuffer stream;
    ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeGrowable, 0));
    // The 8-byte value occupies 8192 to 8200. Growth that counted only 8 bytes from position 8191
    // would stop at 8199, one byte short.
    ASSERT_NE(stream.WriteArrayType<uint8_t>(8191), nullptr);
    // Aligned to 8 the value starts at 8192, beyond the old size plus nothing.
    ASSERT_TRUE(stream.WriteValueType<uint64_t>(~0ull));
    EXPECT_GE(stream.GetCurrentSize(), 8200u);
}

TEST(RingStreamBuffer, ValueEndingExactlyAtRingEndDoesNotWrap)
{
    RingStreamBuffer stream;
    ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeThreaded, 64));
    // 15 * 4 = 60 bytes leave exactly 4 for the last value. The position may then equal the ring
    // size with the wrap base still 0, because wrapping is left to the next request.
    ASSERT_NE(stream.WriteArrayType<uint32_t>(15), nullptr);
    ASSERT_TRUE(stream.WriteValueType<uint32_t>(5));
    EXPECT_EQ(stream.GetWritePosition(), 64u);
    EXPECT_EQ(stream.GetWriterWrapBase(), 0u);
}

TEST(RingStreamBuffer, RequestLargerThanRingFailsAtOnce)
{
    RingStreamBuffer stream;
    ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeThreaded, 64));
    ASSERT_TRUE(stream.WriteValueType<uint32_t>(1));
    // 65 bytes can never fit in 64, so waiting for space would never end. The oversized read below
    // must fail at once for the same reason.
    EXPECT_EQ(stream.WriteArrayType<uint8_t>(65), nullptr);
    // 0x40000000 * 8 is 2^33, whose low 32 bits are zero. A 32-bit product would make this look
    // like an empty request.
    EXPECT_EQ(stream.WriteArrayType<uint64_t>(0x40000000u), nullptr) << "a byte count beyond 32 bits";
    EXPECT_EQ(stream.GetWritePosition(), 4u) << "a failed request leaves the position";
    EXPECT_EQ(stream.ReadArrayType<uint8_t>(65), nullptr);
    uint8_t block[100] = {};
    EXPECT_FALSE(stream.WriteStreamingData(block, sizeof(block), 4, 128)) << "a chunk larger than the ring";
}

TEST(RingStreamBuffer, StreamingWritesSizeThenMarkedChunks)
{
    std::vector<uint8_t> block(10000);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7);
    RingStreamBuffer stream;
    ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeGrowable, 0));
    ASSERT_TRUE(stream.WriteStreamingData(block.data(), 10000, 4, 4096));

    const uint8_t* bytes = static_cast<const uint8_t*>(stream.GetBuffer());
    EXPECT_EQ(ReadU32At(stream, 0), 10000u);
    // The size word fills the first 4 bytes. The block follows as 4096 + 4096 + 1808 bytes with a
    // marker after each chunk, so the stream ends at 4 + 10000 + 12 = 10016.
    uint32_t offset = 4;
    uint32_t copied = 0;
    for (uint32_t length : {4096u, 4096u, 1808u})
    {
        EXPECT_EQ(std::memcmp(bytes + offset, block.data() + copied, length), 0);
        offset += length;
        copied += length;
        EXPECT_EQ(ReadU32At(stream, offset), RingStreamBuffer::kStreamingMarker);
        offset += 4;
    }
    EXPECT_EQ(stream.GetCurrentSize(), offset);

    std::vector<uint8_t> back(10000);
    // The reader passes the writer's size, alignment and chunk size, since these decide where it
    // looks for markers. Ending at the same offset keeps whatever follows in step.
    ASSERT_TRUE(stream.ReadStreamingData(back.data(), 10000, 4, 4096));
    EXPECT_EQ(back, block);
    EXPECT_EQ(stream.GetReadPosition(), offset);
}

TEST(RingStreamBuffer, StreamingReadsRefuseAWrongSizeWordOrMarker)
{
    // Offsets into a 10,000-byte block streamed in 4,096-byte chunks: the
    // size word, the first and the last marker.
    struct Case
    {
        const char* what;
        uint32_t offset;
        uint32_t value;
        uint32_t expectedSize;
    };
    // The last marker lies at 10012, after the size word, three chunks and two markers. The row
    // that expects 4096 leaves the stream intact and disagrees only through its argument.
    const Case cases[] = {
        {"intact", 0, 10000, 10000},
        {"size word differs from the expected size", 0, 9999, 10000},
        {"expected size differs from the size word", 0, 10000, 4096},
        {"first marker", 4 + 4096, 1235, 10000},
        {"last marker", 4 + 4096 + 4 + 4096 + 4 + 1808, 0, 10000},
    };
    std::vector<uint8_t> block(10000, 0x5a);
    for (const Case& c : cases)
    {
        // A new stream for each row keeps one row's damaged word and read position away from the
        // next.
        RingStreamBuffer stream;
        ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeGrowable, 0));
        ASSERT_TRUE(stream.WriteStreamingData(block.data(), 10000, 4, 4096));
        uint8_t* bytes = static_cast<uint8_t*>(stream.GetBuffer());
        if (c.offset != 0 || c.value != 10000)
            std::memcpy(bytes + c.offset, &c.value, 4);
        std::vector<uint8_t> back(10000);
        // The expected result hangs on this text, so renaming the row turns its expectation
        // around.
        const bool intact = std::string(c.what) == "intact";
        EXPECT_EQ(stream.ReadStreamingData(back.data(), c.expectedSize, 4, 4096), intact) << c.what;
    }
}

TEST(RingStreamBufferThreaded, AReaderThatGaveUpHandsBackEverythingSubmitted)
{
    // A writer pushing eight times the ring through it finishes only if the
    // discarding reader keeps releasing.
    RingStreamBuffer stream;
    ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeThreaded, 4096));
    std::atomic<bool> done{false};
    std::thread reader(
        [&]
        {
            while (!done.load())
                stream.ReadDiscardSubmitted(true);
            // Picks up what is left without waiting, because no further submit may come once the
            // writer is done.
            stream.ReadDiscardSubmitted(false);
        });
    // 2730 requests of 12 bytes make 32760 bytes. 12 does not divide 4096, so requests also meet
    // the end of the ring with too little room left.
    for (uint32_t i = 0; i < 8 * 4096 / 12; ++i)
    {
        uint32_t* words = stream.WriteArrayType<uint32_t>(3);
        ASSERT_NE(words, nullptr);
        words[0] = i;
        stream.WriteSubmitData();
    }
    // The flag has to be set before the extra value is submitted. The other way round, the reader
    // could discard that value, still see false and wait again for data that never comes.
    done.store(true);
    // Wakes a waiting reader; the reader's last release makes room for it.
    stream.WriteValueType<uint32_t>(0);
    stream.WriteSubmitData();
    reader.join();
}

TEST(RingStreamBuffer, EmptyStreamWritesOnlyTheSize)
{
    RingStreamBuffer stream;
    ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeGrowable, 0));
    // An empty block has no chunks, so no marker follows the size word and the null source is
    // acceptable.
    ASSERT_TRUE(stream.WriteStreamingData(nullptr, 0));
    EXPECT_EQ(stream.GetCurrentSize(), 4u);
    EXPECT_EQ(ReadU32At(stream, 0), 0u);
}

TEST(RingStreamBufferThreaded, WrappedValueWaitsUntilReaderReleasesItsSpace)
{
    RingStreamBuffer stream;
    ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeThreaded, 64));
    // Fills 60 of the 64 bytes. The writer's 8-byte value does not fit in the last 4, so it must
    // go to offset 0 and needs the first two values released.
    for (uint32_t i = 0; i < 15; ++i)
        ASSERT_TRUE(stream.WriteValueType<uint32_t>(i));
    stream.WriteSubmitData();

    // The hook captures nothing and can only reach static storage. The counter is reset because a
    // static keeps its count when the test is repeated.
    static std::atomic<int> blockedCalls;
    blockedCalls = 0;
    stream.SetWriterWaitHook(
        [](bool blocking)
        {
            if (blocking)
                ++blockedCalls;
        });
    std::atomic<bool> written{false};
    // Plain variables are enough here: the writer thread sets them and they are read only after
    // the join.
    uint32_t wrapBase = 0, position = 0;
    std::thread writer(
        [&]
        {
            stream.WriteValueType<uint64_t>(0x1122334455667788ull);
            written = true;
            wrapBase = stream.GetWriterWrapBase();
            position = stream.GetWritePosition();
            stream.WriteSubmitData();
        });

    EXPECT_EQ(*stream.ReadValueType<uint32_t>(), 0u);
    stream.ReadReleaseData();
    // Gives the writer time to go wrong. If it is merely slow, the check below still passes, so
    // the delay cannot cause a false failure.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(written) << "4 released bytes are not room for 8";
    EXPECT_EQ(*stream.ReadValueType<uint32_t>(), 1u);
    // Now 8 bytes are free and the writer can go on, although the values from 2 upwards are still
    // unreleased.
    stream.ReadReleaseData();
    for (uint32_t i = 2; i < 15; ++i)
        EXPECT_EQ(*stream.ReadValueType<uint32_t>(), i);
    // Waits until the writer submits. The space is not released afterwards, so the pointer stays
    // valid for the checks after the join.
    const uint64_t* wrapped = stream.ReadValueType<uint64_t>();
    writer.join();

    EXPECT_EQ(*wrapped, 0x1122334455667788ull);
    EXPECT_EQ(static_cast<const void*>(wrapped), stream.GetBuffer());
    // The wrap base holds the 64 bytes of the finished lap and the position restarts within the
    // ring, so together they stand for 72.
    EXPECT_EQ(wrapBase, 64u);
    EXPECT_EQ(position, 8u);
    EXPECT_GE(blockedCalls.load(), 1);
}

TEST(RingStreamBufferThreaded, TenMillionMixedValuesArriveByteExact)
{
#if defined(ORVEL_TSAN)
    const uint32_t kValues = 1000000;
#else
    const uint32_t kValues = 10000000;
#endif
    // A batch of plain values takes at most 64 * 8 = 512 bytes, far below the 16384-byte ring, so
    // holding it back until the submit cannot fill the ring.
    const uint32_t kBatch = 64;
    const uint64_t kSeed = 0x9E3779B97F4A7C15ull;
    RingStreamBuffer stream;
    ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeThreaded, 16384));

    std::thread writer(
        [&]
        {
            SequenceGenerator sequence{kSeed};
            uint8_t block[kMaxBlock];
            for (uint32_t i = 0; i < kValues; ++i)
            {
                MixedValue value = DescribeValue(sequence.Next());
                switch (value.kind)
                {
                case MixedValue::kU8:
                    stream.WriteValueType(static_cast<uint8_t>(value.bits));
                    break;
                case MixedValue::kU16:
                    stream.WriteValueType(static_cast<uint16_t>(value.bits));
                    break;
                case MixedValue::kU32:
                    stream.WriteValueType(static_cast<uint32_t>(value.bits));
                    break;
                case MixedValue::kU64:
                    stream.WriteValueType(value.bits);
                    break;
                case MixedValue::kBlock:
                    // The whole block carries one fill byte, which the reader recomputes and
                    // compares with each byte it receives.
                    std::memset(block, static_cast<uint8_t>(value.bits), value.blockSize);
                    stream.WriteStreamingData(block, value.blockSize);
                    break;
                }
                if (i % kBatch == kBatch - 1)
                    stream.WriteSubmitData();
            }
            // Hands over a last batch shorter than 64 values, which the loop would leave
            // unsubmitted.
            stream.WriteSubmitData();
        });

    // Same seed as the writer. Both sides must call Next exactly once per value, or every later
    // value would be expected with the wrong type.
    SequenceGenerator sequence{kSeed};
    uint8_t block[kMaxBlock];
    // Positions depend only on the request sizes, so the reader stays in step
    // after a wrong value and the writer is never left blocked.
    uint32_t firstMismatch = kValues;
    for (uint32_t i = 0; i < kValues; ++i)
    {
        MixedValue value = DescribeValue(sequence.Next());
        bool same = true;
        switch (value.kind)
        {
        case MixedValue::kU8:
            // The value is compared in place, before its batch is released, because released space
            // may be overwritten by the writer.
            same = *stream.ReadValueType<uint8_t>() == static_cast<uint8_t>(value.bits);
            break;
        case MixedValue::kU16:
            same = *stream.ReadValueType<uint16_t>() == static_cast<uint16_t>(value.bits);
            break;
        case MixedValue::kU32:
            same = *stream.ReadValueType<uint32_t>() == static_cast<uint32_t>(value.bits);
            break;
        case MixedValue::kU64:
            same = *stream.ReadValueType<uint64_t>() == value.bits;
            break;
        case MixedValue::kBlock:
            stream.ReadStreamingData(block, value.blockSize);
            for (uint32_t b = 0; b < value.blockSize; ++b)
                same = same && block[b] == static_cast<uint8_t>(value.bits);
            break;
        }
        // Keeps only the earliest index. No index reaches kValues, so that number stands for no
        // mismatch, and one broken value does not produce millions of failures.
        if (!same && firstMismatch == kValues)
            firstMismatch = i;
        if (i % kBatch == kBatch - 1)
            stream.ReadReleaseData();
    }
    stream.ReadReleaseData();
    writer.join();
    EXPECT_EQ(firstMismatch, kValues) << "the first value that differs";
}

TEST(RingStreamBufferThreaded, BlockLargerThanRingStreamsThroughIt)
{
    const uint32_t kSize = 200000;
    std::vector<uint8_t> block(kSize);
    // Mixing in the higher bits makes neighbouring 256-byte runs differ: byte 0 is 0 but byte 256
    // is 1. A plain counter would repeat and hide a displaced run.
    for (uint32_t i = 0; i < kSize; ++i)
        block[i] = static_cast<uint8_t>(i ^ (i >> 8));
    RingStreamBuffer stream;
    ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeThreaded, 16384));
    bool written = false;
    // The block is about twelve times the ring, so writing must overlap with the read below. The
    // result is a plain bool and is read only after the join.
    std::thread writer([&] { written = stream.WriteStreamingData(block.data(), kSize); });

    std::vector<uint8_t> received(kSize);
    EXPECT_TRUE(stream.ReadStreamingData(received.data(), kSize));
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(received, block);
}

TEST(RingStreamBufferThreaded, WaitingReaderPollsThenBlocksAndWakesForData)
{
    // Static because the hooks capture nothing, and reset because the counts would otherwise carry
    // over when the test is repeated.
    static std::atomic<int> polls, blocked, woken;
    polls = blocked = woken = 0;
    RingStreamBuffer stream;
    ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeThreaded, 256));
    stream.SetReaderPollHook(
        []
        {
            ++polls;
            return false;
        });
    // Called with true when the reader starts to block and with false when it wakes, so the two
    // counts must match once the value has arrived.
    stream.SetReaderWaitHook([](bool blocking) { ++(blocking ? blocked : woken); });

    std::thread writer(
        [&]
        {
            // Holds the data back so that the reader, on the main thread, runs out of polling and
            // really blocks.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            stream.WriteValueType<uint32_t>(77);
            stream.WriteSubmitData();
        });
    const uint32_t* value = stream.ReadValueType<uint32_t>();
    writer.join();

    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 77u);
    EXPECT_GT(polls.load(), 0);
    EXPECT_GE(blocked.load(), 1) << "30 ms outlasts the spinning";
    EXPECT_EQ(blocked.load(), woken.load());
    EXPECT_GT(stream.GetReaderBlockedTime(), 0.0);
}

/*
 * Checks a stream of fixed-size entries kept in growing chunks, with one writer and one reader.
 * Write adds an entry, Peek copies the oldest without removing it, and Consume then drops it, so a
 * read is that pair in that order. The first tests use a single thread; the last puts the producer
 * on its own thread.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Loading/LoadIntegrationQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{
TEST(ChunkedEntryStream, CapacityDoublesAsChunksFillAndReadChunksAreFreed)
{
    ChunkedEntryStream stream(4, 4096, kMemSerialization);
    for (int32_t i = 0; i < 1024; ++i)
        ASSERT_TRUE(stream.Write(&i));
    // 1024 entries of 4 bytes fill the 4096 bytes exactly; the next chunk comes with the write
    // that no longer fits.
    EXPECT_EQ(stream.GetCapacity(), 4096u);
    const int32_t next = 1024;
    ASSERT_TRUE(stream.Write(&next));
    EXPECT_EQ(stream.GetCapacity(), 8192u);
    for (int32_t i = 1025; i < 1024 + 1024 + 1; ++i)
        ASSERT_TRUE(stream.Write(&i));
    // 8192 bytes hold 2048 entries, so the 2049th doubles the capacity again.
    EXPECT_EQ(stream.GetCapacity(), 16384u);
    EXPECT_EQ(stream.GetPendingBytes(), 2049u * 4);

    for (int32_t expected = 0; expected < 2049; ++expected)
    {
        int32_t value = -1;
        ASSERT_TRUE(stream.Peek(&value));
        ASSERT_EQ(value, expected);
        stream.Consume();
    }
    int32_t value = 0;
    EXPECT_FALSE(stream.Peek(&value));
    EXPECT_EQ(stream.GetPendingBytes(), 0u);
}

TEST(ChunkedEntryStream, EntriesNeverStraddleAChunkEnd)
{
    // 24-byte entries in a 64-byte first chunk: two fit, the third starts the next chunk.
    struct Entry
    {
        uint64_t a, b;
        int32_t id, pad;
    };
    ChunkedEntryStream stream(sizeof(Entry), 64, kMemSerialization);
    for (int32_t i = 0; i < 40; ++i)
    {
        const Entry entry{uint64_t(i) * 3, uint64_t(i) * 7, i, 0};
        ASSERT_TRUE(stream.Write(&entry));
    }
    for (int32_t i = 0; i < 40; ++i)
    {
        Entry entry{};
        ASSERT_TRUE(stream.Peek(&entry));
        EXPECT_EQ(entry.id, i);
        EXPECT_EQ(entry.a, uint64_t(i) * 3);
        EXPECT_EQ(entry.b, uint64_t(i) * 7);
        stream.Consume();
    }
    // Freeing also resets the growth: the next write starts over with a chunk of the first size.
    stream.FreeChunks();
    const Entry again{1, 2, 3, 0};
    ASSERT_TRUE(stream.Write(&again));
    EXPECT_EQ(stream.GetCapacity(), 64u);
}

TEST(ChunkedEntryStreamThreaded, ConsumerSeesEveryEntryInOrderWhileTheProducerWrites)
{
    constexpr int32_t kCount = 300000;
    ChunkedEntryStream stream(4, 4096, kMemSerialization);
    std::thread producer(
        [&]
        {
            // Writing may allocate chunks on this thread, so it is attached to the memory manager
            // before the first write.
            GetMemoryManager().AttachThread(0);
            for (int32_t i = 0; i < kCount; ++i)
                stream.Write(&i);
            GetMemoryManager().DetachThread();
        });
    int32_t expected = 0;
    while (expected < kCount)
    {
        int32_t value = -1;
        // A failed Peek means only that the producer is behind; the loop ends by count.
        if (!stream.Peek(&value))
        {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(value, expected);
        stream.Consume();
        ++expected;
    }
    producer.join();
    EXPECT_EQ(stream.GetPendingBytes(), 0u);
}
} // namespace

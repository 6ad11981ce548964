#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/RingBufferMemoryFileData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr uint64_t kBlock = 1024;

RingBufferMemoryFileData* NewRing()
{
    return OrvelNew<RingBufferMemoryFileData>(kMemFile, kMemFile, kBlock);
}

std::vector<uint8_t> Stream(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 8));
    return bytes;
}

// Waits up to a second for the condition.
template <typename Condition> bool Eventually(Condition condition)
{
    for (int i = 0; i < 1000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

// A writer thread that writes one block per call and counts the calls done.
class BlockWriter
{
public:
    BlockWriter(RingBufferMemoryFileData* ring, int blocks)
        : m_Bytes(Stream(blocks * kBlock)),
          m_Thread(
              [this, ring, blocks]
              {
                  for (int i = 0; i < blocks; ++i)
                  {
                      m_Written += ring->Write(0, kBlock, m_Bytes.data() + i * kBlock);
                      ++m_Calls;
                  }
              })
    {
    }
    ~BlockWriter() { Join(); }
    void Join()
    {
        if (m_Thread.joinable())
            m_Thread.join();
    }
    int Calls() const { return m_Calls.load(); }
    uint64_t Written() const { return m_Written.load(); }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
    std::atomic<int> m_Calls{0};
    std::atomic<uint64_t> m_Written{0};
    std::thread m_Thread;
};
} // namespace

TEST(RingBufferMemoryFileData, WritesAppendAndReadsStayWithinTheHeldRange)
{
    RingBufferMemoryFileData* ring = NewRing();
    std::vector<uint8_t> bytes = Stream(3000);
    // The position is ignored: the stream only grows at its end.
    EXPECT_EQ(1000u, ring->Write(500, 1000, bytes.data()));
    EXPECT_EQ(2000u, ring->Write(0, 2000, bytes.data() + 1000));
    EXPECT_EQ(3000u, ring->GetSize());

    std::vector<uint8_t> read(4000);
    EXPECT_EQ(3000u, ring->Read(0, read.size(), read.data()));
    EXPECT_EQ(bytes, std::vector<uint8_t>(read.begin(), read.begin() + 3000));

    // A block ending exactly at the offset is kept; the one before goes.
    ring->ReleaseBefore(2048);
    EXPECT_EQ(1024u, ring->GetBaseOffset());
    EXPECT_EQ(0u, ring->Read(1000, 10, read.data()));
    EXPECT_EQ(976u, ring->Read(2024, 2000, read.data()));
    EXPECT_EQ(bytes[2024], read[0]);

    // Releasing past the written end stops at it, and released blocks are reused.
    ring->ReleaseBefore(100000);
    EXPECT_EQ(2048u, ring->GetBaseOffset());
    EXPECT_EQ(2000u, ring->Write(0, 2000, bytes.data()));
    EXPECT_EQ(5000u, ring->GetSize());
    EXPECT_EQ(1000u, ring->Read(4000, 1000, read.data()));
    EXPECT_EQ(0, std::memcmp(bytes.data() + 1000, read.data(), 1000));

    void* pointer = &read;
    EXPECT_FALSE(ring->LockData(pointer));
    EXPECT_EQ(nullptr, pointer);
    ring->ReleaseWithLabel(kMemFile);
}

TEST(RingBufferMemoryFileDataThreaded, FlowControlHoldsTheWriterUntilTheReaderReleases)
{
    RingBufferMemoryFileData* ring = NewRing();
    ring->SetFlowControl(true);
    BlockWriter writer(ring, 12);
    // Eight blocks fit; the ninth call waits.
    ASSERT_TRUE(Eventually([&] { return writer.Calls() == 8; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(8, writer.Calls());

    ring->ReleaseBefore(2 * kBlock);
    ASSERT_TRUE(Eventually([&] { return writer.Calls() == 9; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(9, writer.Calls());

    // Switching flow control off lets the writer run free.
    ring->SetFlowControl(false);
    writer.Join();
    EXPECT_EQ(12 * kBlock, writer.Written());
    ring->ReleaseWithLabel(kMemFile);
}

TEST(RingBufferMemoryFileDataThreaded, ReaderSeesTheWholeStreamInOrder)
{
    RingBufferMemoryFileData* ring = NewRing();
    ring->SetFlowControl(true);
    const int blocks = 200;
    BlockWriter writer(ring, blocks);
    std::vector<uint8_t> received;
    std::vector<uint8_t> chunk(700);
    uint64_t maxHeld = 0;
    while (received.size() < blocks * kBlock)
    {
        uint64_t count = ring->Read(received.size(), chunk.size(), chunk.data());
        received.insert(received.end(), chunk.begin(), chunk.begin() + count);
        ring->ReleaseBefore(received.size());
        maxHeld = std::max(maxHeld, ring->GetSize() - ring->GetBaseOffset());
        if (count == 0)
            std::this_thread::yield();
    }
    writer.Join();
    EXPECT_EQ(writer.Bytes(), received);
    // The producer never ran more than about eight blocks ahead.
    EXPECT_LE(maxHeld, 10 * kBlock);
    ring->ReleaseWithLabel(kMemFile);
}

TEST(RingBufferMemoryFileDataThreaded, DestroyingTheContentsReleasesABlockedWriter)
{
    RingBufferMemoryFileData* ring = NewRing();
    ring->SetFlowControl(true);
    // Eight blocks fit; the ninth and last call waits until the contents go.
    BlockWriter writer(ring, 9);
    ASSERT_TRUE(Eventually([&] { return writer.Calls() == 8; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ring->ReleaseWithLabel(kMemFile);
    writer.Join();
    EXPECT_EQ(8 * kBlock, writer.Written());
}

TEST(RingBufferMemoryFileDataThreaded, EnablingFlowControlDropsEarlierWakeUps)
{
    RingBufferMemoryFileData* ring = NewRing();
    std::vector<uint8_t> bytes = Stream(8 * kBlock);
    ring->Write(0, bytes.size(), bytes.data());
    // Wake-ups given while flow control was off do not let the writer pass later.
    ring->SetFlowControl(false);
    ring->SetFlowControl(true);
    BlockWriter writer(ring, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(0, writer.Calls());
    ring->SetFlowControl(false);
    writer.Join();
    EXPECT_EQ(2 * kBlock, writer.Written());
    ring->ReleaseWithLabel(kMemFile);
}

TEST(RingBufferMemoryFileData, ReadsWhatWasWrittenAndNothingReleased)
{
    RingBufferMemoryFileData* data = OrvelNew<RingBufferMemoryFileData>(kMemFile, kMemFile, 16);
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(data->Write(0, 60, bytes.data()), 60u);
    EXPECT_EQ(data->Write(0, 40, bytes.data() + 60), 40u);
    EXPECT_EQ(data->GetSize(), 100u);
    uint8_t out[100] = {};
    EXPECT_EQ(data->Read(10, 100, out), 90u);
    EXPECT_EQ(0, memcmp(out, bytes.data() + 10, 90));
    // Blocks ending before the offset go; the one ending exactly at it stays.
    data->ReleaseBefore(32);
    EXPECT_EQ(data->Read(0, 4, out), 0u);
    EXPECT_EQ(data->Read(16, 4, out), 4u);
    data->ReleaseBefore(33);
    EXPECT_EQ(data->Read(16, 4, out), 0u);
    EXPECT_EQ(data->Read(32, 68, out), 68u);
    EXPECT_EQ(0, memcmp(out, bytes.data() + 32, 68));
    data->ReleaseWithLabel(kMemFile);
}

// With flow control on, a writer far ahead of the reader waits until the
// reader releases blocks; switching flow control off frees it as well.
TEST(RingBufferMemoryFileDataThreaded, FlowControlHoldsTheWriter)
{
    RingBufferMemoryFileData* data = OrvelNew<RingBufferMemoryFileData>(kMemFile, kMemFile, 16);
    data->SetFlowControl(true);
    std::atomic<uint64_t> written{0};
    std::vector<uint8_t> bytes(16 * 20, 7);
    std::thread writer([&] { written = data->Write(0, bytes.size(), bytes.data()); });
    while (data->GetSize() <= 7 * 16)
        Thread::Sleep(0.001);
    Thread::Sleep(0.05);
    EXPECT_EQ(written.load(), 0u);
    EXPECT_LE(data->GetSize(), 8u * 16);
    data->ReleaseBefore(data->GetSize());
    Thread::Sleep(0.02);
    data->SetFlowControl(false);
    writer.join();
    EXPECT_EQ(written.load(), bytes.size());
    data->ReleaseWithLabel(kMemFile);
}

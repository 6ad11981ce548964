#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/RingBufferMemoryFileData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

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

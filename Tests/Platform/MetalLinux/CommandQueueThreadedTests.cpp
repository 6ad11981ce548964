/*
 * Checks the order in which a command queue runs committed buffers, and how long those buffers
 * keep a layer's drawables. Holding the queue with SetHeld(true) leaves committed buffers in
 * flight, which lets a test look at that state before letting them run. Completion handlers run on
 * the queue's GPU thread, so what they record is guarded by a mutex or read only after a call that
 * waits for them. Variables captured by reference must outlive that wait.
 */
#include "Platform/MetalLinux/CommandBuffer.h"
#include "Platform/MetalLinux/MetalLayer.h"
#include "Tests/Platform/MetalLinux/MetalFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using CommandQueueThreadedTest = MetalFixture;

TEST_F(CommandQueueThreadedTest, CommittedBuffersCompleteInCommitOrderOnOneGpuThread)
{
    auto queue = Adopt(m_Device->NewCommandQueue());
    // Held before the first commit, so no buffer can finish while the others are still being
    // added.
    queue->SetHeld(true);
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::vector<mtl::Ref<mtl::CommandBuffer>> buffers;
    for (int i = 0; i < 24; ++i)
    {
        // The handler runs after the loop has moved on, so i and part are captured by value; the
        // mutex and lists are captured by reference and outlive the wait below.
        auto buffer = Adopt(queue->NewCommandBuffer());
        // Two handlers per buffer: they run in the order they were added.
        for (int part = 0; part < 2; ++part)
            buffer->AddCompletedHandler(
                [&, i, part](mtl::CommandBuffer* done)
                {
                    EXPECT_EQ(done->Status(), mtl::kCommandBufferStatusCompleted);
                    std::lock_guard lock(mutex);
                    // Numbers the handlers in the order they should run: the second one of buffer
                    // 3 records 3 * 2 + 1 = 7, and 24 buffers give 0 to 47.
                    order.push_back(i * 2 + part);
                    threads.push_back(std::this_thread::get_id());
                });
        buffer->Commit();
        buffers.push_back(buffer);
    }
    // Held: every frame stays in flight.
    EXPECT_EQ(buffers.back()->Status(), mtl::kCommandBufferStatusCommitted);
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(order.empty());
    }
    queue->SetHeld(false);
    // Waiting for the last buffer is enough, since buffers complete in commit order and this
    // returns only after its handlers have run.
    buffers.back()->WaitUntilCompleted();
    std::lock_guard lock(mutex);
    ASSERT_EQ(order.size(), 48u);
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(order[i], i);
    for (std::thread::id id : threads)
    {
        // One thread runs all the handlers, and it is not the one that committed the buffers.
        EXPECT_EQ(id, threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST_F(CommandQueueThreadedTest, BuffersCommittedFromSeveralThreadsWhileTheGpuRunsAllRunInEachThreadsOrder)
{
    // The queue is not held: the GPU thread takes buffers while others are committed.
    auto queue = Adopt(m_Device->NewCommandQueue());
    constexpr int kThreads = 4;
    constexpr int kBuffersEach = 200;
    std::mutex mutex;
    // One list per committing thread: the order between threads is left to chance, and only the
    // order within each is checked.
    std::vector<std::vector<int>> ran(kThreads);
    std::vector<std::thread> committers;
    for (int thread = 0; thread < kThreads; ++thread)
        committers.emplace_back(
            [&, thread]
            {
                for (int i = 0; i < kBuffersEach; ++i)
                {
                    auto buffer = Adopt(queue->NewCommandBuffer());
                    buffer->AddCompletedHandler(
                        [&, thread, i](mtl::CommandBuffer*)
                        {
                            std::lock_guard lock(mutex);
                            ran[size_t(thread)].push_back(i);
                        });
                    buffer->Commit();
                }
            });
    // All commits must be in before waiting for idle; otherwise the queue could be idle for a
    // moment with buffers still to come.
    for (std::thread& committer : committers)
        committer.join();
    queue->WaitUntilIdle();
    std::lock_guard lock(mutex);
    for (int thread = 0; thread < kThreads; ++thread)
    {
        // A lost buffer shows here as a size below 200, before the lists are indexed.
        ASSERT_EQ(ran[size_t(thread)].size(), size_t(kBuffersEach)) << thread;
        for (int i = 0; i < kBuffersEach; ++i)
            EXPECT_EQ(ran[size_t(thread)][size_t(i)], i) << thread;
    }
}

TEST_F(CommandQueueThreadedTest, HeldQueueKeepsDrawablesUntilPresentedAndReleased)
{
    auto queue = Adopt(m_Device->NewCommandQueue());
    auto layer = Adopt(new mtl::MetalLayer);
    layer->SetDevice(m_Device.Get());
    layer->SetDrawableSize(4, 2);
    queue->SetHeld(true);
    std::vector<mtl::Ref<mtl::CommandBuffer>> frames;
    for (uint32_t frame = 0; frame < mtl::MetalLayer::kDrawableCount; ++frame)
    {
        // This reference ends with each pass of the loop, so from then on only the committed
        // buffer keeps the drawable from returning to the layer.
        auto drawable = Adopt(layer->NextDrawable());
        ASSERT_TRUE(drawable);
        EXPECT_EQ(drawable->GetTexture()->PixelFormat(), mtl::kPixelFormatBGRA8Unorm);
        auto buffer = Adopt(queue->NewCommandBuffer());
        buffer->PresentDrawable(drawable.Get());
        buffer->Commit();
        frames.push_back(buffer);
    }
    // Every drawable is held by a frame in flight: none is left.
    EXPECT_FALSE(Adopt(layer->NextDrawable()));
    // Committing a buffer does not present its drawable; that happens only when the buffer runs.
    EXPECT_EQ(layer->PresentedCount(), 0u);
    queue->SetHeld(false);
    frames.back()->WaitUntilCompleted();
    // The drawables are free again once the queue has dropped its finished buffers, so the test
    // waits for idle and not just for the last completion.
    queue->WaitUntilIdle();
    EXPECT_EQ(layer->PresentedCount(), 3u);
    EXPECT_TRUE(Adopt(layer->NextDrawable()));
}

TEST_F(CommandQueueThreadedTest, WithoutTheTimeoutTheLayerWaitsPastASecondForADrawable)
{
    auto queue = Adopt(m_Device->NewCommandQueue());
    auto layer = Adopt(new mtl::MetalLayer);
    layer->SetDevice(m_Device.Get());
    layer->SetDrawableSize(4, 2);
    // With the timeout on, NextDrawable gives up and returns nothing, as the test above relies on;
    // with it off, it must block until a drawable is free.
    layer->SetAllowsNextDrawableTimeout(false);
    queue->SetHeld(true);
    for (uint32_t frame = 0; frame < mtl::MetalLayer::kDrawableCount; ++frame)
    {
        auto drawable = Adopt(layer->NextDrawable());
        ASSERT_TRUE(drawable);
        auto buffer = Adopt(queue->NewCommandBuffer());
        buffer->PresentDrawable(drawable.Get());
        buffer->Commit();
    }
    // The frames in flight finish only after the timeout would have passed.
    std::thread gpu(
        [&]
        {
            // Longer than the one-second timeout, so a layer that still timed out would return
            // empty before the queue is let go. Another thread has to do this because the test's
            // own is blocked in NextDrawable.
            std::this_thread::sleep_for(std::chrono::milliseconds(1300));
            queue->SetHeld(false);
        });
    EXPECT_TRUE(Adopt(layer->NextDrawable()));
    // The thread uses the queue by reference, so it must end before the queue goes out of scope.
    gpu.join();
    queue->WaitUntilIdle();
}

TEST_F(CommandQueueThreadedTest, QueueReleasedWithWorkInFlightRunsItFirst)
{
    auto queue = Adopt(m_Device->NewCommandQueue());
    auto buffer = Adopt(queue->NewCommandBuffer());
    // Needs no lock: the handler writes it before the queue's release returns, and it is read only
    // after that.
    bool ran = false;
    buffer->AddCompletedHandler([&](mtl::CommandBuffer*) { ran = true; });
    queue->SetHeld(true);
    buffer->Commit();
    // Drops the queue while it is still held. The release must run the waiting buffer by itself,
    // as nobody is left to call SetHeld(false).
    queue = {};
    EXPECT_TRUE(ran);
    // The test's own reference keeps the buffer readable after the queue is gone.
    EXPECT_EQ(buffer->Status(), mtl::kCommandBufferStatusCompleted);
}
} // namespace

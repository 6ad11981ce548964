/*
 * Posts work items that record their execution and destruction, and checks that the queue runs
 * them in order, destroys them and reuses its nodes. The queue owns an item once it is posted,
 * whether it is later run or not. Results go to file-wide variables that outlast the items, and
 * the fixture resets them before each of its tests.
 */
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Pools/MainThreadWorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::string g_Order;
std::atomic<int> g_Executed{0};
std::atomic<int> g_Destroyed{0};

class RecordingItem : public MainThreadWorkItem
{
public:
    explicit RecordingItem(char tag) : m_Tag(tag) {}
    ~RecordingItem() override { g_Destroyed.fetch_add(1); }
    // Tag 0 skips g_Order, which has no lock; the threaded test uses it and relies on the atomic
    // counts alone.
    void Execute() override
    {
        if (m_Tag != 0)
            g_Order += m_Tag;
        g_Executed.fetch_add(1);
    }

private:
    char m_Tag;
};

MainThreadWorkItem* NewItem(char tag)
{
    return OrvelNew<RecordingItem>(kMemMessageLoop, tag);
}

class MainThreadWorkQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Order.clear();
        g_Executed = 0;
        g_Destroyed = 0;
    }
};

TEST_F(MainThreadWorkQueueTest, RunsItemsInPostingOrderAndDestroysThem)
{
    MainThreadWorkQueue queue;
    for (char tag : std::string("abcdefghijkl")) // more items than the nodes made in advance
        ASSERT_TRUE(queue.Post(NewItem(tag)));
    queue.ExecuteAll();
    EXPECT_EQ(g_Order, "abcdefghijkl");
    EXPECT_EQ(g_Destroyed.load(), 12);
    queue.ExecuteAll();
    EXPECT_EQ(g_Executed.load(), 12);
}

TEST_F(MainThreadWorkQueueTest, ItemsLeftAtDestructionAreFreedUnrun)
{
    {
        MainThreadWorkQueue queue;
        queue.Post(NewItem('a'));
        queue.Post(NewItem('b'));
    }
    EXPECT_EQ(g_Executed.load(), 0);
    EXPECT_EQ(g_Destroyed.load(), 2);
}

TEST_F(MainThreadWorkQueueTest, ProcessQueueExistsBetweenInitialisationAndCleanup)
{
    // Initialisation comes first, as the queue is expected to exist from here on.
    ExecuteInitializations();
    MainThreadWorkQueue* queue = GetMainThreadWorkQueue();
    ASSERT_NE(queue, nullptr);
    queue->Post(NewItem('x'));
    queue->ExecuteAll();
    EXPECT_EQ(g_Order, "x");
}

TEST(QueueNodePool, ReusesGivenBackNodes)
{
    QueueNodePool pool(2, kMemMessageLoop);
    AtomicNode* a = pool.Get();
    AtomicNode* b = pool.Get();
    AtomicNode* c = pool.Get(); // allocated: the two made in advance are out
    ASSERT_NE(c, nullptr);
    EXPECT_NE(a, b);
    pool.Release(b);
    EXPECT_EQ(pool.Get(), b);
    // b was handed out again, so all three nodes are out and each goes back exactly once before
    // the pool is destroyed.
    pool.Release(a);
    pool.Release(b);
    pool.Release(c);
}

class MainThreadWorkQueueThreaded : public MainThreadWorkQueueTest
{
};

TEST_F(MainThreadWorkQueueThreaded, ItemsPostedFromManyThreadsAllRunOnTheMainThread)
{
    MainThreadWorkQueue queue;
    std::vector<std::thread> posters;
    std::atomic<bool> done{false};
    for (int t = 0; t < 4; ++t)
        posters.emplace_back(
            [&queue]
            {
                for (int i = 0; i < 500; ++i)
                    queue.Post(NewItem(0));
            });
    // Joining on a separate thread leaves the main thread free to run items while the others still
    // post.
    std::thread watcher(
        [&]
        {
            for (std::thread& poster : posters)
                poster.join();
            done = true;
        });
    while (!done)
        queue.ExecuteAll();
    watcher.join();
    // Items may arrive between the loop's last ExecuteAll and done being set; this call runs them,
    // to reach 4 * 500 = 2000.
    queue.ExecuteAll();
    EXPECT_EQ(g_Executed.load(), 2000);
    EXPECT_EQ(g_Destroyed.load(), 2000);
}
} // namespace

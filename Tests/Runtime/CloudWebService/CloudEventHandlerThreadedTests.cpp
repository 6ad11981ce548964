/*
 * Tests the job scheduler's worker thread and the event handler that collects events into blocks
 * and saves each closed block as a folder. Events are queued on the main thread, the scheduler's
 * jobs process them, and a listener records which blocks were started or closed. Results are read
 * after Drain, since before it the worker may still be busy. Time comes from s_FakeNow, which
 * moves only when a test changes it, so the flush timer can be stepped exactly.
 */
#include "Platform/ElapsedTime.h"
#include "Runtime/CloudWebService/CloudEvent.h"
#include "Tests/Runtime/CloudWebService/CloudTestSupport.h"
#include "Tests/Runtime/Files/FileTestSupport.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace OrvelEngine::CloudWebService;
using CloudTest::Drain;

namespace
{

TEST(CloudJobSchedulerThreaded, RunsJobsInOrderOffTheMainThreadAndStopsOnce)
{
    CloudJobScheduler scheduler;
    EXPECT_FALSE(scheduler.Stop());
    ASSERT_TRUE(scheduler.Start());
    EXPECT_FALSE(scheduler.Start());
    struct Log
    {
        std::vector<int> order;
        std::thread::id thread;
        int next = 0;
    } log;
    // The jobs are lambdas without captures, so they reach the local log through this static
    // pointer.
    static Log* s_Log;
    s_Log = &log;
    for (int i = 0; i < 50; ++i)
        scheduler.ScheduleJob(
            [](void*)
            {
                // No lock is taken: the jobs run one after another on the worker, and the main
                // thread reads the log only after Drain. Fifty jobs append 0 to 49, hence the 49
                // at the back.
                s_Log->order.push_back(s_Log->next++);
                s_Log->thread = std::this_thread::get_id();
            },
            nullptr);
    Drain(scheduler);
    ASSERT_EQ(log.order.size(), 50u);
    EXPECT_EQ(log.order.back(), 49);
    EXPECT_NE(log.thread, std::this_thread::get_id());
    EXPECT_TRUE(scheduler.Stop());
    EXPECT_FALSE(scheduler.Stop());
    // A stopped scheduler refuses jobs until it is started again.
    EXPECT_FALSE(scheduler.ScheduleJob([](void*) {}, nullptr));
    // Restartable; destroying a started scheduler stops it.
    EXPECT_TRUE(scheduler.Start());
}

double s_FakeNow = 0;

class CloudEventHandlerThreaded : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        SetElapsedTimeSource([] { return s_FakeNow; });
        s_FakeNow = 100;
        ASSERT_TRUE(scheduler.Start());
        ASSERT_TRUE(handler.Initialize(m_Folder.Path(), &scheduler));
        handler.SetListener(&listener);
    }
    void TearDown() override
    {
        // The scheduler stops before the clock and the folder its jobs work with are taken away.
        scheduler.Stop();
        SetElapsedTimeSource(nullptr);
        FileSystemTest::TearDown();
    }
    // Returns the handler's answer. The test's own reference is released whether or not the event
    // was accepted, so a refused event is not leaked.
    bool Queue(const char* text, uint32_t flags = 0)
    {
        auto* event = new CloudEvent(text, flags);
        bool queued = handler.QueueEvent(event);
        event->Release();
        return queued;
    }
    // Gives one path per saved block: the files e, s and g lie inside a block's folder and are not
    // listed themselves.
    std::vector<std::string> Folders()
    {
        std::vector<std::string> names;
        dynamic_array<FileEntryInfo> entries;
        GetFileSystem()->Enumerate(m_Folder.Path().c_str(), entries, false, 0);
        for (const FileEntryInfo& entry : entries)
            names.push_back(entry.path);
        return names;
    }

    // Members are destroyed in reverse order, so the handler goes while the scheduler it was given
    // still exists.
    CloudJobScheduler scheduler;
    CloudEventHandler handler;
    CloudTest::RecordingListener listener;
};

TEST_F(CloudEventHandlerThreaded, BlockRules)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> flags; // one event each
        int32_t maxEvents;
        std::vector<std::string> calls;
        size_t folders; // on disk afterwards (blocks are not taken)
    };
    // In the case {2, 2, 0} the first event starts the block, the second does not start it again,
    // and the third fills it: "started 1", "closed 3", one folder. Seven events at three per block
    // close two blocks; the seventh stays in an open one and has no folder yet.
    const Case cases[] = {
        {"the third event fills the block", {0, 0, 0}, 3, {"closed 3"}, 1},
        {"flags 1 closes at once", {1}, 3, {"closed 1"}, 1},
        {"flags 2 first saves and starts", {2, 2, 0}, 3, {"started 1", "closed 3"}, 1},
        {"flags 3 closes without a start", {3}, 3, {"closed 1"}, 1},
        {"two full blocks", {0, 0, 0, 0, 0, 0, 0}, 3, {"closed 3", "closed 3"}, 2},
        {"nothing closes", {0, 0}, 3, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CloudTest::RecordingListener local;
        handler.SetListener(&local);
        // The fake clock stands still during this test, so the interval of 1000 never closes a
        // block; only the count and the flags do.
        ASSERT_TRUE(handler.Start("{\"s\":1}", c.maxEvents, 1000));
        for (uint32_t flags : c.flags)
            EXPECT_TRUE(Queue("{\"e\":1}", flags));
        Drain(scheduler);
        EXPECT_EQ(local.Calls(), c.calls);
        // Counted before Stop, which saves the open block and would add a folder in cases such as
        // "nothing closes".
        size_t onDisk = Folders().size();
        EXPECT_EQ(onDisk, c.folders);
        // Stopping closes the open block (not announced once stopped) and saves it.
        ASSERT_TRUE(handler.Stop());
        Drain(scheduler);
        // Empties the archive so that the next case counts from zero. It follows the Drain, so the
        // block saved by Stop is removed as well.
        std::system(("rm -rf '" + m_Folder.Path() + "'/*").c_str());
    }
}

TEST_F(CloudEventHandlerThreaded, AFlagOneEventFileHoldsItsFlags)
{
    ASSERT_TRUE(handler.Start("S", 10, 1000));
    // Flags 3 close the block at once although it could hold ten events. The flags are written in
    // front of the text as "(3)"; events without flags are stored as bare text.
    ASSERT_TRUE(Queue("x", 3));
    Drain(scheduler);
    std::vector<std::string> folders = Folders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(ReadTextFile(folders[0] + "/e"), "(3)x\n");
    EXPECT_EQ(ReadTextFile(folders[0] + "/s"), "S");
}

TEST_F(CloudEventHandlerThreaded, StatesRefuseWhatTheyMust)
{
    CloudEventHandler fresh;
    EXPECT_FALSE(fresh.Start("s", 1, 1));
    EXPECT_FALSE(fresh.Uninitialize());
    EXPECT_FALSE(handler.Initialize(m_Folder.Path(), &scheduler));
    EXPECT_FALSE(Queue("x")); // initialized, not started
    EXPECT_FALSE(handler.Pause(false));
    EXPECT_FALSE(handler.Stop());
    ASSERT_TRUE(handler.Start("s", 5, 1000));
    // The call succeeds but its arguments are ignored: the block queued below still carries the
    // header "s", not "other".
    EXPECT_TRUE(handler.Start("other", 1, 1)); // already started: nothing changes
    // A block's file e holds one event per line, so a text with a line break in it is refused.
    EXPECT_FALSE(Queue("two\nlines"));
    EXPECT_TRUE(Queue("a"));
    Drain(scheduler);
    EXPECT_EQ(handler.GetBlock(0).sessionHeader, "s");
    EXPECT_TRUE(handler.Pause(false));
    EXPECT_FALSE(handler.Pause(false));
    EXPECT_TRUE(handler.Stop());
    EXPECT_TRUE(handler.Uninitialize());
}

TEST_F(CloudEventHandlerThreaded, TheFlushTimerClosesOnTheFakeClockButNotWhilePaused)
{
    ASSERT_TRUE(handler.Start("s", 100, 0));
    ASSERT_TRUE(Queue("a"));
    Drain(scheduler);
    EXPECT_TRUE(listener.Calls().empty());
    handler.Update(); // interval 0: the first frame after the first event
    Drain(scheduler);
    EXPECT_EQ(listener.Calls(), std::vector<std::string>{"closed 1"});

    ASSERT_TRUE(handler.Stop());
    ASSERT_TRUE(handler.Start("s", 100, 5));
    ASSERT_TRUE(Queue("b"));
    Drain(scheduler);
    handler.Update();
    // With an interval of 5 and the first Update at 100, the block is still open at 104.9 and
    // closes at 105.1.
    s_FakeNow += 4.9;
    handler.Update();
    Drain(scheduler);
    EXPECT_EQ(listener.Calls().size(), 1u);
    s_FakeNow += 0.2;
    handler.Update();
    Drain(scheduler);
    EXPECT_EQ(listener.Calls().size(), 2u);

    // Paused: events are still taken, only a full block or flags 1 closes.
    ASSERT_TRUE(Queue("c"));
    Drain(scheduler);
    ASSERT_TRUE(handler.Pause(false));
    // Far beyond the interval of 5, yet the paused handler leaves the block with "c" open. The
    // event "d" with flags 1 then closes it, and "closed 2" counts both.
    s_FakeNow += 100;
    handler.Update();
    Drain(scheduler);
    EXPECT_EQ(listener.Calls().size(), 2u);
    ASSERT_TRUE(Queue("d", 1));
    Drain(scheduler);
    EXPECT_EQ(listener.Calls().back(), "closed 2");
}

TEST_F(CloudEventHandlerThreaded, EventsBeyondFourHeldBlocksAreDroppedAndCounted)
{
    listener.takeBlocks = true; // as a dispatcher busy with them would
    ASSERT_TRUE(handler.Start("s", 1, 1000));
    // Each event fills a block of its own and the listener keeps the blocks. Four are held and the
    // other two events are dropped, although queueing them still returns true.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(Queue("e"));
    Drain(scheduler);
    EXPECT_EQ(listener.Calls().size(), 4u);
    EXPECT_EQ(handler.GetDroppedEventCount(), 2);
}

TEST_F(CloudEventHandlerThreaded, AGroupChangeClosesTheBlock)
{
    ASSERT_TRUE(handler.Start("s", 10, 1000));
    // The third event has another group, so the two g1 events close as one block. The g2 event
    // waits in a new open block, which is why there is only one folder.
    for (const char* group : {"g1", "g1", "g2"})
    {
        auto* event = new CloudEvent("e", 0, group);
        ASSERT_TRUE(handler.QueueEvent(event));
        event->Release();
    }
    Drain(scheduler);
    EXPECT_EQ(listener.Calls(), std::vector<std::string>{"closed 2"});
    std::vector<std::string> folders = Folders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(ReadTextFile(folders[0] + "/g"), "g1");
}

// The analytics client quits with a closing pause and a stop at once. The worker also scans the
// archive for the dispatcher, and a folder the main thread was still writing was read there without
// its session header and sent so: the stop leaves the block to the worker, after the pause's close.
TEST_F(CloudEventHandlerThreaded, AStopLeavesTheOpenBlockToTheWorker)
{
    ASSERT_TRUE(handler.Start("S", 100, 1000));
    ASSERT_TRUE(Queue("a"));
    ASSERT_TRUE(Queue("b"));
    Drain(scheduler);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    static std::shared_future<void>* s_Released;
    s_Released = &released;
    // Holds the worker until the promise is set, so whatever Pause and Stop schedule queues up
    // behind this job. A folder seen before the release could only have been written by the main
    // thread.
    scheduler.ScheduleJob([](void*) { s_Released->wait(); }, nullptr);
    ASSERT_TRUE(handler.Pause(true));
    ASSERT_TRUE(handler.Stop());
    EXPECT_TRUE(Folders().empty());
    // Has to come before Drain, which would otherwise wait for a job that cannot finish.
    release.set_value();
    Drain(scheduler);
    std::vector<std::string> folders = Folders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(ReadTextFile(folders[0] + "/e"), "a\nb\n");
    EXPECT_EQ(ReadTextFile(folders[0] + "/s"), "S");
}

} // namespace

#include "JobTestSupport.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/MainThreadTasks.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr uint32_t kPosters = 4;
constexpr uint32_t kTasksPerPoster = 200;

// What the tasks of the test did: per poster, the order its tasks ran in.
struct Journal
{
    std::vector<uint32_t> ran[kPosters];
    uint32_t offMainThread = 0;
    std::atomic<uint32_t> deleted{0};
    std::thread::id mainThread = std::this_thread::get_id();
};

class JournalTask : public MainThreadTask
{
public:
    JournalTask(Journal& journal, uint32_t poster, uint32_t index)
        : m_Journal(journal), m_Poster(poster), m_Index(index)
    {
    }
    ~JournalTask() override { ++m_Journal.deleted; }
    void Run() override
    {
        m_Journal.ran[m_Poster].push_back(m_Index);
        if (std::this_thread::get_id() != m_Journal.mainThread)
            ++m_Journal.offMainThread;
    }

private:
    Journal& m_Journal;
    uint32_t m_Poster;
    uint32_t m_Index;
};

struct Poster
{
    Journal* journal;
    static void Post(void* data, uint32_t poster)
    {
        auto* self = static_cast<Poster*>(data);
        for (uint32_t i = 0; i < kTasksPerPoster; ++i)
            PostMainThreadTask(OrvelNew<JournalTask>(kMemJobScheduler, *self->journal, poster, i));
    }
};
} // namespace

// Workers post at once; nothing runs until the main thread runs the queue,
// which then runs every task once, each poster's in its order, and deletes it.
TEST(MainThreadTasksThreaded, TasksPostedByWorkersRunOnceOnTheMainThreadInOrderAndAreDeleted)
{
    CreateJobQueueWithWorkers(kPosters);
    Journal journal;
    Poster poster{&journal};
    JobFence fence;
    ScheduleJobForEach(fence, &Poster::Post, &poster, kPosters, nullptr);
    SyncFence(fence);
    DestroyJobQueue();
    for (const std::vector<uint32_t>& ran : journal.ran)
        EXPECT_TRUE(ran.empty()) << "posting runs nothing";

    RunMainThreadTasks();
    std::vector<uint32_t> inOrder(kTasksPerPoster);
    for (uint32_t i = 0; i < kTasksPerPoster; ++i)
        inOrder[i] = i;
    for (const std::vector<uint32_t>& ran : journal.ran)
        EXPECT_EQ(ran, inOrder);
    EXPECT_EQ(journal.offMainThread, 0u);
    EXPECT_EQ(journal.deleted.load(), kPosters * kTasksPerPoster);

    RunMainThreadTasks();
    EXPECT_EQ(journal.ran[0].size(), kTasksPerPoster) << "a task runs once";
}

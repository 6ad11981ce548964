/*
 * Runs a thread group with a step function that logs into its own task context, then checks how
 * often, where and under which thread name each task ran. Each test builds one log per task, wraps
 * the logs in tasks and hands these to RunOnAllThreads, which returns when all are finished.
 * Console lines are caught by a process-wide hook, and live workers are counted by thread name
 * through /proc.
 */
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/Core/Logging/ConsolePrint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <set>
#include <string>
#include <vector>

namespace
{
// What one task of a run records: how often its step ran, on which thread
// and under which name; the step answers true until `steps` have run.
struct StepLog
{
    std::atomic<int32_t> calls{0};
    int32_t steps = 1;
    pthread_t thread{};
    char name[16] = {};
};

bool LoggingStep(lkit::TaskContext* context, void*)
{
    // The context is no real TaskContext: TasksFor passes the address of a StepLog through that
    // type, and it is cast back here.
    auto* log = reinterpret_cast<StepLog*>(context);
    // Only the first call sees 0, so thread and name are written once per log.
    if (log->calls.fetch_add(1) == 0)
    {
        log->thread = pthread_self();
        // Linux allows 15 characters and a terminator in a thread name; "EnlightenWorker" is
        // exactly 15, so it fits this buffer uncut.
        pthread_getname_np(pthread_self(), log->name, sizeof(log->name));
    }
    // The count is raised before this comparison, so steps = 3 answers true, true, false and gives
    // three calls.
    return log->calls.load() < log->steps;
}

// Asks for a stop once the watched log has reached a number of calls. It keeps a reference, so the
// log must outlive it.
class StopAfter : public lkit::IWorker
{
public:
    explicit StopAfter(const StepLog& log, int32_t calls) : m_Log(log), m_Calls(calls) {}
    bool ShouldStop() const override { return m_Log.calls.load() >= m_Calls; }

private:
    const StepLog& m_Log;
    int32_t m_Calls;
};

// Held by the hook and by Console(), so one thread can add a line while another copies the list.
std::mutex s_ConsoleMutex;
std::vector<std::string> s_Console;

int CaptureConsole(int32_t, const char* format, va_list arguments)
{
    char text[256];
    // Longer text is cut to 255 characters and still terminated.
    vsnprintf(text, sizeof(text), format, arguments);
    std::lock_guard<std::mutex> lock(s_ConsoleMutex);
    s_Console.push_back(text);
    return 0;
}

// Threads of this process named "EnlightenWorker", from the kernel's view.
int32_t CountAllWorkerThreads()
{
    int32_t count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return -1;
    while (dirent* entry = readdir(tasks))
    {
        if (entry->d_name[0] == '.')
            continue;
        // A thread may end between the listing and this open; the read then leaves the name empty
        // and the thread is not counted.
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        count += name == "EnlightenWorker" ? 1 : 0;
    }
    closedir(tasks);
    return count;
}

// Workers of groups an earlier test in the same process left running (a
// manager it kept) are not this test's: counts start from those alive at set-up.
int32_t s_WorkersBefore = 0;

int32_t CountWorkerThreads()
{
    return CountAllWorkerThreads() - s_WorkersBefore;
}

class HLRTThreadGroupThreaded : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Console.clear();
        SetConsolePrintHook(&CaptureConsole);
        // Taken before the test creates its group, so CountWorkerThreads reports only the change
        // since then.
        s_WorkersBefore = CountAllWorkerThreads();
    }
    // The hook outlives the fixture unless it is reset, and later output would keep landing in
    // s_Console.
    void TearDown() override { SetConsolePrintHook(nullptr); }

    static std::vector<std::string> Console()
    {
        std::lock_guard<std::mutex> lock(s_ConsoleMutex);
        return s_Console;
    }

    // One task per log, its context the log.
    static std::vector<lkit::WorkerTask> TasksFor(std::vector<StepLog>& logs)
    {
        // The tasks point into logs, so the vector must stay alive and keep its size until the run
        // is over.
        std::vector<lkit::WorkerTask> tasks(logs.size());
        for (size_t i = 0; i < logs.size(); ++i)
            tasks[i].m_Context = reinterpret_cast<lkit::TaskContext*>(&logs[i]);
        return tasks;
    }
};

TEST_F(HLRTThreadGroupThreaded, OneThreadStartsOneNamedWorkerAndSaysSo)
{
    HLRTThreadGroup group(1, &LoggingStep);
    group.StartThreads();
    std::vector<StepLog> logs(1);
    std::vector<lkit::WorkerTask> tasks = TasksFor(logs);
    group.RunOnAllThreads(tasks.data());
    // A thread names itself when it starts: after a run every one has.
    EXPECT_EQ(CountWorkerThreads(), 1);
    EXPECT_EQ(logs[0].calls.load(), 1);
    EXPECT_STREQ(logs[0].name, "EnlightenWorker");
    EXPECT_FALSE(pthread_equal(logs[0].thread, pthread_self()));
    group.StopThreads();
    const std::vector<std::string> console = Console();
    ASSERT_EQ(console.size(), 2u);
    EXPECT_EQ(console[0], "Setting up 1 worker threads for Enlighten.\n");
    // rfind from position 0 tests for a prefix. The id itself is left open, as only the
    // deterministic run below expects fixed ids.
    EXPECT_EQ(console[1].rfind("  Thread -> id: ", 0), 0u) << console[1];
    EXPECT_NE(console[1].find(" -> priority: 1 \n"), std::string::npos) << console[1];
}

// A deterministic run's log repeats: its workers are named by index, in order,
// and a task run after the start still finds its thread waiting.
TEST_F(HLRTThreadGroupThreaded, ADeterministicRunNamesItsWorkersInOrder)
{
    // The setting reaches beyond this group, so it is switched off at the end. The checks in
    // between are all EXPECT, which let a failing test carry on to that line.
    SetDeterministicMeasuring(true);
    const std::vector<std::string> expected = {
        "Setting up 4 worker threads for Enlighten.\n", "  Thread -> id: 0 -> priority: 1 \n",
        "  Thread -> id: 1 -> priority: 1 \n", "  Thread -> id: 2 -> priority: 1 \n",
        "  Thread -> id: 3 -> priority: 1 \n"};
    // The second round must print the same ids from 0 again, although another group ran before it.
    for (int start = 0; start < 2; ++start)
    {
        s_Console.clear();
        HLRTThreadGroup group(4, &LoggingStep);
        group.StartThreads();
        // Read before any task runs, so every line has to be printed by the time StartThreads
        // returns.
        EXPECT_EQ(Console(), expected);
        std::vector<StepLog> logs(4);
        std::vector<lkit::WorkerTask> tasks = TasksFor(logs);
        group.RunOnAllThreads(tasks.data());
        for (const StepLog& log : logs)
            EXPECT_EQ(log.calls.load(), 1);
    }
    SetDeterministicMeasuring(false);
}

TEST_F(HLRTThreadGroupThreaded, EachThreadRunsExactlyItsOwnTaskAndTheCallerWaitsForAll)
{
    const struct
    {
        int32_t threads;
        int32_t steps; // a step answering true this many times minus one
        int32_t runs;
    } cases[] = {{4, 1, 3}, {3, 50, 2}, {1, 7, 4}};
    for (const auto& c : cases)
    {
        HLRTThreadGroup group(c.threads, &LoggingStep);
        group.StartThreads();
        ASSERT_EQ(group.GetThreadCount(), c.threads);
        for (int32_t run = 0; run < c.runs; ++run)
        {
            // Fresh logs for each run keep the calls of an earlier run out of the count.
            std::vector<StepLog> logs(size_t(c.threads));
            for (StepLog& log : logs)
                log.steps = c.steps;
            std::vector<lkit::WorkerTask> tasks = TasksFor(logs);
            group.RunOnAllThreads(tasks.data());
            std::set<pthread_t> threads;
            for (StepLog& log : logs)
            {
                EXPECT_EQ(log.calls.load(), c.steps) << c.threads << " threads, run " << run;
                // The thread field is not atomic; reading it is sound because RunOnAllThreads has
                // returned and the steps are over.
                EXPECT_FALSE(pthread_equal(log.thread, pthread_self()));
                threads.insert(log.thread);
            }
            // The set drops duplicates, so its size equals the thread count only if no two tasks
            // shared a thread.
            EXPECT_EQ(threads.size(), size_t(c.threads)) << "one thread per task";
        }
    }
}

TEST_F(HLRTThreadGroupThreaded, AWorkerAskingToStopEndsItsTaskEarly)
{
    HLRTThreadGroup group(2, &LoggingStep);
    group.StartThreads();
    std::vector<StepLog> logs(2);
    logs[0].steps = 1000;
    logs[1].steps = 1000;
    std::vector<lkit::WorkerTask> tasks = TasksFor(logs);
    StopAfter stop(logs[0], 5);
    tasks[0].m_Worker = &stop;
    group.RunOnAllThreads(tasks.data());
    // Exactly 5 of 1000 shows that the worker is asked between steps. The other task has no such
    // worker and runs to its end.
    EXPECT_EQ(logs[0].calls.load(), 5);
    EXPECT_EQ(logs[1].calls.load(), 1000);
}

TEST_F(HLRTThreadGroupThreaded, StoppingNeverStartedOrTwiceDoesNothingAndDestroyingJoins)
{
    {
        // The inner scope destroys the group while it is running, so the count after it shows that
        // the destructor ends the threads.
        HLRTThreadGroup group(3, &LoggingStep);
        group.StopThreads();
        EXPECT_EQ(group.GetThreadSlotCount(), 0u);
        group.StartThreads();
        std::vector<StepLog> first(3);
        std::vector<lkit::WorkerTask> firstTasks = TasksFor(first);
        // Workers are counted by name, so a run comes first to be sure each has started and named
        // itself.
        group.RunOnAllThreads(firstTasks.data());
        EXPECT_EQ(CountWorkerThreads(), 3);
        group.StopThreads();
        group.StopThreads();
        EXPECT_EQ(CountWorkerThreads(), 0);
        // Stopping empties the slots but keeps them: three remain, none holding a thread.
        ASSERT_EQ(group.GetThreadSlotCount(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_FALSE(group.HasThreadAt(i));
        // Started again after a stop, it runs as before.
        group.StartThreads();
        std::vector<StepLog> logs(3);
        std::vector<lkit::WorkerTask> tasks = TasksFor(logs);
        group.RunOnAllThreads(tasks.data());
        for (StepLog& log : logs)
            EXPECT_STREQ(log.name, "EnlightenWorker");
        // Starting a running group stops its threads first.
        group.StartThreads();
        std::vector<StepLog> again(3);
        std::vector<lkit::WorkerTask> againTasks = TasksFor(again);
        group.RunOnAllThreads(againTasks.data());
        // Three and not six: the threads of the previous start are gone.
        EXPECT_EQ(CountWorkerThreads(), 3);
    }
    EXPECT_EQ(CountWorkerThreads(), 0);
}

TEST_F(HLRTThreadGroupThreaded, ACountBelowOneIsOneAndAGroupNotStartedRunsItsTasksOnTheCaller)
{
    HLRTThreadGroup none(0, &LoggingStep);
    EXPECT_EQ(none.GetThreadCount(), 1);
    HLRTThreadGroup group(2, &LoggingStep);
    std::vector<StepLog> logs(2);
    logs[1].steps = 3;
    std::vector<lkit::WorkerTask> tasks = TasksFor(logs);
    // No thread exists yet, so the caller runs both tasks itself, still repeating a step until it
    // answers false: once for the first log, three times for the second.
    group.RunOnAllThreads(tasks.data());
    EXPECT_EQ(logs[0].calls.load(), 1);
    EXPECT_EQ(logs[1].calls.load(), 3);
    EXPECT_TRUE(pthread_equal(logs[1].thread, pthread_self()));
}
} // namespace

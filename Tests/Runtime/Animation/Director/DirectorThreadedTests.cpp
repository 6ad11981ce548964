/*
 * Runs the director's shared parts from several threads at once: playables built and queued for
 * destruction while the main thread runs phases, the first use of the port-block pool, and the id
 * generator. The tests start plain std::threads, join them, and only then compare totals, so the
 * sums are read when no thread of the test is still changing them. Ended playables are tallied in
 * one atomic counter that SetUp zeroes.
 */
#include "Runtime/Animation/Director/PlayableConnections.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Tests/Runtime/Animation/Director/DirectorTestSupport.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

namespace
{
std::atomic<int32_t> s_Ended{0};

class CountedPlayable : public Playable
{
public:
    CountedPlayable() : Playable(static_cast<ScriptingObjectPtr>(nullptr)) {}
    ~CountedPlayable() override { s_Ended.fetch_add(1); }
};

// The director frees what it destroys with the label playables are made with.
CountedPlayable* NewCounted()
{
    return new (ORVEL_MALLOC_ALIGNED(kMemDirector, sizeof(CountedPlayable), 16)) CountedPlayable();
}

// The engine's job queue for the test, unless one runs already.
class DirectorThreaded : public DirectorFixture
{
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        m_OwnQueue = GetJobQueue() == nullptr;
        if (m_OwnQueue)
            CreateJobQueue();
        s_Ended = 0;
    }
    void TearDown() override
    {
        // The queue is destroyed first, while the manager its jobs may use still exists.
        if (m_OwnQueue)
            DestroyJobQueue();
        DirectorFixture::TearDown();
    }
    bool m_OwnQueue = false;
};

TEST_F(DirectorThreaded, PlayablesMadeAndReleasedOnOtherThreadsWhilePhasesRun)
{
    // Graphs of plain playables, prepared on workers every phase run.
    constexpr int32_t kGraphs = 8;
    // Declared before players so that, on an early return from an ASSERT, the players stop before
    // their nodes are freed.
    std::vector<PlayablePtr> nodes;
    std::vector<std::unique_ptr<TestDirectorPlayer>> players;
    for (int32_t g = 0; g < kGraphs; ++g)
    {
        nodes.push_back(PlayablePtr(new Playable(static_cast<ScriptingObjectPtr>(nullptr))));
        Playable* root = nodes.back().get();
        for (int32_t i = 0; i < 20; ++i)
        {
            nodes.push_back(PlayablePtr(new Playable(static_cast<ScriptingObjectPtr>(nullptr))));
            ASSERT_TRUE(Playable::Connect(nodes.back().get(), root, -1, -1));
        }
        players.push_back(std::make_unique<TestDirectorPlayer>());
        players.back()->Play(root, nullptr);
    }
    // One entry per graph, not per node: 8 graphs of 21 playables give 8 entries.
    ASSERT_EQ(Manager().GetPrepareEntryCount(2, true), size_t(kGraphs));

    constexpr int32_t kThreads = 4;
    constexpr int32_t kPerThread = 400;
    std::atomic<int32_t> running{kThreads};
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&running]
            {
                // Each pass makes 8 nodes, a root and seven children, so 400 / 8 = 50 passes make
                // kPerThread nodes.
                for (int32_t i = 0; i < kPerThread; i += 8)
                {
                    // A small fan-in, grown past a block class, then handed to the director to end.
                    CountedPlayable* root = NewCounted();
                    Playable* children[7];
                    for (Playable*& child : children)
                    {
                        child = NewCounted();
                        Playable::Connect(child, root, -1, -1);
                    }
                    // The nodes are queued while still connected; the thread must not use a node
                    // after queueing it, as a phase run on the main thread may end it.
                    QueuePlayableDestroyed(root);
                    for (Playable* child : children)
                        QueuePlayableDestroyed(child);
                }
                running.fetch_sub(1);
            });
    }
    int32_t runs = 0;
    // At least ten runs happen even if the threads finish first.
    while (running.load() > 0 || runs < 10)
    {
        Manager().AdvanceFrameTime();
        for (int32_t phase = 0; phase < kDirectorPhaseCount; ++phase)
            Manager().RunPhase(phase);
        ++runs;
    }
    for (std::thread& thread : threads)
        thread.join();
    // Picks up nodes queued after the loop's last phase run, so all 4 * 400 = 1600 have ended
    // before the count.
    Manager().RunPhase(2);
    EXPECT_EQ(s_Ended.load(), kThreads * kPerThread);
    // Players stop their graphs before the nodes those graphs use are freed; after that no class
    // may have a block in use.
    players.clear();
    Manager().RunPhase(2);
    nodes.clear();
    const PlayableConnectionsPoolCounts counts = GetPlayableConnectionsPoolCounts();
    for (int32_t c = 0; c < kPlayablePortClassCount; ++c)
        EXPECT_EQ(counts.inUse[c], 0) << "class " << c;
}

// The pool is made on first use: threads taking their first blocks at once all get blocks of one pool,
// and each of them counts as in use there.
TEST_F(DirectorThreaded, FirstBlocksTakenOnManyThreadsAtOnceComeFromOnePool)
{
    constexpr int32_t kThreads = 4;
    for (int32_t round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        // Dropping the pool makes each round a first use again.
        DestroyPlayableConnectionsPool();
        std::atomic<int32_t> ready{0};
        PlayableConnections* blocks[kThreads] = {};
        std::vector<std::thread> threads;
        for (int32_t t = 0; t < kThreads; ++t)
            threads.emplace_back(
                [&, t]
                {
                    // Threads wait until all four have arrived, so that the calls below overlap as
                    // closely as possible; t is captured by value because the loop goes on
                    // changing it.
                    ready.fetch_add(1);
                    while (ready.load() < kThreads)
                        std::this_thread::yield();
                    blocks[t] = GetPlayableConnections(1);
                });
        for (std::thread& thread : threads)
            thread.join();
        for (PlayableConnections* block : blocks)
            EXPECT_EQ(block->poolGeneration, blocks[0]->poolGeneration);
        EXPECT_EQ(GetPlayableConnectionsPoolCounts().inUse[1], kThreads);
        for (PlayableConnections* block : blocks)
            ReleasePlayableConnections(block);
        EXPECT_EQ(GetPlayableConnectionsPoolCounts().inUse[1], 0);
    }
}

TEST_F(DirectorThreaded, UniqueIdsFromManyThreadsAreAllDifferent)
{
    constexpr int32_t kThreads = 4;
    constexpr int32_t kEach = 1000;
    std::vector<std::vector<int32_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&ids, t]
            {
                for (int32_t i = 0; i < kEach; ++i)
                    ids[size_t(t)].push_back(GenerateDirectorUniqueId());
            });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<int32_t> all;
    for (const std::vector<int32_t>& part : ids)
        all.insert(all.end(), part.begin(), part.end());
    std::sort(all.begin(), all.end());
    // Once sorted, equal ids would be neighbours. 4000 different ids with lowest 1 and highest
    // 4000 can only be 1 to 4000 without a gap, so nothing else may draw an id before or while the
    // threads do.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(all.back(), kThreads * kEach);
}
} // namespace

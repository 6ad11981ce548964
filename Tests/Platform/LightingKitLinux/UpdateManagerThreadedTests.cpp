/*
 * Checks that a threaded update manager solves as an unthreaded one does, runs its commands in
 * order and shuts down with work still queued. Each test precomputes a small scene, builds a
 * manager on a test thread group and drives it through queued commands, Update and the waiting
 * calls. An Update starts a solve and the next Update commits its result, so commit counts run one
 * behind the updates. The test owns the thread group: the manager must be stopped or destroyed
 * before the group is deleted.
 */
#include "Platform/LightingKitLinux/MaterialBuffers.h"
#include "Platform/LightingKitLinux/UpdateManager.h"
#include "Tests/Platform/LightingKitLinux/KitTestScenes.h"
#include "Tests/Platform/LightingKitLinux/KitTestThreadGroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace lkit::test
{
namespace
{
// Counts live blocks from every thread: the command thread frees commands
// the main thread allocated.
class ThreadSafeCountingAllocator final : public IMemoryAllocator
{
public:
    // Installed for exactly its own lifetime, so it must be constructed before the first block to
    // be counted and outlive the last one; otherwise a free would go uncounted and Live would not
    // return to zero.
    ThreadSafeCountingAllocator() { SetMemoryAllocator(this); }
    ~ThreadSafeCountingAllocator() override { SetMemoryAllocator(nullptr); }
    void* Allocate(size_t size, size_t alignment, const char* what) override
    {
        void* memory = m_Plain.Allocate(size, alignment, what);
        if (memory != nullptr)
            ++m_Live;
        return memory;
    }
    void Free(void* memory, const char* what) override
    {
        // Allocate counts only blocks it really got, so freeing null must leave the count alone
        // too; without this check a null free would push it below the true number.
        if (memory != nullptr)
            --m_Live;
        m_Plain.Free(memory, what);
    }
    int64_t Live() const { return m_Live.load(); }

private:
    AnsiAllocator m_Plain;
    std::atomic<int64_t> m_Live{0};
};

UpdateManagerProperties WithGroup(IThreadGroup* group)
{
    UpdateManagerProperties properties;
    properties.m_ThreadGroup = group;
    return properties;
}

// Queues the system first and its albedo data second, since the data is addressed by the system's
// guid. Both are only enqueued, so the system may not be in the manager yet on return. A null
// emission leaves the system without an emissive buffer.
TestSystem* AddSystem(CpuUpdateManager& manager, const PrecomputedSystem& system, EmissiveBuffer* emission)
{
    BaseSystem* base =
        manager.AllocateSystem(system.m_Core, system.m_InputWorkspace, system.m_Visibility.data(), 1);
    EXPECT_TRUE(manager.EnqueueAddSystem(base));
    SystemAlbedoData data;
    data.m_EmissiveBuffer = emission;
    manager.EnqueueSetSystemAlbedoData(base->GetGuid(), data);
    // The tests read counters and textures that only TestSystem has; the cast gives null if the
    // manager allocated another type.
    return dynamic_cast<TestSystem*>(base);
}

PrecomputeSystemInput OpenFloor()
{
    PrecomputeSystemInput floor;
    floor.m_SystemGuid = GeoGuid{2, 2};
    floor.m_OutputWidth = 8;
    floor.m_OutputHeight = 8;
    floor.m_Instances.push_back(Quad(1, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0, 1}, {0.5f, 0.5f, 0.5f}));
    return floor;
}

// Takes the input by value so it can be moved into the scene. One system goes in, which is why
// callers read the result at m_Systems[0]. It returns void because ASSERT_TRUE needs that.
void PrecomputeInto(PrecomputeSystemInput system, SolvedScene& scene)
{
    PrecomputeScene input;
    input.m_Systems.push_back(std::move(system));
    std::string error;
    ASSERT_TRUE(Precompute(input, scene.m_Systems, scene.m_ProbeSets, error)) << error;
}

// The number fills the first half of the guid and the second stays 0, so Downward(1, x) is removed
// with GeoGuid{1, 0}, and posting the same number again updates that light instead of adding one.
DirectionalLightRecord Downward(uint64_t guid, float colour)
{
    DirectionalLightRecord light;
    light.m_Direction = Float4{0, -1, 0, 0};
    light.m_Colour = Float4{colour, colour, colour, 0};
    light.m_Guid = GeoGuid{guid, 0};
    return light;
}

// The host's way of sending a light to a threaded manager: built in the ring.
void PostLight(CpuUpdateManager& manager, const DirectionalLightRecord& light)
{
    using LightCommand = UpdateLightCommandGeneric<DirectionalLightRecord>;
    // The command is constructed in place in the reserved space, so it must be complete before
    // CommitCommand hands it over. The signal comes last, so that a woken command thread finds it
    // there.
    void* memory = manager.ReserveCommand(sizeof(LightCommand));
    ASSERT_NE(memory, nullptr);
    new (memory) LightCommand(light);
    manager.CommitCommand();
    manager.SignalCommandEvent();
}
} // namespace

// The solve fanned out over worker threads writes exactly what the same
// solve writes on the caller's thread.
TEST(LightingKitThreaded, WorkersSolveAsTheCallerDoes)
{
    SolvedScene scene;
    PrecomputeInto(ClosedBox(GeoGuid{5, 6}, 48, 32, 0.7f), scene);
    const PrecomputedSystem& box = scene.m_Systems[0];
    const size_t size = CalcEmissiveBufferSize(box.m_InputWorkspace);
    EmissiveBuffer* emission = CreateEmissiveBuffer(box.m_InputWorkspace, scene.Buffer(size), size);
    int32_t count = 0;
    // The values vary from point to point with periods 7 and 3, so results written to the wrong
    // place show up. Point 8, for example, gets red 0.1 and blue 0.6.
    Float4* values = GetEmissiveValues(emission, count);
    for (int32_t i = 0; i < count; ++i)
        values[i] = Float4{float(i % 7) * 0.1f, 0.2f, float(i % 3) * 0.3f, 0};

    TestManager<CpuUpdateManager> plain{UpdateManagerProperties()};
    auto* group = new TestThreadGroup(3);
    TestManager<MultithreadCpuUpdateManager> threaded{WithGroup(group)};
    EXPECT_FALSE(plain.IsThreaded());
    EXPECT_TRUE(threaded.IsThreaded());
    // Constructing the manager is what starts the group, once.
    EXPECT_EQ(group->m_Starts, 1);
    TestSystem* plainBox = AddSystem(plain, box, emission);
    TestSystem* threadedBox = AddSystem(threaded, box, emission);
    for (int32_t update = 0; update < 5; ++update)
    {
        plain.Update();
        threaded.Update();
        // Update starts nothing while a solve is in flight, so without this wait the threaded
        // manager could skip solves and fall behind the plain one.
        threaded.WaitForPendingUpdate();
        EXPECT_FALSE(threaded.IsPendingUpdateLimitReached());
    }
    ASSERT_NE(plainBox->m_Texture, nullptr);
    ASSERT_NE(threadedBox->m_Texture, nullptr);
    EXPECT_EQ(plainBox->m_Texture->m_Bytes, threadedBox->m_Texture->m_Bytes);
    // Five updates start five solves, but each result is committed by the update after it: the
    // second to fifth updates commit solves one to four.
    EXPECT_EQ(threadedBox->m_Committed, 4);
    // Two phases a solve: points, then texels and probes.
    EXPECT_EQ(group->Runs(), 10);
    // The manager itself lives to the end of the test, past the delete below, so its workers have
    // to leave the group here.
    threaded.StopWorkerThreads();
    EXPECT_FALSE(group->Running());
    delete group;
}

// Commands run in the order they were posted, ring commands and the kit's
// own alike: the last colour of a light wins, a removal drops what came before.
TEST(LightingKitThreaded, CommandsRunInOrder)
{
    SolvedScene scene;
    PrecomputeInto(OpenFloor(), scene);
    auto* group = new TestThreadGroup(2);
    {
        TestManager<MultithreadCpuUpdateManager> manager{WithGroup(group)};
        AddSystem(manager, scene.m_Systems[0], nullptr);
        // Forty updates of light 1, then its removal, then lights 2 and 1 again, leave 0.25 + 0.5
        // = 0.75. Were the removal run last, only 0.25 would remain; were colour 40 applied last,
        // the sum would be 40.25. Removing light 3, which was never added, must change nothing.
        for (int32_t i = 1; i <= 40; ++i)
            PostLight(manager, Downward(1, float(i)));
        manager.EnqueueRemoveLight(GeoGuid{1, 0});
        PostLight(manager, Downward(2, 0.25f));
        PostLight(manager, Downward(1, 0.5f));
        manager.EnqueueRemoveLight(GeoGuid{3, 0});
        manager.Update();
        manager.WaitForPendingUpdate();
        void* lit = nullptr;
        // The command writes through the address of lit when it runs, so lit must stay in scope
        // and may be read only after FlushAndWait.
        manager.EnqueueCopyInputLighting(
            CopyInputLightingBufferInfo{scene.m_Systems[0].m_Core->m_SystemGuid, &lit});
        manager.FlushAndWait();
        ASSERT_NE(lit, nullptr);
        const InputWorkspace* workspace = scene.m_Systems[0].m_InputWorkspace;
        for (int32_t i = 0; i < GetNumberOfPointsInInputWorkspace(workspace); ++i)
        {
            // Lights and surface are grey, so one channel is enough: the summed 0.75 times the
            // floor's 0.5 gives 0.375 at each point.
            float rgb[3];
            ASSERT_TRUE(GetInputWorkspaceLitDebugPoint(workspace, i, lit, rgb));
            EXPECT_FLOAT_EQ(rgb[1], 0.5f * 0.75f) << "point " << i;
        }
        // The copied buffer belongs to the caller, who frees it.
        AlignedFree(lit, "inputBuffer");
    }
    delete group;
}

// One solve in flight: while it runs, Update starts nothing and commands
// wait behind it; FlushAndWait returns once they ran, WaitForPendingUpdate
// once the solve is done.
TEST(LightingKitThreaded, OneSolveInFlightAndFlushWaits)
{
    SolvedScene scene;
    PrecomputeInto(OpenFloor(), scene);
    auto* group = new TestThreadGroup(2);
    {
        TestManager<MultithreadCpuUpdateManager> manager{WithGroup(group)};
        TestSystem* floor = AddSystem(manager, scene.m_Systems[0], nullptr);
        // Gets the system into the manager before the gate closes, so that the Update below has
        // something to solve.
        manager.FlushAndWait();
        group->SetGate(false);
        manager.Update();
        // Returns once the solve has reached the closed gate, which makes the checks that follow
        // independent of thread timing.
        group->WaitAtGate();
        EXPECT_TRUE(manager.IsPendingUpdateLimitReached());
        void* lit = nullptr;
        manager.EnqueueCopyInputLighting(CopyInputLightingBufferInfo{floor->GetGuid(), &lit});
        manager.Update();
        // Gives the command thread time to run the copy too early, if it were going to.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(lit, nullptr) << "a command ran while the solve before it was in flight";
        // Only the first of the solve's two phases has been started, and the second Update has
        // neither begun another solve nor committed this one.
        EXPECT_EQ(group->Runs(), 1);
        EXPECT_EQ(floor->m_Committed, 0);
        group->SetGate(true);
        // The copy is queued behind the solve, so the gate must be open before this call or it
        // would wait forever.
        manager.FlushAndWait();
        EXPECT_NE(lit, nullptr);
        manager.WaitForPendingUpdate();
        EXPECT_FALSE(manager.IsPendingUpdateLimitReached());
        // Two runs make one solve: the Update made while it was in flight was dropped, not
        // postponed, or there would be four.
        EXPECT_EQ(group->Runs(), 2);
        // This Update commits the first solve and starts the second, hence one commit and 2 + 2 =
        // 4 runs.
        manager.Update();
        manager.WaitForPendingUpdate();
        EXPECT_EQ(floor->m_Committed, 1);
        EXPECT_EQ(group->Runs(), 4);
        AlignedFree(lit, "inputBuffer");
    }
    EXPECT_FALSE(group->Running());
    delete group;
}

// Stopping the workers leaves a manager that runs everything on the caller's
// thread; commands still queued when it goes are run, not leaked.
TEST(LightingKitThreaded, StoppedManagerRunsOnTheCaller)
{
    SolvedScene scene;
    PrecomputeInto(OpenFloor(), scene);
    auto* group = new TestThreadGroup(2);
    {
        TestManager<MultithreadCpuUpdateManager> manager{WithGroup(group)};
        TestSystem* floor = AddSystem(manager, scene.m_Systems[0], nullptr);
        for (int32_t i = 0; i < 20; ++i)
            PostLight(manager, Downward(uint64_t(i), 0.1f));
        // The lights may still be queued at this point; stopping must not lose them or leave the
        // group running.
        manager.StopWorkerThreads();
        EXPECT_FALSE(manager.IsThreaded());
        EXPECT_FALSE(group->Running());
        manager.Update();
        // No wait is needed here: with the workers gone the solve finishes inside Update, so none
        // is pending afterwards. The second Update then commits it, and the group has run no phase
        // at all.
        EXPECT_FALSE(manager.IsPendingUpdateLimitReached());
        manager.Update();
        EXPECT_EQ(floor->m_Committed, 1);
        EXPECT_EQ(group->Runs(), 0);
        ASSERT_NE(floor->m_Texture, nullptr);
    }
    auto* second = new TestThreadGroup(1);
    {
        // No Update or flush follows, so the manager's destructor meets whatever is left of the
        // fifty lights and the removal of their system.
        TestManager<MultithreadCpuUpdateManager> manager{WithGroup(second)};
        AddSystem(manager, scene.m_Systems[0], nullptr);
        for (int32_t i = 0; i < 50; ++i)
            PostLight(manager, Downward(uint64_t(i), 0.1f));
        manager.EnqueueRemoveSystem(RemoveInfo{scene.m_Systems[0].m_Core->m_SystemGuid, 0});
    }
    delete second;
    delete group;
}
// The manager's state, commands and solves take their memory from the kit's
// allocator, and give all of it back: a threaded manager torn down with
// commands still queued leaves nothing behind.
TEST(LightingKitThreaded, ManagerMemoryGoesThroughTheKit)
{
    // Declared first so that it is destroyed last, after the scene and manager whose blocks it
    // counts.
    ThreadSafeCountingAllocator counting;
    {
        SolvedScene scene;
        PrecomputeInto(OpenFloor(), scene);
        // The baseline is what the precomputed scene holds; anything above it later belongs to the
        // manager.
        const int64_t records = counting.Live();
        auto* group = new TestThreadGroup(2);
        {
            TestManager<MultithreadCpuUpdateManager> manager{WithGroup(group)};
            AddSystem(manager, scene.m_Systems[0], nullptr);
            for (int32_t i = 0; i < 10; ++i)
                PostLight(manager, Downward(uint64_t(i), 0.1f));
            manager.Update();
            manager.WaitForPendingUpdate();
            // Not waited for, so teardown can meet a solve in flight as well as the queued
            // removals.
            manager.Update();
            EXPECT_GT(counting.Live(), records);
            for (int32_t i = 0; i < 10; ++i)
                manager.EnqueueRemoveLight(GeoGuid{uint64_t(i), 0});
        }
        delete group;
        // Back to the baseline with the scene still alive; the zero check outside the block covers
        // the scene's own memory.
        EXPECT_EQ(counting.Live(), records);
    }
    EXPECT_EQ(counting.Live(), 0);
}
} // namespace lkit::test

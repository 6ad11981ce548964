#include "Platform/LightingKitLinux/MaterialBuffers.h"
#include "Platform/LightingKitLinux/UpdateManager.h"
#include "Tests/Platform/LightingKitLinux/KitTestScenes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace lkit::test
{
namespace
{
// A fork-join group of plain threads, as a host supplies one. A closed gate
// holds RunOnAllThreads before it hands out tasks, so a test can keep a
// solve in flight.
class TestThreadGroup final : public IThreadGroup
{
public:
    explicit TestThreadGroup(int32_t count) : m_Count(count) {}
    ~TestThreadGroup() override { StopThreads(); }

    void Release() override { delete this; }
    void StartThreads() override
    {
        StopThreads();
        ++m_Starts;
        m_Stop = false;
        for (int32_t i = 0; i < m_Count; ++i)
            m_Threads.emplace_back([this, i] { Work(i); });
    }
    void StopThreads() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        for (std::thread& thread : m_Threads)
            thread.join();
        m_Threads.clear();
    }
    int32_t GetThreadCount() const override { return m_Count; }
    void RunOnAllThreads(WorkerTask* tasks) override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        ++m_Runs;
        m_AtGate = true;
        m_Changed.notify_all();
        m_Changed.wait(lock, [&] { return m_GateOpen; });
        m_AtGate = false;
        m_Tasks = tasks;
        m_Pending = m_Count;
        ++m_Generation;
        m_Wake.notify_all();
        m_Changed.wait(lock, [&] { return m_Pending == 0; });
    }

    void SetGate(bool open)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_GateOpen = open;
        }
        m_Changed.notify_all();
    }
    void WaitAtGate()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_AtGate; });
    }
    int32_t Runs()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Runs;
    }
    bool Running()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return !m_Threads.empty();
    }
    int32_t m_Starts = 0;

private:
    void Work(int32_t index)
    {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [&] { return m_Stop || m_Generation != seen; });
            if (m_Stop)
                return;
            seen = m_Generation;
            const WorkerTask task = m_Tasks[index];
            lock.unlock();
            while (RunTaskStep(task.m_Context, task.m_Parameter) &&
                   (task.m_Worker == nullptr || !task.m_Worker->ShouldStop()))
            {
            }
            lock.lock();
            if (--m_Pending == 0)
                m_Changed.notify_all();
        }
    }

    const int32_t m_Count;
    std::vector<std::thread> m_Threads;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Changed;
    WorkerTask* m_Tasks = nullptr;
    int32_t m_Pending = 0;
    uint64_t m_Generation = 0;
    int32_t m_Runs = 0;
    bool m_Stop = false;
    bool m_GateOpen = true;
    bool m_AtGate = false;
};

UpdateManagerProperties WithGroup(IThreadGroup* group)
{
    UpdateManagerProperties properties;
    properties.m_ThreadGroup = group;
    return properties;
}

TestSystem* AddSystem(CpuUpdateManager& manager, const PrecomputedSystem& system, EmissiveBuffer* emission)
{
    BaseSystem* base =
        manager.AllocateSystem(system.m_Core, system.m_InputWorkspace, system.m_Visibility.data(), 1);
    EXPECT_TRUE(manager.EnqueueAddSystem(base));
    SystemAlbedoData data;
    data.m_EmissiveBuffer = emission;
    manager.EnqueueSetSystemAlbedoData(base->GetGuid(), data);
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

void PrecomputeInto(PrecomputeSystemInput system, SolvedScene& scene)
{
    PrecomputeScene input;
    input.m_Systems.push_back(std::move(system));
    std::string error;
    ASSERT_TRUE(Precompute(input, scene.m_Systems, scene.m_ProbeSets, error)) << error;
}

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
    Float4* values = GetEmissiveValues(emission, count);
    for (int32_t i = 0; i < count; ++i)
        values[i] = Float4{float(i % 7) * 0.1f, 0.2f, float(i % 3) * 0.3f, 0};

    TestManager<CpuUpdateManager> plain{UpdateManagerProperties()};
    auto* group = new TestThreadGroup(3);
    TestManager<MultithreadCpuUpdateManager> threaded{WithGroup(group)};
    EXPECT_FALSE(plain.IsThreaded());
    EXPECT_TRUE(threaded.IsThreaded());
    EXPECT_EQ(group->m_Starts, 1);
    TestSystem* plainBox = AddSystem(plain, box, emission);
    TestSystem* threadedBox = AddSystem(threaded, box, emission);
    for (int32_t update = 0; update < 5; ++update)
    {
        plain.Update();
        threaded.Update();
        threaded.WaitForPendingUpdate();
        EXPECT_FALSE(threaded.IsPendingUpdateLimitReached());
    }
    ASSERT_NE(plainBox->m_Texture, nullptr);
    ASSERT_NE(threadedBox->m_Texture, nullptr);
    EXPECT_EQ(plainBox->m_Texture->m_Bytes, threadedBox->m_Texture->m_Bytes);
    EXPECT_EQ(threadedBox->m_Committed, 4);
    // Two phases a solve: points, then texels and probes.
    EXPECT_EQ(group->Runs(), 10);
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
        for (int32_t i = 1; i <= 40; ++i)
            PostLight(manager, Downward(1, float(i)));
        manager.EnqueueRemoveLight(GeoGuid{1, 0});
        PostLight(manager, Downward(2, 0.25f));
        PostLight(manager, Downward(1, 0.5f));
        manager.EnqueueRemoveLight(GeoGuid{3, 0});
        manager.Update();
        manager.WaitForPendingUpdate();
        void* lit = nullptr;
        manager.EnqueueCopyInputLighting(
            CopyInputLightingBufferInfo{scene.m_Systems[0].m_Core->m_SystemGuid, &lit});
        manager.FlushAndWait();
        ASSERT_NE(lit, nullptr);
        const InputWorkspace* workspace = scene.m_Systems[0].m_InputWorkspace;
        for (int32_t i = 0; i < GetNumberOfPointsInInputWorkspace(workspace); ++i)
        {
            float rgb[3];
            ASSERT_TRUE(GetInputWorkspaceLitDebugPoint(workspace, i, lit, rgb));
            EXPECT_FLOAT_EQ(rgb[1], 0.5f * 0.75f) << "point " << i;
        }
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
        manager.FlushAndWait();
        group->SetGate(false);
        manager.Update();
        group->WaitAtGate();
        EXPECT_TRUE(manager.IsPendingUpdateLimitReached());
        void* lit = nullptr;
        manager.EnqueueCopyInputLighting(CopyInputLightingBufferInfo{floor->GetGuid(), &lit});
        manager.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(lit, nullptr) << "a command ran while the solve before it was in flight";
        EXPECT_EQ(group->Runs(), 1);
        EXPECT_EQ(floor->m_Committed, 0);
        group->SetGate(true);
        manager.FlushAndWait();
        EXPECT_NE(lit, nullptr);
        manager.WaitForPendingUpdate();
        EXPECT_FALSE(manager.IsPendingUpdateLimitReached());
        EXPECT_EQ(group->Runs(), 2);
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
        manager.StopWorkerThreads();
        EXPECT_FALSE(manager.IsThreaded());
        EXPECT_FALSE(group->Running());
        manager.Update();
        EXPECT_FALSE(manager.IsPendingUpdateLimitReached());
        manager.Update();
        EXPECT_EQ(floor->m_Committed, 1);
        EXPECT_EQ(group->Runs(), 0);
        ASSERT_NE(floor->m_Texture, nullptr);
    }
    auto* second = new TestThreadGroup(1);
    {
        TestManager<MultithreadCpuUpdateManager> manager{WithGroup(second)};
        AddSystem(manager, scene.m_Systems[0], nullptr);
        for (int32_t i = 0; i < 50; ++i)
            PostLight(manager, Downward(uint64_t(i), 0.1f));
        manager.EnqueueRemoveSystem(RemoveInfo{scene.m_Systems[0].m_Core->m_SystemGuid, 0});
    }
    delete second;
    delete group;
}
} // namespace lkit::test

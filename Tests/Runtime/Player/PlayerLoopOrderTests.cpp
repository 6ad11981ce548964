/*
 * Checks the order of a player frame by letting hooks, device, audio, tasks and render steps
 * append their names to one shared list. The fixture installs the recorders and runs a settling
 * pass; Frame then advances the test clock, queues a callback, a task and a message, and returns
 * what PlayerLoop recorded. The tests compare that list while they vary the frame's length, the
 * device's state and nesting, and a threaded fixture adds tasks posted from a job. The last test
 * covers the frame-rate calculation and uses none of these recorders.
 */
#include "Tests/Runtime/Input/InputTestSupport.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/MainThreadTasks.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Player/GameCenterCallbacks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerRenderCalls.h"
#include "Runtime/Player/PlayerRenderTextureCalls.h"
#include "Runtime/Player/PlayerSkinningStep.h"
#include "Runtime/Player/SendNativeMessage.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerLoopTimings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/UnbuiltSubsystemCalls.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// The recorders are plain functions with no user pointer, so they reach the list through this
// function; the static inside it is built at the first call.
std::vector<std::string>& Steps()
{
    static std::vector<std::string> s_Steps;
    return s_Steps;
}

void Record(const char* name)
{
    Steps().push_back(name);
}

void RecordGameCenterCallback(const char* method, int32_t)
{
    Steps().push_back(std::string("GameCenterPlatform.") + method);
}

// A main-thread task records its name, the thread it ran on and its deletion.
class RecordingTask : public MainThreadTask
{
public:
    explicit RecordingTask(std::string name) : m_Name(std::move(name)) {}
    // The destructor writes its own entry, so the list shows both that the task was deleted and
    // when, as in "task" followed by "deleted task".
    ~RecordingTask() override { Steps().push_back("deleted " + m_Name); }
    void Run() override
    {
        Steps().push_back(m_Name);
        // A run on the right thread adds nothing here. On a wrong thread the extra entry makes an
        // exact comparison of the list fail.
        if (std::this_thread::get_id() != s_MainThread)
            Steps().push_back(m_Name + " off the main thread");
    }
    static std::thread::id s_MainThread;

private:
    std::string m_Name;
};
std::thread::id RecordingTask::s_MainThread;

// A hook receives no argument that tells its slot, so the slot is part of the type: each
// instantiation is a separate function, and slot 18 records "h18".
template <int kSlot> void RecordHook()
{
    Steps().push_back("h" + std::to_string(kSlot));
}

// Display hooks add the display they were called for, so slot 13 on display 0 gives "h13:0" and
// cannot be mistaken for the plain hook's "h13".
template <int kSlot> void RecordDisplayHook(int32_t display)
{
    Steps().push_back("h" + std::to_string(kSlot) + ":" + std::to_string(display));
}

// The fold expression assigns one instantiation per index, from 0 to kPlayerLoopHookCount - 1. The
// two hooks that take a display are separate members and are set by hand below.
template <int... kSlots> void FillEveryHook(std::integer_sequence<int, kSlots...>)
{
    ((GetPlayerLoopCallbacks().hooks[kSlots] = &RecordHook<kSlots>), ...);
    GetPlayerLoopCallbacks().canvasOverlay = &RecordDisplayHook<kHookCanvasOverlay>;
    GetPlayerLoopCallbacks().guiRepaint = &RecordDisplayHook<kHookGUIRepaint>;
}

// The frame's delivery of native messages shows as its console line for a
// message to an object no scene has.
int RecordNativeMessageDelivery(int32_t, const char* format, va_list arguments)
{
    char line[256];
    vsnprintf(line, sizeof(line), format, arguments);
    // The whole line must match, line break included; other console output is dropped and leaves
    // the list alone.
    if (std::string(line) == "SendMessage: object DeliverNativeMessages not found!\n")
        Record("DeliverNativeMessages");
    return 0;
}

struct RecordingAudio : IAudio
{
    void SetPause(bool) override {}
    void FixedUpdate() override { Record("audio.FixedUpdate"); }
    void Update() override { Record("audio.Update"); }
    void UpdateVideoTextures() override { Record("audio.UpdateVideoTextures"); }
};

// The delayed-call passes, by mode, in the frame's sequence.
class RecordingDelayedCalls : public DelayedCallManager
{
public:
    using DelayedCallManager::DelayedCallManager;
    // Records the mode before the base class runs the pass, so entries made by the calls
    // themselves would follow it. Mode 4 shows as "delayed:4".
    void Update(uint32_t mode) override
    {
        Steps().push_back("delayed:" + std::to_string(mode));
        DelayedCallManager::Update(mode);
    }
};

// The frame operations of the device record their names into the list too.
class StepRecordingDevice : public RecordingGfxDevice
{
public:
    // The overrides below record first and then forward to the base, so the device still does its
    // own work and the list gets the step at the moment it starts.
    StepRecordingDevice() : RecordingGfxDevice(Options{}) {}
    void ProcessAsyncResourceUploads(int32_t timeSlice, int32_t bufferSize) override
    {
        Record("GfxDevice::ProcessAsyncResourceUploads");
        RecordingGfxDevice::ProcessAsyncResourceUploads(timeSlice, bufferSize);
    }
    void ResetFrameStats() override
    {
        Record("GfxDevice::ResetFrameStats");
        RecordingGfxDevice::ResetFrameStats();
    }
    // The loop asks this before its own reset: with true, no "GfxDevice::ResetFrameStats" entry
    // may appear in the frame.
    bool ShouldSkipFrameStatsReset() const override { return skipStatsReset; }
    void BeginFrame() override
    {
        Record("GfxDevice::BeginFrame");
        RecordingGfxDevice::BeginFrame();
    }
    int32_t SetActiveDisplay(int32_t display) override
    {
        Record("GfxDevice::SetActiveDisplay");
        return RecordingGfxDevice::SetActiveDisplay(display);
    }
    void EndAllGeometryJobs() override
    {
        Record("GfxDevice::EndAllGeometryJobs");
        RecordingGfxDevice::EndAllGeometryJobs();
    }
    void EndFrame() override
    {
        Record("GfxDevice::EndFrame");
        RecordingGfxDevice::EndFrame();
    }
    void PresentFrame() override
    {
        Record("GfxDevice::PresentFrame");
        RecordingGfxDevice::PresentFrame();
    }

    // Devices of this system leave the reset to themselves; the loop's own reset is seen with false.
    bool skipStatsReset = false;
};

// The signature is the one the device factory expects; the arguments do not matter to a device
// that only records. InitializeGfxDevice calls it once SetUp has installed it.
GfxDevice* CreateStepRecordingDevice(int32_t, int32_t, void*)
{
    return OrvelNew<StepRecordingDevice>(kMemGfxDevice);
}

// The installed steps of the render manager, the renderer scene, the render
// textures and skinning record their names too.
const PlayerRenderCalls kRecordingRenderCalls{
    [] { Record("RendererScene::NotifyBecameInvisible"); },
    [] { Record("RenderManager::UpdatePendingRenderers"); },
    [] { Record("RenderManager::UpdateWithoutRendering"); },
    [] { Record("RenderManager::RenderOffscreenCameras"); },
    [](int32_t display) { Steps().push_back("RenderManager::RenderCameras:" + std::to_string(display)); },
    [] { Record("RendererScene::ClearIntermediateRenderers"); },
    [] { Record("Renderer::ApplyPendingChanges"); },
};
// The entries are matched to the fields by position. Several share a signature, so swapping two of
// them would still compile and would record wrong names.
const PlayerRenderTextureCalls kRecordingTextureCalls{
    [] { Record("RenderBufferManager::Create"); },
    [](int32_t age) { Steps().push_back("RenderBufferManager::GarbageCollect:" + std::to_string(age)); },
    [] { Record("RenderBufferManager::Cleanup"); },
    [] { Record("RenderBufferManager::Destroy"); },
    [] { Record("RenderTexture::SetActive"); },
};

// Every hook slot, the unbuilt subsystems, the installed render steps, the device, audio and the
// delayed calls record into one list.
class PlayerLoopOrder : public InputFrameTest
{
protected:
    void SetUp() override
    {
        InputFrameTest::SetUp();
        // Taken on the thread that runs the test, which is also the one that calls PlayerLoop;
        // RecordingTask compares against it.
        RecordingTask::s_MainThread = std::this_thread::get_id();
        FillEveryHook(std::make_integer_sequence<int, kPlayerLoopHookCount>());
        SetUnbuiltCallRecorder(&Record);
        SetConsolePrintHook(&RecordNativeMessageDelivery);
        // The installed tables are saved before they are replaced, because they are shared by the
        // whole process and TearDown has to put them back.
        m_RenderCalls = GetPlayerRenderCalls();
        m_TextureCalls = GetPlayerRenderTextureCalls();
        m_SkinningStep = GetPlayerSkinningStep();
        SetPlayerRenderCalls(&kRecordingRenderCalls);
        SetPlayerRenderTextureCalls(&kRecordingTextureCalls);
        SetPlayerSkinningStep([] { Record("SkinnedMeshes::SkinFrame"); });
        SetGameCenterScriptInvoker(&RecordGameCenterCallback);
        SetIAudio(&m_Audio);
        // The factory must be in place before InitializeGfxDevice, otherwise the device made there
        // would not be the recording one that later tests cast to.
        SetGfxDeviceFactory(&CreateStepRecordingDevice, nullptr);
        ASSERT_NE(InitializeGfxDevice(0), nullptr);
        // The fixture owns this manager: it is made with OrvelNew here and released with
        // OrvelDelete in TearDown, with the same memory label.
        m_Delayed = OrvelNew<RecordingDelayedCalls>(kMemBaseObject, kMemBaseObject, kCreationModeNormal);
        GetManagerTable().SetManager(kDelayedCallManagerSlot, m_Delayed);
        GetManagerTable().SetManager(kBuildSettingsSlot,
                                     static_cast<GameManager*>(Produce(BuildSettings::kClassID)));
        auto* quality = static_cast<QualitySettings*>(Produce(QualitySettings::kClassID));
        quality->Reset();
        GetManagerTable().SetManager(kQualitySettingsSlot, quality);
        m_Clock.Advance(0.1);
        PlayerLoop(); // the fixed clock catches up with the start frames
        // Frame clears the list itself, but the threaded test expects it to be empty before its
        // first Frame.
        Steps().clear();
    }
    void TearDown() override
    {
        // The slots are emptied before m_Delayed is deleted, so the manager table does not keep a
        // pointer to a destroyed object.
        for (int32_t slot : {kDelayedCallManagerSlot, kBuildSettingsSlot, kQualitySettingsSlot})
            GetManagerTable().SetManager(slot, nullptr);
        OrvelDelete(m_Delayed, kMemBaseObject);
        DestroyGfxDevice();
        SetGfxDeviceFactory(nullptr, nullptr);
        SetIAudio(nullptr);
        SetUnbuiltCallRecorder(nullptr);
        SetConsolePrintHook(nullptr);
        SetPlayerRenderCalls(m_RenderCalls);
        SetPlayerRenderTextureCalls(m_TextureCalls);
        SetPlayerSkinningStep(m_SkinningStep);
        SetGameCenterScriptInvoker(nullptr);
        // A test may leave callbacks queued. They are drained after the invoker is removed, so
        // they add no entries and do not reach the next test.
        while (GetQueuedGameCenterCallbackCount() > 0)
            DispatchGameCenterCallbacks();
        GetPlayerLoopCallbacks() = PlayerLoopCallbacks();
        ResetPlayerLoopState();
        InputFrameTest::TearDown();
    }

    // Returns a copy, so a test can keep the result of one frame while the next call clears the
    // shared list.
    std::vector<std::string> Frame(double seconds)
    {
        Steps().clear();
        m_Clock.Advance(seconds);
        // One game-centre callback waits: the frame delivers it at its end.
        QueueGameCenterCallback("PopulateLocalUser");
        // So does one main-thread task, at its step, and one native message.
        PostMainThreadTask(OrvelNew<RecordingTask>(kMemJobScheduler, "task"));
        // No scene has an object of this name. Delivery therefore prints the "not found" line,
        // which the print hook turns into the "DeliverNativeMessages" entry.
        SendNativeMessage("DeliverNativeMessages", "Receive", "text");
        PlayerLoop();
        return Steps();
    }

    static bool Has(const std::vector<std::string>& steps, const std::string& step)
    {
        return std::find(steps.begin(), steps.end(), step) != steps.end();
    }

    RecordingAudio m_Audio;
    RecordingDelayedCalls* m_Delayed = nullptr;
    const PlayerRenderCalls* m_RenderCalls = nullptr;
    const PlayerRenderTextureCalls* m_TextureCalls = nullptr;
    PlayerSkinningStep m_SkinningStep = nullptr;
};

// One frame with one fixed step, from the time step to the end of the frame.
const std::vector<std::string> kFrameWithOneFixedStep = {
    "GfxDevice::ProcessAsyncResourceUploads", "h18", "h17", "h39", "h34", "h35", "GfxDevice::ResetFrameStats",
    "RendererScene::NotifyBecameInvisible", "RenderBufferManager::GarbageCollect:15", "h19", "h14",
    "delayed:4", "task", "deleted task", "h30",
    // the fixed step
    "h31", "h6", "audio.FixedUpdate", "h25", "h10", "h37", "h2", "h8", "h28", "delayed:1",
    // after the fixed steps
    "h3", "h7", "h43", "h0", "h32", "h23", "delayed:2", "h1", "h26", "h10", "h27", "h36", "h20", "h38", "h40",
    "h24", "delayed:2", "h14", "h15", "h16", "audio.Update", "h22", "h5", "h21",
    "Renderer::ApplyPendingChanges", "h33", "SkinnedMeshes::SkinFrame", "DeliverNativeMessages",
    "audio.UpdateVideoTextures", "h29", "h11", "h12",
    // rendering, the end of the frame and the present decision
    "RenderManager::UpdatePendingRenderers", "RenderManager::RenderOffscreenCameras",
    "RenderTexture::SetActive", "GfxDevice::BeginFrame", "GfxDevice::SetActiveDisplay",
    "RenderManager::RenderCameras:0", "h13:0", "h42:0", "GfxDevice::EndAllGeometryJobs",
    "RenderTexture::SetActive", "delayed:32", "h41", "GfxDevice::EndFrame",
    "RendererScene::ClearIntermediateRenderers", "h44", "GameCenterPlatform.PopulateLocalUser"};

TEST_F(PlayerLoopOrder, EveryStepRunsInItsPlaceOfTheFrame)
{
    const std::vector<std::string> steps = Frame(0.02);
    // The expected list holds the fixed-step part once, so the comparison makes sense only if
    // exactly one step ran.
    ASSERT_EQ(GetPlayerLoopTimings().fixedSteps, 1u);
    EXPECT_EQ(steps, kFrameWithOneFixedStep) << testing::PrintToString(steps);
}
} // namespace

namespace
{
// Two names of the fixed step are left out: "h10" also runs after the fixed steps, and "h6" has
// its own checks because it does not repeat in later steps.
const std::vector<std::string> kFixedStepOnly = {"h31", "audio.FixedUpdate", "h25", "h37", "h2", "h8",
                                                 "h28", "delayed:1"};

TEST_F(PlayerLoopOrder, AFrameWithoutAFixedStepRunsNoneOfItsStepsAndTheNextFirstStepSyncsTransforms)
{
    Frame(0.02);
    // One millisecond is far below the 0.02 s step, so the fixed clock has nothing to catch up
    // with.
    const std::vector<std::string> short_ = Frame(0.001);
    EXPECT_EQ(GetPlayerLoopTimings().fixedSteps, 0u);
    for (const std::string& step : kFixedStepOnly)
        EXPECT_FALSE(Has(short_, step)) << step;
    EXPECT_FALSE(Has(short_, "h6"));

    // 0.05 s holds two steps of 0.02 s with 0.01 s over. What earlier frames left can add to that,
    // so the test asks for at least two and takes the exact count from the timings.
    const std::vector<std::string> longer = Frame(0.05);
    ASSERT_GE(GetPlayerLoopTimings().fixedSteps, 2u);
    EXPECT_EQ(std::count(longer.begin(), longer.end(), "h6"), 1) << "only in the frame's first fixed step";
    EXPECT_EQ(std::count(longer.begin(), longer.end(), "h31"), int(GetPlayerLoopTimings().fixedSteps));
    EXPECT_EQ(std::count(longer.begin(), longer.end(), "delayed:2"), 2)
        << "after Update and after LateUpdate";
}

// A frame rendered in one pass is shown at the start of the following one. The first Frame here
// has nothing to show, and the second shows what the first rendered.
TEST_F(PlayerLoopOrder, AFrameRenderedAfterTheFirstIsPresentedAtTheStartOfTheNextPass)
{
    const auto presents = [](const std::vector<std::string>& steps)
    { return std::count(steps.begin(), steps.end(), "GfxDevice::PresentFrame"); };
    EXPECT_EQ(presents(Frame(0.02)), 0) << "the first frame was presented in the set-up's pass";
    const std::vector<std::string> next = Frame(0.02);
    ASSERT_EQ(presents(next), 1);
    const auto present = std::find(next.begin(), next.end(), "GfxDevice::PresentFrame");
    EXPECT_LT(present, std::find(next.begin(), next.end(), "PollWWWAssetBundleStreams"));
    // The present falls directly before the statistics reset, so the reset does not come between a
    // frame and its present.
    EXPECT_EQ(*(present + 1), "GfxDevice::ResetFrameStats");
}

TEST_F(PlayerLoopOrder, ADeviceInsideAFramePresentsRightAfterRenderingAndResetsItsStatisticsLast)
{
    // Puts the device inside a frame before the loop runs, which selects the other path: the loop
    // begins no frame of its own and presents in the same pass.
    GetGfxDevice().BeginFrame();
    // Frame clears the list first, so the BeginFrame recorded by the call above does not count; an
    // entry found below would be the loop's own.
    const std::vector<std::string> steps = Frame(0.02);
    EXPECT_FALSE(Has(steps, "GfxDevice::BeginFrame"));
    const auto end = std::find(steps.begin(), steps.end(), "GfxDevice::EndFrame");
    ASSERT_NE(end, steps.end());
    EXPECT_EQ(*(end + 1), "GfxDevice::PresentFrame");
    // In this path the reset comes even after the game-centre callback, which is the last entry of
    // a usual frame.
    EXPECT_EQ(steps.back(), "GfxDevice::ResetFrameStats");
    // A single entry shows that the reset at the end replaces the one near the start and does not
    // add to it.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "GfxDevice::ResetFrameStats"), 1);
}

TEST_F(PlayerLoopOrder, ADeviceThatResetsItsOwnStatisticsIsNotResetByTheLoop)
{
    static_cast<StepRecordingDevice&>(GetGfxDevice()).skipStatsReset = true;
    // Both paths are tried because the loop resets in a different place in each: near the start
    // outside a frame, and last inside one.
    for (bool insideFrame : {false, true})
    {
        if (insideFrame)
            GetGfxDevice().BeginFrame();
        const std::vector<std::string> steps = Frame(0.02);
        EXPECT_FALSE(Has(steps, "GfxDevice::ResetFrameStats")) << insideFrame;
        EXPECT_TRUE(Has(steps, "GfxDevice::EndFrame")) << insideFrame;
    }
}

TEST_F(PlayerLoopOrder, ANestedFrameIsRefusedOnceAndTheOuterFrameGoesOn)
{
    // The hook is a plain function pointer, so its lambda can capture nothing and has to use
    // statics. They are set again below in case the test runs more than once in a process.
    static int s_Nested = 0;
    static int32_t s_FramesInside = 0;
    s_Nested = 0;
    GetPlayerLoopCallbacks().hooks[kHookWindZones] = []
    {
        ++s_Nested;
        // The difference covers the nested call alone; the outer frame's own count has moved
        // before or moves after it.
        const int32_t before = GetTimeManager().GetFrameCount();
        PlayerLoop();
        s_FramesInside = GetTimeManager().GetFrameCount() - before;
    };
    static std::vector<std::string> logged;
    logged.clear();
    using LogFunction = void (*)(const char*, const char*, LogType, bool);
    const LogFunction log = [](const char* message, const char*, LogType, bool)
    { logged.push_back(message); };
    GetCallbackRegistry().logMessage.Register(log);
    const std::vector<std::string> steps = Frame(0.02);
    EXPECT_EQ(s_Nested, 1);
    EXPECT_EQ(s_FramesInside, 0) << "the nested call leaves the clock alone";
    // The hook of slot 18 runs near the start of a pass, so a nested pass that was carried out
    // would record it twice.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "h18"), 1);
    ASSERT_EQ(logged.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the message free.
    EXPECT_EQ(logged[0].rfind("An abnormal situation has occurred: the PlayerLoop internal function has been "
                              "called recursively.",
                              0),
              0u);
    EXPECT_EQ(steps.back(), "GameCenterPlatform.PopulateLocalUser") << "the outer frame ran to its end";
    // An empty slot is allowed: the next frame runs with no hook here.
    GetPlayerLoopCallbacks().hooks[kHookWindZones] = nullptr;
    // Runs while the log function is still registered, so a nesting mark left behind by the
    // refused call would show as a second message.
    Frame(0.02);
    GetCallbackRegistry().logMessage.Unregister(log);
    EXPECT_EQ(logged.size(), 1u) << "the next frame is not nested";
}

// A job on a worker posts a task, which posts another as it runs: the
// frame's task step runs both on the main thread, each deleted after its run.
class PlayerLoopTasksThreaded : public PlayerLoopOrder
{
protected:
    // The workers start after the recorders are in place and, in TearDown, stop before they are
    // removed, so no job can post into a half-dismantled fixture.
    void SetUp() override
    {
        PlayerLoopOrder::SetUp();
        CreateJobQueueWithWorkers(2);
    }
    void TearDown() override
    {
        DestroyJobQueue();
        PlayerLoopOrder::TearDown();
    }

    class PostingTask : public RecordingTask
    {
    public:
        PostingTask() : RecordingTask("from the job") {}
        void Run() override
        {
            RecordingTask::Run();
            // Posted while the task step is under way, which shows that the step goes on until its
            // queue is empty.
            PostMainThreadTask(OrvelNew<RecordingTask>(kMemJobScheduler, "from the task"));
        }
    };
    static void PostFromJob(void*) { PostMainThreadTask(OrvelNew<PostingTask>(kMemJobScheduler)); }
};

TEST_F(PlayerLoopTasksThreaded, ATaskAJobPostsRunsOnTheMainThreadAtItsStepAndIsDeleted)
{
    JobFence fence;
    ScheduleJob(fence, &PostFromJob, nullptr);
    // Waits for the job, so its task is queued ahead of the one Frame posts and the list is not
    // read while a worker may still be busy.
    SyncFence(fence);
    EXPECT_TRUE(Steps().empty()) << "posting runs nothing";
    const std::vector<std::string> steps = Frame(0.02);
    const auto first = std::find(steps.begin(), steps.end(), "from the job");
    ASSERT_NE(first, steps.end()) << testing::PrintToString(steps);
    EXPECT_EQ(*(first - 1), "delayed:4");
    // The queue starts as "from the job", "task". Running the first adds "from the task" behind
    // the second, so it comes third, and "h30" follows once the queue is empty.
    const std::vector<std::string> expected = {
        "from the job",  "deleted from the job",  "task", "deleted task",
        "from the task", "deleted from the task", "h30"};
    EXPECT_EQ(std::vector<std::string>(first, std::min(first + 7, steps.end())), expected)
        << "posted first, run first; a task posted by a task runs in the same pass";
}

TEST(PlayerFrameRate, FollowsVSyncOrTheTargetFrameRate)
{
    struct Case
    {
        int32_t vSync, target, refresh, expected;
    };
    // With vsync the refresh rate is divided by the count: 60 / 2 = 30, and 120 / 3 = 40 even with
    // a target of 30. A refresh rate of zero or below counts as 60. Without vsync the target
    // holds, but a target of zero or below, or one of 2000, gives 1000.
    const Case cases[] = {
        {2, -1, 60, 30}, {0, -1, 60, 1000}, {1, -1, 0, 60},      {1, -1, -5, 60},
        {0, 45, 60, 45}, {0, 0, 60, 1000},  {0, 2000, 60, 1000}, {3, 30, 120, 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculatePlayerFrameRate(c.vSync, c.target, c.refresh), c.expected)
            << c.vSync << " " << c.target << " " << c.refresh;
}
} // namespace

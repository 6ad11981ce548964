#include "Runtime/Player/PlayerLoop.h"

#include "Platform/Calvex/Heap.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/MainThreadTasks.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/SubstanceSystem.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/GameCenterCallbacks.h"
#include "Runtime/Player/NativeMessageQueue.h"
#include "Runtime/Player/PlayerGfxDevice.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/PlayerRenderCalls.h"
#include "Runtime/Player/PlayerRenderTextureCalls.h"
#include "Runtime/Player/PlayerSkinningStep.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerLoopTimings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/WWWAssetBundleStream.h"

#include <chrono>
#include <cmath>

namespace
{
struct FrameState
{
    bool inLoop = false;
    bool frameRendered = false;
    bool presentedOnce = false;
    int32_t targetFrameRate = -1;
};
FrameState s_Frame;

// The displays this build drives: the main one.
constexpr int32_t kDisplayCount = 1;

// A render-manager or renderer-scene step, run when installed.
void RenderStep(void (*PlayerRenderCalls::*call)())
{
    if (const PlayerRenderCalls* calls = GetPlayerRenderCalls())
        (calls->*call)();
}

void ActivateBackBuffer()
{
    if (const PlayerRenderTextureCalls* textures = GetPlayerRenderTextureCalls())
        textures->activateBackBuffer();
}

uint64_t Ticks()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// Adds the time of one stage to a field of the timing record.
class StageTimer
{
public:
    explicit StageTimer(uint64_t& field) : m_Field(field), m_Start(Ticks()) {}
    ~StageTimer() { m_Field += Ticks() - m_Start; }
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

private:
    uint64_t& m_Field;
    uint64_t m_Start;
};

void Hook(PlayerLoopSlot slot)
{
    CallPlayerLoopHook(slot);
}

void RunDelayedCalls(uint32_t mode)
{
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(mode);
}

// Devices that reset their own statistics answer that the loop should not.
void ResetFrameStatsUnlessSkipped()
{
    const PlayerGfxDevice device = GetPlayerGfxDevice();
    if (!device.ShouldSkipFrameStatsReset())
        device.ResetFrameStats();
}

bool DeviceIsValid()
{
    return HasPlayerGfxDevice() && GetPlayerGfxDevice().IsValidState();
}

// True when the frame may go on; a lost device that cannot be recovered skips it.
bool RecoverDevice(const char* warning)
{
    if (!HasPlayerGfxDevice() || GetPlayerGfxDevice().IsValidState() ||
        GetPlayerGfxDevice().HandleInvalidState())
        return true;
    ORVEL_LOG_WARNING(warning);
    return false;
}

IAudio* Audio()
{
    return GetIAudio();
}

void RunNetworkUpdates()
{
    ManagerTable& table = GetManagerTable();
    for (int32_t slot : {kNetworkManagerSlot, kMasterServerInterfaceSlot})
    {
        if (GameManager* manager = table.GetManagerIfExists(slot))
            manager->NetworkUpdate();
    }
}

void TellScreenWhetherMouseIsInside()
{
    ScreenManager* screen = GetScreenManagerPtr();
    InputManager* input = GetInputManagerPtr();
    if (screen == nullptr || input == nullptr)
        return;
    const Vector2f& mouse = input->GetMousePosition();
    screen->SetMouseInsideScreen(mouse.x >= 0.0f && mouse.y >= 0.0f && mouse.x <= float(screen->GetWidth()) &&
                                 mouse.y <= float(screen->GetHeight()));
}

void RunFixedSteps(TimeManager* time, PlayerLoopTimings& timings)
{
    uint32_t steps = 0;
    while (time != nullptr && time->StepFixedTime())
    {
        Hook(kHookDirectorPrepareFixedStep);
        if (steps == 0)
            Hook(kHookPhysicsSyncTransforms);
        if (IAudio* audio = Audio())
            audio->FixedUpdate();
        {
            StageTimer timer(timings.fixedBehaviourTime);
            if (HasBehaviourManagers())
                GetFixedBehaviourManager().Update();
            Hook(kHookDirectorFixedUpdate);
        }
        {
            StageTimer timer(timings.animationTime);
            Hook(kHookAnimatorUpdate);
        }
        Hook(kHookAfterFixedAnimator);
        {
            StageTimer timer(timings.physicsTime);
            Hook(kHookPhysicsFixedStep);
            Hook(kHookPhysics2DStep);
        }
        Hook(kHookDirectorAfterPhysics);
        {
            StageTimer timer(timings.coroutineTime);
            RunDelayedCalls(kRunFixedFrameRate);
        }
        ++steps;
    }
    timings.fixedSteps = steps;
}

void RunScriptStages(PlayerLoopTimings& timings)
{
    Hook(kHookAfterGUIEvents);
    Hook(kHookWindZones);
    {
        StageTimer timer(timings.behaviourTime);
        if (HasBehaviourManagers())
            GetBehaviourManager().Update();
        Hook(kHookDirectorAfterUpdate);
    }
    {
        StageTimer timer(timings.coroutineTime);
        RunDelayedCalls(kRunDynamicFrameRate);
    }
    Hook(kHookAfterDynamicDelayedCalls);
    {
        StageTimer timer(timings.animationTime);
        Hook(kHookDirectorUpdate);
        Hook(kHookAnimatorUpdate);
        Hook(kHookDirectorAfterAnimator);
    }
    RunNetworkUpdates();
    Hook(kHookAfterNetworkUpdates);
    Hook(kHookBeforeLateUpdate);
    {
        StageTimer timer(timings.behaviourTime);
        if (HasBehaviourManagers())
            GetLateBehaviourManager().Update();
        Hook(kHookAfterLateUpdateA);
        Hook(kHookAfterLateUpdateB);
        Hook(kHookDirectorAfterLateUpdate);
    }
    {
        StageTimer timer(timings.coroutineTime);
        RunDelayedCalls(kRunDynamicFrameRate);
    }
    Hook(kHookCanvasUpdate);
    Hook(kHookCanvasCameraSpaceLate);
    Hook(kHookCanvasWillRender);
}

void SendMouseEventsToScripts()
{
    const BuildSettings* settings = GetBuildSettingsIfExists();
    if (settings == nullptr || !settings->usesOnMouseEvents)
        return;
    const ScriptingMethodPtr method = GetEngineScriptingClasses().sendMouseEvents_DoSendMouseEvents;
    if (method.method == nullptr)
        return;
    // Cameras that draw into textures are not what the pointer is over.
    ScriptingInvocation invocation(method);
    invocation.arguments.AddInt(1);
    invocation.AdjustArgumentCount();
    invocation.InvokeLogged();
}

void RenderAndPresent(bool batchMode, bool deviceWasInsideFrame, PlayerLoopTimings& timings)
{
    StageTimer timer(timings.renderTime);
    RenderStep(&PlayerRenderCalls::updatePendingRenderers);
    if (batchMode)
        RenderStep(&PlayerRenderCalls::updateWithoutRendering);
    else
        PlayerRender(false);
    PlayerEndOfFrame();
    if (batchMode || !HasPlayerGfxDevice())
        return;
    GetPlayerGfxDevice().EndFrame();
    PlayerPresentAfterRender(deviceWasInsideFrame);
}

void RunFrame(bool batchMode, bool rendering)
{
    Hook(kHookAfterRecursionGuard);
    if (!RecoverDevice("Skipped frame because GfxDevice is in invalid state (device lost)"))
        return;
    const bool deviceWasInsideFrame = HasPlayerGfxDevice() && GetPlayerGfxDevice().IsInsideFrame();
    Hook(kHookCloudServices);
    Hook(kHookAfterCloudServices);
    RunQueuedMainThreadCallbacks();
    if (!batchMode)
        TellScreenWhetherMouseIsInside();
    if (!deviceWasInsideFrame && HasPlayerGfxDevice())
    {
        if (!batchMode && s_Frame.frameRendered)
            PlayerPresentFrame();
        ResetFrameStatsUnlessSkipped();
    }
    PollWWWAssetBundleStreams();
    GetPreloadManager().UpdatePreloading();
    if (rendering)
        RenderStep(&PlayerRenderCalls::notifyBecameInvisible);
    if (const PlayerRenderTextureCalls* pool = GetPlayerRenderTextureCalls())
        pool->collectPool(15);
    Hook(kHookFontCache);
    Hook(kHookCanvasUpdate);

    TimeManager* time = GetTimeManagerPtr();
    InputManager* input = GetInputManagerPtr();
    if (IsPlayModeActive() && input != nullptr)
        input->MergeJoystickAxes();
    PlayerLoopTimings& timings = GetPlayerLoopTimings();
    {
        StageTimer timer(timings.coroutineTime);
        RunDelayedCalls(kRunStartupFrame);
    }
    if (time != nullptr && std::fabs(time->GetTimeScale()) <= 1e-6f)
        Hook(kHookPhysicsAtZeroTimeScale);
    if (const PlayerPlatformHooks* platform = GetPlayerPlatformHooks())
        platform->raisePendingShellEvents();
    RunMainThreadTasks();
    Hook(kHookDirectorPrepareFrame);
    if (IsPlayModeActive())
    {
        RunFixedSteps(time, timings);
        Hook(kHookPhysicsInterpolation);
        Hook(kHookPhysics2DPostStep);
    }
    Hook(kHookGUIEvents);
    if (IsPlayModeActive())
        SendMouseEventsToScripts();
    RunScriptStages(timings);

    if (IAudio* audio = Audio())
        audio->Update();
    Hook(kHookAfterAudioUpdate);
    const bool renderOnValidDevice = rendering && DeviceIsValid();
    if (renderOnValidDevice)
        Hook(kHookPhysicsFrameStep);
    Hook(kHookAfterPhysicsFrameStep);
    if (SubstanceSystem* substances = GetSubstanceSystem())
        substances->Update(false);
    RenderStep(&PlayerRenderCalls::applyPendingRendererChanges);
    Hook(kHookRealtimeGI);
    if (renderOnValidDevice)
    {
        StageTimer timer(timings.skinningTime);
        if (PlayerSkinningStep step = GetPlayerSkinningStep())
            step();
    }
    DeliverNativeMessages();
    if (HasBehaviourManagers())
        GetUpdateManager().Update();
    if (renderOnValidDevice)
    {
        if (IAudio* audio = Audio())
            audio->UpdateVideoTextures();
        Hook(kHookDirectorLateAudio);
    }
    Hook(kHookCanvasWorldSpace);
    RunMainThreadJobs();
    Hook(kHookCanvasCameraSpace);

    if (rendering)
        RenderAndPresent(batchMode, deviceWasInsideFrame, timings);
    RenderStep(&PlayerRenderCalls::clearIntermediateRenderers);
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen != nullptr && screen->ApplyPendingResolution())
    {
        s_Frame.frameRendered = false;
        s_Frame.presentedOnce = false;
    }
    // The frame's input ends: edges, deltas and unconsumed GUI events are gone.
    if (input != nullptr)
        input->NewFrame();
    GetGUIEventManager().Clear();
    Hook(kHookShaderFallbacks);
    GetMemoryManager().FrameMaintenance(false);
    DispatchGameCenterCallbacks();
    if (HasPlayerGfxDevice())
    {
        GetPlayerGfxDevice().ResetDynamicVBOFrame(0);
        GetPlayerGfxDevice().NextDynamicVBOFrame();
        if (deviceWasInsideFrame)
            ResetFrameStatsUnlessSkipped();
    }
}
} // namespace

const QualitySetting* CurrentQualityLevel()
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    if (quality == nullptr || quality->GetCurrentIndex() < 0 ||
        size_t(quality->GetCurrentIndex()) >= quality->GetLevels().size())
        return nullptr;
    return &quality->GetCurrent();
}

int32_t CalculatePlayerFrameRate(int32_t vSyncCount, int32_t targetFrameRate, int32_t refreshRate)
{
    int32_t rate = targetFrameRate;
    if (vSyncCount >= 1)
        rate = (refreshRate > 0 ? refreshRate : 60) / vSyncCount;
    return rate <= 0 || rate > 1000 ? 1000 : rate;
}

void PlayerUpdateTime()
{
    const QualitySetting* level = CurrentQualityLevel();
    const int32_t vSyncCount = level != nullptr ? level->vSyncCount : 0;
    const ScreenManager* screen = GetScreenManagerPtr();
    const int32_t refreshRate = screen != nullptr ? screen->GetCurrentRefreshRate() : 0;
    const int32_t rate = CalculatePlayerFrameRate(vSyncCount, s_Frame.targetFrameRate, refreshRate);
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    time->SetFrameRateHint(vSyncCount >= 1 ? rate : 0);
    time->Update();
}

void ProcessUploadsForFrame()
{
    const QualitySetting* level = CurrentQualityLevel();
    if (HasPlayerGfxDevice() && level != nullptr)
        GetPlayerGfxDevice().ProcessAsyncResourceUploads(level->asyncUploadTimeSlice,
                                                         level->asyncUploadBufferSize);
}

void PlayerLoop(bool batchMode, bool performRendering)
{
    // Refused before the time step: a nested frame must not advance the clock under the outer one.
    if (s_Frame.inLoop)
    {
        ORVEL_LOG_ERROR(
            "An abnormal situation has occurred: the PlayerLoop internal function has been called "
            "recursively. Please contact Customer Support with a sample project so that we can "
            "reproduce the problem and troubleshoot it.");
        return;
    }
    PlayerUpdateTime();
    ProcessUploadsForFrame();
    Hook(kHookFrameStartB);
    Hook(kHookFrameStartA);
    s_Frame.inLoop = true;
    RunFrame(batchMode, performRendering);
    s_Frame.inLoop = false;
    // Script objects whose last reference went during the frame are freed here, between frames.
    calvex::ScriptingFrameSafePoint();
}

void PlayerRender(bool presentNow)
{
    if (!HasPlayerGfxDevice() ||
        !RecoverDevice("Skipped rendering frame because GfxDevice is in invalid state "
                       "(device lost)"))
        return;
    const PlayerGfxDevice device = GetPlayerGfxDevice();
    RenderStep(&PlayerRenderCalls::renderOffscreenCameras);
    ActivateBackBuffer();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    ScreenManager* screen = GetScreenManagerPtr();
    for (int32_t display = 0; display < kDisplayCount; ++display)
    {
        if (screen != nullptr)
            screen->PerDisplayStep(display);
        device.SetActiveDisplay(display);
        if (const PlayerRenderCalls* calls = GetPlayerRenderCalls())
            calls->renderCameras(display);
        if (PlayerLoopDisplayHook overlay = GetPlayerLoopCallbacks().canvasOverlay)
            overlay(display);
        PlayerRenderOverlays(display);
        if (screen != nullptr && screen->IsStereoscopic())
        {
            device.SetStereoTarget(true);
            PlayerRenderOverlays(display);
            device.SetStereoTarget(false);
        }
    }
    device.EndAllGeometryJobs();
    ActivateBackBuffer();
    s_Frame.frameRendered = true;
    if (presentNow)
    {
        device.EndFrame();
        PlayerPresentFrame();
    }
    if (screen != nullptr)
        screen->PerDisplayStep(0);
}

void PlayerRenderOverlays(int32_t display)
{
    const PlayerGfxDevice device = GetPlayerGfxDevice();
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    if (PlayerLoopDisplayHook repaint = GetPlayerLoopCallbacks().guiRepaint)
        repaint(display);
    device.SetSRGBWrite(sRGBWrite);
}

void PlayerEndOfFrame()
{
    RunDelayedCalls(kEndOfFrame);
    Hook(kHookEndOfFrame);
}

void PlayerPresentFrame()
{
    if (HasPlayerGfxDevice())
    {
        const PlayerGfxDevice device = GetPlayerGfxDevice();
        device.SetInvertProjectionMatrix(false);
        device.PresentFrame();
    }
    s_Frame.frameRendered = false;
    GetPlayerLoopTimings() = PlayerLoopTimings();
}

void PlayerPresentAfterRender(bool deviceWasInsideFrame)
{
    if (deviceWasInsideFrame || !s_Frame.presentedOnce)
        PlayerPresentFrame();
    s_Frame.presentedOnce = true;
}

int32_t GetTargetFrameRate()
{
    return s_Frame.targetFrameRate;
}

void SetTargetFrameRate(int32_t rate)
{
    s_Frame.targetFrameRate = rate;
}

void ResetPlayerLoopState()
{
    s_Frame = FrameState();
}

void PlayerWaitShort()
{
    Thread::Sleep(0.01);
}

void PlayerStopPreloading()
{
    StopPreloadManagerThread();
}

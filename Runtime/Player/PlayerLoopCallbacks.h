#pragma once

#include <cstdint>

// The table of optional module hooks the player loop calls at fixed points of
// every frame. All slots are empty at process start; a module stores into its
// slots once from its start-up registration, and the loop skips empty ones.
// Main thread only.
enum PlayerLoopSlot : int32_t
{
    kHookAfterGUIEvents = 0,
    kHookAfterDynamicDelayedCalls = 1,
    kHookPhysicsFixedStep = 2,
    kHookPhysicsInterpolation = 3,
    kHookPhysicsAtZeroTimeScale = 4,
    kHookPhysicsFrameStep = 5,
    kHookPhysicsSyncTransforms = 6,
    kHookPhysics2DPostStep = 7,
    kHookPhysics2DStep = 8,
    kHookAnimationUnused = 9,
    kHookAnimatorUpdate = 10,
    kHookCanvasWorldSpace = 11,
    kHookCanvasCameraSpace = 12,
    kHookCanvasOverlay = 13, // takes the display index
    kHookCanvasUpdate = 14,
    kHookCanvasCameraSpaceLate = 15,
    kHookCanvasWillRender = 16,
    kHookFrameStartA = 17,
    kHookFrameStartB = 18,
    kHookFontCache = 19,
    kHookBeforeLateUpdate = 20,
    kHookAfterPhysicsFrameStep = 21,
    kHookAfterAudioUpdate = 22,
    kHookDirectorAfterUpdate = 23,
    kHookDirectorAfterLateUpdate = 24,
    kHookDirectorFixedUpdate = 25,
    kHookDirectorUpdate = 26,
    kHookDirectorAfterAnimator = 27,
    kHookDirectorAfterPhysics = 28,
    kHookDirectorLateAudio = 29,
    kHookDirectorPrepareFrame = 30,
    kHookDirectorPrepareFixedStep = 31,
    kHookWindZones = 32,
    kHookRealtimeGI = 33,
    kHookCloudServices = 34,
    kHookAfterCloudServices = 35,
    kHookAfterNetworkUpdates = 36,
    kHookAfterFixedAnimator = 37,
    kHookAfterLateUpdateA = 38,
    kHookAfterRecursionGuard = 39,
    kHookAfterLateUpdateB = 40,
    kHookEndOfFrame = 41,
    kHookGUIRepaint = 42, // takes the display index
    kHookGUIEvents = 43,
    kHookShaderFallbacks = 44, // the shaders' re-checks and demotions queued during the frame
    kPlayerLoopHookCount = 45,
};

using PlayerLoopHook = void (*)();
using PlayerLoopDisplayHook = void (*)(int32_t displayIndex);

struct PlayerLoopCallbacks
{
    // Slots 13 and 42 are never read from here: they live in the display hooks below.
    PlayerLoopHook hooks[kPlayerLoopHookCount];
    PlayerLoopDisplayHook canvasOverlay; // slot 13
    PlayerLoopDisplayHook guiRepaint;    // slot 42
};

PlayerLoopCallbacks& GetPlayerLoopCallbacks();

inline void CallPlayerLoopHook(PlayerLoopSlot slot)
{
    if (PlayerLoopHook hook = GetPlayerLoopCallbacks().hooks[slot])
        hook();
}

#pragma once

#include <cstdint>

// One frame of the player on the main thread, in a fixed order: time, queued
// work, loading, input and shell events, the fixed steps, the scripts'
// update stages, audio, the module hooks (PlayerLoopCallbacks), rendering of
// every active display, the end of the frame and the present. A call made
// while a frame runs is refused with an error.
void PlayerLoop(bool batchMode = false, bool performRendering = true);

// The frame rate handed to the time manager: with a vSync count of 1 or more
// the refresh rate (60 when unknown) divided by it, else the target frame
// rate; 0 or less and above 1000 become 1000.
int32_t CalculatePlayerFrameRate(int32_t vSyncCount, int32_t targetFrameRate, int32_t refreshRate);
struct QualitySetting;
// The current quality level; null without quality settings or with an empty level list.
const QualitySetting* CurrentQualityLevel();
// The time step of the frame, from the quality level's vSync count.
void PlayerUpdateTime();
// The frame's asynchronous texture uploads on the device, with the quality
// level's "asyncUploadTimeSlice" and "asyncUploadBufferSize".
void ProcessUploadsForFrame();
// Renders every active display; with presentNow the frame is also ended and presented.
void PlayerRender(bool presentNow);
void PlayerRenderOverlays(int32_t display);
// The end-of-frame delayed calls, then the end-of-frame hook.
void PlayerEndOfFrame();
void PlayerPresentFrame();
// A device that was inside a frame presents at once; otherwise only the very
// first frame is presented here and later ones at the start of the next pass.
void PlayerPresentAfterRender(bool deviceWasInsideFrame);

// -1 (the initial value) means no limit.
int32_t GetTargetFrameRate();
void SetTargetFrameRate(int32_t rate);
// A frame's rendered and presented-once state starts again (a new engine run).
void ResetPlayerLoopState();

// The short sleep of loops that wait on the main thread for loading.
void PlayerWaitShort();
// Application quit: the preload thread finishes what it performed and stops.
void PlayerStopPreloading();

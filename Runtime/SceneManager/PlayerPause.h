#pragma once

#include <cstdint>

// Whether the application is paused: 0 running, 2 paused by the application
// (the platform layer sets it when the app goes to the background and back),
// 1 paused otherwise. Main thread only.
enum PlayerPauseState : int32_t
{
    kPlayerRunning = 0,
    kPlayerPaused = 1,
    kPlayerPausedByApplication = 2,
};

// Changes the pause state. Nothing happens when the state is unchanged, when 1
// is asked while paused by the application, or before the engine has build
// settings. Otherwise audio pauses (any paused state) or resumes, the next frame
// steps over the time spent paused, the state is stored, and with runCallbacks
// a change to 0 or 2 runs the player-pause callbacks with (state is 2).
void SetPlayerPause(int32_t state, bool runCallbacks);
int32_t GetPlayerPause();
// Stores the state without any of the reactions above: engine shutdown holds
// the player at 2 while it runs, and a new engine run starts at 0.
void StorePlayerPauseState(int32_t state);

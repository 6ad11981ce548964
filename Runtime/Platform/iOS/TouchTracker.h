#pragma once

#include <cstdint>

// The engine's touch input state on this platform: finger slots filled from
// the shell's touch events and, once per unpaused frame, a stable copy that
// scripts and the mouse emulation read. Main thread.

// Graphics start-up: the tracker is enabled and reset (frame counter 1).
void InitTouchInput();
// Engine shutdown: every slot is cleared and the tracker disabled.
void ShutdownTouchInput();
// Once per unpaused frame, before the player loop.
void ProcessTouchesForFrame();
// The tracker's frame counter: 0 before InitTouchInput.
uint32_t GetTouchFrameCounter();

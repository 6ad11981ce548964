#pragma once

#include <cstdint>

// The mouse a touch screen lacks, derived from the published touches once a
// frame (the touch tracker calls it): n fingers down hold mouse buttons 0 ..
// n-1 (up to three), the mean touch position is the pointer, and the changes
// become mouse down, up, move and drag events for the GUI. Key states change
// only while the input manager lets touches simulate the mouse; the GUI
// events are queued either way. Main thread only.
void UpdateTouchMouseEmulation(int32_t displayIndex);
// Forgets the previous frame's buttons, pointer and touch count.
void ResetTouchMouseEmulation();

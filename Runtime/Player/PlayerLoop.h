#pragma once

// One frame of the player on the main thread, as far as this build has
// frame steps: the clock advances and its fixed steps run, the input axes
// update, the preload manager integrates finished loading work, and the
// frame's input ends.
void PlayerLoop();
// Application quit: the preload thread finishes what it performed and stops.
void PlayerStopPreloading();

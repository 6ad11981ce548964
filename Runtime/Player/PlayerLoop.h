#pragma once

// One frame of the player on the main thread, as far as this build has
// frame steps: the preload manager integrates finished loading work.
void PlayerLoop();
// Application quit: the preload thread finishes what it performed and stops.
void PlayerStopPreloading();

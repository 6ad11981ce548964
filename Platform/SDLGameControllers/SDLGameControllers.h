#pragma once

#include "Platform/AppKitLinux/GameController.h"

#include <string>

// The game-controller service over SDL's game controllers: every connected
// controller shows as an extended profile (sticks up-positive, triggers
// pressed above half way), its Start button as the pause press; there is no
// motion profile. Needs no display. Main thread only.

// Starts SDL's controller subsystem and installs the controller list as the
// game-controller source; false with the reason when SDL cannot start.
bool StartSDLGameControllers(std::string& error);
// Removes the source and stops the subsystem.
void StopSDLGameControllers();
// Picks up connected and removed controllers and reads their state; calls
// each controller's pause handler once per Start press since the last poll.
// Installed as the source's poll, which the engine runs once per frame.
void PollSDLGameControllers();

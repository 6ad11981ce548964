#pragma once

// Registers the camera subsystem's classes (the camera) and installs the
// player's render calls.
void RegisterCameraSubsystem();

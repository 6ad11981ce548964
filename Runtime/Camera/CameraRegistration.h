#pragma once

// Registers the camera subsystem's classes (the camera, the graphics
// settings) and installs the player's render calls and the script
// components' image filters.
void RegisterCameraSubsystem();

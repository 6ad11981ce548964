#pragma once

#include "Runtime/Platform/iOS/HardwareReport.h"

// The hardware report's graphics facts read from the active device and its
// capabilities: renderer, vendor, version and driver texts, shader level,
// the device's renderer identifier, the supported texture and render-texture
// formats, the capability bits, video memory and depth/shadow render
// textures. False (nothing filled) while no graphics device exists.
bool ReadHardwareReportGraphics(HardwareReportGraphics& out);

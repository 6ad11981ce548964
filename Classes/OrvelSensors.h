#pragma once

#include <cstdint>

// The shell's sensor module: readings turned to the orientation content is
// shown in, and game controllers read once per frame into the input
// manager's joystick axes and keys. Main thread only.

struct SensorVector
{
    float x, y, z;
};
struct SensorQuaternion
{
    float x, y, z, w;
};

// Content orientations: 1 portrait, 2 upside down, 3 and 4 landscape; any
// other value is taken as 1. z never changes.
SensorVector RemapToContentOrientation(SensorVector v, int32_t orientation);
// The attitude corrected for the orientation (unchanged in portrait).
SensorQuaternion CorrectAttitude(SensorQuaternion q, int32_t orientation);
// A heading in degrees, turned with the content (0 to 360).
float CorrectHeading(float degrees, int32_t orientation);

// Each unpaused frame, after the touches: every controller's axes and
// buttons ("joystick <j> button <n>" keys and axis n), its pause presses as
// button 0, and the aggregated "joystick button <n>" keys of all of them.
void ReadGameControllers();

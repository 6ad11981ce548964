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

// The accelerometer, when there is one, delivers its samples turned with the
// content to the engine from the sensor thread, at the player settings'
// accelerometer frequency (below 1: off). Started once; a second start does
// not start the accelerometer again. There is no gyroscope or device motion
// here, so the gyroscope values read each frame are zero and the attitude is
// the identity turned with the content.
void StartMotionSensors();
void StopMotionSensors();
void ReadMotionSensors();

// The location service's delegate. Nothing here starts location updates;
// the service (or a test) calls these as updates arrive. Statuses: 0 at
// load, 2 running (an update arrived), 3 failed.
struct LocationUpdate
{
    double timestamp; // seconds since 1970
    double latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy;
};
struct HeadingUpdate
{
    double magneticHeading, trueHeading; // degrees
    double x, y, z;                      // raw vector, microtesla
    double timestamp;                    // seconds since 1970
};
void LocationDidUpdate(const LocationUpdate& last);
void LocationDidUpdateHeading(const HeadingUpdate& heading);
void LocationDidFail();
bool LocationShouldDisplayHeadingCalibration();
int32_t GetLocationStatus();
int32_t GetHeadingStatus();

// Each unpaused frame, after the touches: every controller's axes and
// buttons ("joystick <j> button <n>" keys and axis n), its pause presses as
// button 0, and the aggregated "joystick button <n>" keys of all of them.
void ReadGameControllers();

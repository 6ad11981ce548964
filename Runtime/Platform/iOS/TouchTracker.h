#pragma once

#include "Platform/AppKitLinux/Touch.h"
#include "Runtime/Math/Vector2f.h"

#include <cstddef>
#include <cstdint>

namespace appkit
{
class View;
}

// The touch record scripts read: 68 bytes, little-endian, no padding.
// Positions are screen pixels from the bottom left; the raw position is the
// view's points from the top left, unconverted.
struct TouchRecord
{
    int32_t fingerId = 0; // the slot holding the touch, 0..127
    Vector2f position;
    Vector2f rawPosition;
    Vector2f positionDelta; // since the slot's last frame
    float timeDelta = 0.0f; // seconds since the slot's last frame, never negative
    int32_t tapCount = 0;
    int32_t phase = 0; // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled
    int32_t type = 0;  // 0 direct, 1 indirect, 2 stylus
    float pressure = 0.0f;
    float maximumPossiblePressure = 0.0f;
    float radius = 0.0f;
    float radiusVariance = 0.0f;
    float altitudeAngle = 0.0f;
    float azimuthAngle = 0.0f;
};
static_assert(sizeof(TouchRecord) == 68);
static_assert(offsetof(TouchRecord, position) == 4 && offsetof(TouchRecord, rawPosition) == 12);
static_assert(offsetof(TouchRecord, positionDelta) == 20 && offsetof(TouchRecord, timeDelta) == 28);
static_assert(offsetof(TouchRecord, phase) == 36 && offsetof(TouchRecord, pressure) == 44);
static_assert(offsetof(TouchRecord, radius) == 52 && offsetof(TouchRecord, azimuthAngle) == 64);

constexpr uint32_t kMaxTouches = 128;
constexpr size_t kMaxAccelerationEventsPerFrame = 120;

struct AccelerationEvent
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float deltaTime = 0.0f; // since the previous sample, 0 for the first
};

// The touch tracker turns the platform's touch callbacks into 128 finger
// slots and, once per frame, publishes a stable copy of them that scripts and
// the mouse emulation read until the next frame. A touch keeps its slot (its
// finger id) from landing until it has been published once as ended or
// cancelled. Touches and frames run on the main thread; acceleration samples
// may be queued from a sensor thread.

// Start of the graphics: frame 1, no touches, no acceleration samples.
void InitTouchInput();
// Engine shutdown: touches and samples go, orientation reports stop.
void ShutdownTouchInput();
// The tracker's frame counter: 0 before InitTouchInput.
uint32_t GetTouchFrameCounter();
// Drops every touch, live and published, without an end phase.
void ResetTouches();

// Every began, moved, ended and cancelled callback: the phase is read from
// each touch. A live touch missing from allTouches is cancelled as stale.
void HandleTouchEvent(const appkit::TouchSet& touches, const appkit::TouchSet& allTouches);
// Once per unpaused frame before the player loop: publishes the slots,
// frees the ended ones and runs the mouse emulation.
void ProcessTouchesForFrame();

// Mode 0: touches on the view are ignored. Mode 1: they are measured in the
// main view's coordinates. Anything else: default processing.
void SetViewTouchProcessing(const appkit::View* view, int32_t mode);
void ClearViewTouchProcessing(const appkit::View* view);

uint32_t GetTouchCount();
// The published touch at index; false when index is not below the count.
bool GetTouch(uint32_t index, TouchRecord& out);
// Published touches still down (not ended or cancelled) and not indirect.
uint32_t GetActiveDirectTouchCount();
// A platform without a mouse: false.
bool IsMousePresent();

// Any thread. Timestamps in seconds since boot; samples beyond 120 in one
// frame are dropped.
void QueueAccelerationEvent(float x, float y, float z, double timestamp);
void ClearAccelerationEvents();
struct Acceleration
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
Acceleration GetAcceleration();
size_t GetAccelerationEventCount();
AccelerationEvent GetAccelerationEvent(size_t index);

// The latest values of the motion sensors and the location service.
void SetGyroRotationRate(float x, float y, float z);
void SetGyroRotationRateUnbiased(float x, float y, float z);
void SetGyroGravity(float x, float y, float z);
void SetGyroUserAcceleration(float x, float y, float z);
void SetGyroAttitude(float x, float y, float z, float w);
void SetLastLocation(double timestamp, float latitude, float longitude, float altitude,
                     float horizontalAccuracy, float verticalAccuracy);
void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                    double timestamp);

// Game-controller input into the input manager (nothing before it exists).
void ForwardJoystickAxis(int32_t joystick, int32_t axis, float value);
void ForwardKeyState(int32_t keyCode, bool pressed);
void StopOrientationNotifications();

/*
 * Feeds device motion, location, heading and game controller readings to the engine. Directional
 * device readings are first turned to the orientation the view's content is drawn in; controller
 * input is passed on without that turn. Accelerometer samples, location and heading arrive through
 * callbacks, while ReadMotionSensors and ReadGameControllers push their values when called. The
 * controller functions share one table of combined button states, which is cleared, filled from
 * every pad and then reported in that order.
 */
#include "Classes/OrvelSensors.h"

#include "Classes/OrvelAppController.h"
#include "Classes/OrvelView.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/GameController.h"
#include "Platform/AppKitLinux/MotionManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int kButtonCount = 17;
constexpr size_t kPauseToggles = 4;

// One button number combined over all controllers: it counts as pressed when at least one of them
// holds it.
struct AggregatedJoystickButton
{
    int keyCode = 0;
    bool pressed = false;
};

// The toggles are indexed by a controller's place in the system's list, so only the first four
// controllers have a pause button here.
struct ControllerState
{
    bool initialised = false;
    AggregatedJoystickButton buttons[kButtonCount];
    bool pauseToggles[kPauseToggles] = {};
};

ControllerState s_Controllers;
bool s_MotionManagerMade = false;
// Both statuses start at 0, become 2 when an update arrives and 3 after a failure; a later update
// sets its own back to 2.
int32_t s_LocationStatus = 0;
int32_t s_HeadingStatus = 0;

// Falls back to 1 when there is no app controller or view yet, which leaves readings unturned.
int32_t ContentOrientation()
{
    const OrvelAppController* controller = OrvelAppController::Current();
    const OrvelView* view = controller != nullptr ? controller->GetOrvelView() : nullptr;
    return view != nullptr ? view->GetContentOrientation() : 1;
}

// On the sensor thread: the engine's acceleration store locks itself.
void AccelerometerHandler(const appkit::AccelerometerSample& sample)
{
    const SensorVector v =
        RemapToContentOrientation({float(sample.x), float(sample.y), float(sample.z)}, ContentOrientation());
    GetShellEngine().queueAcceleration(v.x, v.y, v.z, sample.timestamp);
}

// Pause arrives as an event, not as a state to poll, so it is noted here and ReadGameControllers
// later reports it as button 0. Controllers that are not in the list or come after the fourth are
// ignored.
void ControllerPausedHandler(appkit::GameController& controller)
{
    const std::vector<appkit::GameController*> list = appkit::GetGameControllers();
    const auto found = std::find(list.begin(), list.end(), &controller);
    const size_t index = size_t(found - list.begin());
    if (found != list.end() && index < kPauseToggles)
        s_Controllers.pauseToggles[index] = !s_Controllers.pauseToggles[index];
}

// Looks up the key codes for "joystick button 0" to "joystick button 16" once, so that the
// combined report need not build names on each read.
void InitGameControllers()
{
    if (s_Controllers.initialised)
        return;
    for (int n = 0; n < kButtonCount; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof name, "joystick button %d", n);
        s_Controllers.buttons[n] = {GetShellEngine().keyNameToCode(name), false};
    }
    s_Controllers.initialised = true;
}

// Sets the key of this one joystick, numbered from 1, at once. The combined state is only gathered
// here with an OR, so a later controller with the button up cannot release it for an earlier one.
void ReportAggregatedJoystickButton(int joystick, int button, bool pressed)
{
    char name[40];
    std::snprintf(name, sizeof name, "joystick %d button %d", joystick, button);
    const ShellEngine& engine = GetShellEngine();
    engine.setKeyState(engine.keyNameToCode(name), pressed);
    if (button < kButtonCount)
        s_Controllers.buttons[button].pressed |= pressed;
}

// Each button also drives the axis of the same number, as a full 1 for any non-zero value. Pad
// buttons use 4 to 15, clear of the stick axes 0 to 3.
void ReportJoystickButton(int index, int button, const appkit::ControllerButton& element)
{
    ReportAggregatedJoystickButton(index + 1, button, element.pressed);
    GetShellEngine().setJoystickAxis(index + 1, button, element.value != 0 ? 1.0f : 0.0f);
}

void ReportGamepad(int index, const appkit::GamepadProfile& pad, bool extended)
{
    const ShellEngine& engine = GetShellEngine();
    const int j = index + 1;
    if (extended)
    {
        engine.setJoystickAxis(j, 0, pad.leftThumbstick.x);
        // Vertical axes change sign on the way to the engine: a stick y of 1 is reported as -1.
        engine.setJoystickAxis(j, 1, -pad.leftThumbstick.y);
        engine.setJoystickAxis(j, 2, pad.rightThumbstick.x);
        engine.setJoystickAxis(j, 3, -pad.rightThumbstick.y);
    }
    else
    {
        engine.setJoystickAxis(j, 0, pad.dpadAxes.x);
        engine.setJoystickAxis(j, 1, -pad.dpadAxes.y);
    }
    const std::pair<int, const appkit::ControllerButton*> buttons[] = {
        {4, &pad.dpadUp},       {5, &pad.dpadRight},     {6, &pad.dpadDown},     {7, &pad.dpadLeft},
        {14, &pad.buttonA},     {13, &pad.buttonB},      {12, &pad.buttonY},     {15, &pad.buttonX},
        {8, &pad.leftShoulder}, {9, &pad.rightShoulder}, {10, &pad.leftTrigger}, {11, &pad.rightTrigger}};
    // The triggers stand last in the table so that a basic pad, which stops after ten entries,
    // leaves them out. Keep them there when adding buttons.
    for (size_t b = 0; b < (extended ? 12u : 10u); ++b)
        ReportJoystickButton(index, buttons[b].first, *buttons[b].second);
}
} // namespace

// Turns x and y about the z axis and leaves z alone. For example, (1, 2, 3) becomes (-2, 1, 3) in
// orientation 3 and (2, -1, 3) in orientation 4.
SensorVector RemapToContentOrientation(SensorVector v, int32_t orientation)
{
    switch (orientation)
    {
    case 2:
        return {-v.x, -v.y, v.z};
    case 3:
        return {-v.y, v.x, v.z};
    case 4:
        return {v.y, -v.x, v.z};
    default:
        return v;
    }
}

SensorQuaternion CorrectAttitude(SensorQuaternion q, int32_t orientation)
{
    constexpr float kHalf = 0.70710677f;
    SensorQuaternion r;
    if (orientation == 2)
        r = {0, 0, 1, 0};
    else if (orientation == 3)
        r = {0, 0, kHalf, -kHalf};
    else if (orientation == 4)
        r = {0, 0, -kHalf, -kHalf};
    else
        return q;
    // The quaternion product q * r, where r is a turn about z: 180 degrees for orientation 2, -90
    // for 3 and +90 for 4. The order of the factors matters; r * q would be a different rotation.
    return {q.w * r.x + q.x * r.w + q.y * r.z - q.z * r.y, q.w * r.y + q.y * r.w + q.z * r.x - q.x * r.z,
            q.w * r.z + q.z * r.w + q.x * r.y - q.y * r.x, q.w * r.w - q.x * r.x - q.y * r.y - q.z * r.z};
}

float CorrectHeading(float degrees, int32_t orientation)
{
    const float offset = orientation == 2   ? -180.0f
                         : orientation == 3 ? -270.0f
                         : orientation == 4 ? -90.0f
                                            : 0.0f;
    // The extra 360 keeps the sum positive for headings from 0 up, since fmod keeps the sign of
    // its first argument. A heading of 10 in orientation 3 gives 10 + 360 - 270 = 100.
    return std::fmod(degrees + 360.0f + offset, 360.0f);
}

void StartMotionSensors()
{
    const bool made = s_MotionManagerMade;
    // Set even when there is no accelerometer, because ReadMotionSensors chooses its attitude by
    // this flag.
    s_MotionManagerMade = true;
    appkit::MotionManager& motion = appkit::MotionManager::Shared();
    if (made || !motion.IsAccelerometerAvailable())
        return;
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    const int32_t frequency = settings != nullptr ? settings->accelerometerFrequency : 0;
    // The rate becomes an interval: 50 samples a second ask for 0.02 seconds. A frequency below 1,
    // or missing settings, starts no updates.
    if (frequency >= 1)
        motion.StartAccelerometerUpdates(&AccelerometerHandler, 1.0f / float(frequency));
}

// Clearing the flag lets StartMotionSensors run in full again; without a stop in between, a second
// start would return early and miss a changed frequency.
void StopMotionSensors()
{
    if (s_MotionManagerMade)
        appkit::MotionManager::Shared().StopAccelerometerUpdates();
    s_MotionManagerMade = false;
}

void ReadMotionSensors()
{
    const ShellEngine& engine = GetShellEngine();
    const int32_t orientation = ContentOrientation();
    const SensorVector zero = RemapToContentOrientation({0, 0, 0}, orientation);
    engine.setGyroRotationRate(zero.x, zero.y, zero.z);
    engine.setGyroRotationRateUnbiased(zero.x, zero.y, zero.z);
    engine.setGyroUserAcceleration(zero.x, zero.y, zero.z);
    engine.setGyroGravity(zero.x, zero.y, zero.z);
    // Without a motion manager the attitude is the plain identity.
    const SensorQuaternion attitude =
        s_MotionManagerMade ? CorrectAttitude({0, 0, 0, 1}, orientation) : SensorQuaternion{0, 0, 0, 1};
    engine.setGyroAttitude(attitude.x, attitude.y, attitude.z, attitude.w);
}

void LocationDidUpdate(const LocationUpdate& last)
{
    s_LocationStatus = 2;
    GetShellEngine().setLastLocation(last.timestamp, float(last.latitude), float(last.longitude),
                                     float(last.altitude), float(last.horizontalAccuracy),
                                     float(last.verticalAccuracy));
}

void LocationDidUpdateHeading(const HeadingUpdate& heading)
{
    s_HeadingStatus = 2;
    // Read once, so the headings and the raw vector are corrected for the same orientation.
    const int32_t orientation = ContentOrientation();
    const SensorVector raw =
        RemapToContentOrientation({float(heading.x), float(heading.y), float(heading.z)}, orientation);
    GetShellEngine().setLastHeading(CorrectHeading(float(heading.magneticHeading), orientation),
                                    CorrectHeading(float(heading.trueHeading), orientation), raw.x, raw.y,
                                    raw.z, heading.timestamp);
}

// A failure does not say which service it concerns, so both statuses change.
void LocationDidFail()
{
    s_LocationStatus = 3;
    s_HeadingStatus = 3;
}

bool LocationShouldDisplayHeadingCalibration()
{
    return false;
}

int32_t GetLocationStatus()
{
    return s_LocationStatus;
}

int32_t GetHeadingStatus()
{
    return s_HeadingStatus;
}

void ReadGameControllers()
{
    InitGameControllers();
    appkit::PollGameControllers();
    const std::vector<appkit::GameController*> controllers = appkit::GetGameControllers();
    // The reports below only ever add presses, so buttons released since the last read have to be
    // cleared here.
    for (AggregatedJoystickButton& button : s_Controllers.buttons)
        button.pressed = false;
    for (size_t i = 0; i < controllers.size(); ++i)
    {
        appkit::GameController& controller = *controllers[i];
        const int index = int(i);
        // Checked on each read, so a controller connected later gets its handler too; one already
        // set is kept.
        if (!controller.pausedHandler)
            controller.pausedHandler = &ControllerPausedHandler;
        // A controller that offers both profiles is read through the extended one only, which has
        // the sticks and triggers.
        if (controller.extendedGamepad)
            ReportGamepad(index, *controller.extendedGamepad, true);
        else if (controller.gamepad)
            ReportGamepad(index, *controller.gamepad, false);
        const bool paused = i < kPauseToggles && s_Controllers.pauseToggles[i];
        ReportAggregatedJoystickButton(index + 1, 0, paused);
        // The noted pause lasts for one read: button 0 goes down now and up at the next read
        // unless pause is pressed again.
        if (i < kPauseToggles)
            s_Controllers.pauseToggles[i] = false;
    }
    // The combined keys are sent only after all controllers have been read, so each key is set
    // once with its final state.
    for (const AggregatedJoystickButton& button : s_Controllers.buttons)
        GetShellEngine().setKeyState(button.keyCode, button.pressed);
}

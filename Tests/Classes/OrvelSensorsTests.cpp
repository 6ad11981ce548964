/*
 * Drives game controllers, motion sensors and location updates with made-up input and checks what
 * reaches the input manager or the engine. Pads come either from the s_Pads list or from a virtual
 * SDL device, and a call to Frame carries their state into the keys and axes that the tests read.
 * Motion and location tests call the sensor functions directly, and some swap in a ShellEngine
 * table whose entries record their arguments. The fixtures share process-wide state, so each
 * TearDown undoes its own part before calling its base.
 */
#include "Tests/Runtime/Input/InputTestSupport.h"

#include "Classes/OrvelSensors.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/GameController.h"
#include "Platform/AppKitLinux/MotionManager.h"
#include "Platform/SDLGameControllers/SDLGameControllers.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace
{
// Holds plain pointers to pads that are locals of the running test; the controller source
// installed in SetUp returns this list.
std::vector<appkit::GameController*> s_Pads;

class OrvelSensorsTest : public InputFrameTest
{
protected:
    void SetUp() override
    {
        InputFrameTest::SetUp();
        SetShellEngine(EngineEntryPointsTable());
        appkit::SetGameControllerSource([] { return s_Pads; });
        s_Pads.clear();
    }
    void TearDown() override
    {
        // The test's pads are already destroyed here, so the list must be emptied before
        // ReadGameControllers asks for it; otherwise it would be handed dangling pointers.
        s_Pads.clear();
        ReadGameControllers(); // releases what the test left pressed
        appkit::SetGameControllerSource(nullptr);
        InputFrameTest::TearDown();
    }
    // One frame of the player: the controllers are read, then the frame's input ends.
    void Frame()
    {
        // The read comes last so that checks made after Frame see the state the test has just set
        // on its pads.
        EndFrame();
        BeginFrame(1.0 / 60);
        ReadGameControllers();
    }
    // A name with a number, such as "joystick 1 button 14", asks about one pad, counted from 1;
    // "joystick button 14" asks about the pads taken together.
    bool Key(const char* name) const { return m_Input->GetKey(KeyNameToCode(name)); }
    float Axis(int joystick, int axis) const { return m_Input->GetJoystickAxisValue(joystick, axis); }
};

bool Same(SensorVector a, SensorVector b)
{
    // Exact comparison is enough because the expected values differ from the inputs only by
    // swapped places and signs.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

TEST(SensorRemap, VectorsHeadingsAndAttitudeByOrientation)
{
    const SensorVector sample{0.1f, 0.2f, -1.0f};
    // Orientation 3 maps (x, y) to (-y, x), so (0.1, 0.2) becomes (-0.2, 0.1); orientation 4 is
    // the opposite turn. z stays as it is, and numbers outside 1 to 4 change nothing.
    const std::pair<int32_t, SensorVector> vectors[] = {
        {1, {0.1f, 0.2f, -1}},  {2, {-0.1f, -0.2f, -1}}, {3, {-0.2f, 0.1f, -1}},
        {4, {0.2f, -0.1f, -1}}, {0, {0.1f, 0.2f, -1}},   {7, {0.1f, 0.2f, -1}},
    };
    for (const auto& [orientation, expected] : vectors)
        EXPECT_TRUE(Same(RemapToContentOrientation(sample, orientation), expected)) << orientation;

    // The heading grows by 0, 180, 90 or 270 degrees for orientations 1 to 4: 10 + 270 = 280 for
    // the last. An unknown orientation adds nothing.
    const std::pair<int32_t, float> headings[] = {{1, 10}, {2, 190}, {3, 100}, {4, 280}, {5, 10}};
    for (const auto& [orientation, expected] : headings)
        EXPECT_FLOAT_EQ(CorrectHeading(10, orientation), expected) << orientation;
    EXPECT_FLOAT_EQ(CorrectHeading(359.5f, 1), 359.5f);

    // Correcting the identity exposes the correcting quaternion itself: (0, 0, 1, 0) for
    // orientation 2, and z and w of plus and minus the square root of one half for 3.
    const SensorQuaternion identity{0, 0, 0, 1};
    const SensorQuaternion upsideDown = CorrectAttitude(identity, 2);
    EXPECT_EQ(upsideDown.z, 1.0f);
    EXPECT_EQ(upsideDown.w, 0.0f);
    const SensorQuaternion landscape = CorrectAttitude(identity, 3);
    EXPECT_FLOAT_EQ(landscape.z, 0.70710677f);
    EXPECT_FLOAT_EQ(landscape.w, -0.70710677f);
    const SensorQuaternion q{0.1f, 0.2f, 0.3f, 0.9f};
    const SensorQuaternion portrait = CorrectAttitude(q, 1);
    EXPECT_EQ(portrait.x, q.x);
    EXPECT_EQ(portrait.w, q.w);
    // q (x) (0, 0, 1, 0) = (y, -x, w, -z).
    const SensorQuaternion turned = CorrectAttitude(q, 2);
    EXPECT_FLOAT_EQ(turned.x, 0.2f);
    EXPECT_FLOAT_EQ(turned.y, -0.1f);
    EXPECT_FLOAT_EQ(turned.z, 0.9f);
    EXPECT_FLOAT_EQ(turned.w, -0.3f);
}

TEST_F(OrvelSensorsTest, APadPressingAAndPushingTheLeftStickDown)
{
    appkit::GameController pad;
    pad.extendedGamepad.emplace();
    pad.extendedGamepad->buttonA = {true, 1.0f};
    // The stick reports up as positive while joystick axis 1 counts down as positive, so -1 here
    // must arrive above zero. The x value keeps its sign.
    pad.extendedGamepad->leftThumbstick = {0.25f, -1.0f};
    s_Pads = {&pad};
    Frame();
    EXPECT_TRUE(Key("joystick 1 button 14"));
    EXPECT_TRUE(Key("joystick button 14"));
    EXPECT_FALSE(Key("joystick 1 button 13"));
    // The button's analogue value also appears on the axis with the button's number.
    EXPECT_EQ(Axis(1, 14), 1.0f);
    EXPECT_GT(Axis(1, 1), 0.0f);
    EXPECT_EQ(Axis(1, 0), 0.25f);
    EXPECT_TRUE(static_cast<bool>(pad.pausedHandler)) << "the pause handler is installed";

    pad.extendedGamepad->buttonA = {};
    Frame();
    EXPECT_FALSE(Key("joystick 1 button 14"));
    EXPECT_FALSE(Key("joystick button 14"));
    EXPECT_EQ(Axis(1, 14), 0.0f);
}

TEST_F(OrvelSensorsTest, PausePressesToggleButtonZeroForOneFrame)
{
    appkit::GameController pad; // no profile: only its pause button reports
    s_Pads = {&pad};
    // This first frame installs pausedHandler on the pad, which the loop below then calls.
    Frame();
    // Each press flips the state, so an odd count shows as pressed and an even one as released.
    // The zero after the first case proves that the press does not last into the next frame.
    const std::pair<int, bool> presses[] = {{1, true}, {0, false}, {2, false}, {3, true}};
    for (const auto& [count, pressed] : presses)
    {
        for (int i = 0; i < count; ++i)
            pad.pausedHandler(pad);
        Frame();
        EXPECT_EQ(Key("joystick 1 button 0"), pressed) << count;
        EXPECT_EQ(Key("joystick button 0"), pressed) << count;
    }
}

TEST_F(OrvelSensorsTest, TheAggregatedButtonHoldsWhileAnyPadHoldsIt)
{
    appkit::GameController first, second;
    for (appkit::GameController* pad : {&first, &second})
    {
        pad->gamepad.emplace();
        pad->gamepad->buttonA = {true, 1.0f};
    }
    second.gamepad->dpadAxes = {0, 1};
    s_Pads = {&first, &second};
    Frame();
    EXPECT_TRUE(Key("joystick 1 button 14"));
    EXPECT_TRUE(Key("joystick 2 button 14"));
    EXPECT_TRUE(Key("joystick button 14"));
    EXPECT_EQ(Axis(2, 1), -1.0f); // the standard profile's d-pad, up-positive turned
    // Only the first pad lets go: its own button must fall while the shared one stays down for the
    // second pad.
    first.gamepad->buttonA = {};
    Frame();
    EXPECT_FALSE(Key("joystick 1 button 14"));
    EXPECT_TRUE(Key("joystick button 14"));
    second.gamepad->buttonA = {};
    Frame();
    EXPECT_FALSE(Key("joystick button 14"));
}

namespace
{
// A virtual SDL controller with every standard button and axis.
class VirtualPad
{
public:
    // A constructor cannot use ASSERT, so a failed attach or open leaves m_Joystick null for the
    // test to detect through IsAttached. SDL must already be running, which
    // SDLControllersTest::SetUp sees to.
    VirtualPad()
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // With the full counts, the SDL controller enum values serve directly as button and axis
        // indices.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        m_Device = SDL_JoystickAttachVirtualEx(&desc);
        m_Joystick = m_Device >= 0 ? SDL_JoystickOpen(m_Device) : nullptr;
    }
    // Closes the handle before detaching the device behind it. The pad is a local of the test
    // body, so this runs before TearDown stops SDL.
    ~VirtualPad()
    {
        if (m_Joystick != nullptr)
            SDL_JoystickClose(m_Joystick);
        if (m_Device >= 0)
            SDL_JoystickDetachVirtual(m_Device);
    }
    bool IsAttached() const { return m_Joystick != nullptr; }
    // SDL applies the new value at its next joystick update, so a change shows only after a Frame
    // or a PollSDLGameControllers.
    void Button(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(m_Joystick, button, down ? 1 : 0);
    }
    void Axis(SDL_GameControllerAxis axis, int16_t value)
    {
        SDL_JoystickSetVirtualAxis(m_Joystick, axis, value);
    }

private:
    int m_Device = -1;
    SDL_Joystick* m_Joystick = nullptr;
};

class SDLControllersTest : public OrvelSensorsTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it installs the s_Pads source. That list stays empty in this
        // fixture, so the input seen by the test comes through SDL.
        OrvelSensorsTest::SetUp();
        std::string error;
        ASSERT_TRUE(StartSDLGameControllers(error)) << error;
    }
    void TearDown() override
    {
        StopSDLGameControllers();
        OrvelSensorsTest::TearDown();
    }
};
} // namespace

TEST_F(SDLControllersTest, AVirtualPadReachesTheInputManager)
{
    VirtualPad pad;
    ASSERT_TRUE(pad.IsAttached()) << SDL_GetError();
    Frame(); // connects it: SDL takes the values a controller opens with as its rest
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767); // down
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    Frame();
    EXPECT_TRUE(Key("joystick 1 button 14"));
    EXPECT_TRUE(Key("joystick button 14"));
    EXPECT_EQ(Axis(1, 14), 1.0f);
    EXPECT_GT(Axis(1, 1), 0.0f);
    EXPECT_TRUE(Key("joystick 1 button 11")); // the trigger, past half way
    EXPECT_FALSE(Key("joystick 1 button 10"));

    // Two pause presses arriving before the next frame cancel out; one shows for one frame.
    for (int press = 0; press < 2; ++press)
    {
        // Polling after each change is what makes these two presses: without it, SDL would see
        // just the last value set, and the button would seem untouched.
        pad.Button(SDL_CONTROLLER_BUTTON_START, true);
        PollSDLGameControllers();
        pad.Button(SDL_CONTROLLER_BUTTON_START, false);
        PollSDLGameControllers();
    }
    Frame();
    EXPECT_FALSE(Key("joystick 1 button 0"));
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    Frame();
    EXPECT_TRUE(Key("joystick 1 button 0"));
    Frame();
    EXPECT_FALSE(Key("joystick 1 button 0")) << "held, it is one press";
}

namespace
{
class MotionSensorsThreaded : public OrvelSensorsTest
{
protected:
    void SetUp() override
    {
        OrvelSensorsTest::SetUp();
        m_Settings = static_cast<PlayerSettings*>(Produce(PlayerSettings::kClassID));
        // StartMotionSensors takes the accelerometer frequency from these settings, so they must
        // be in their slot before a test starts the sensors.
        GetManagerTable().SetManager(kPlayerSettingsSlot, m_Settings);
        ClearAccelerationEvents();
    }
    void TearDown() override
    {
        // The sensors stop first, so that they are no longer running when the settings leave their
        // slot and the events are cleared. Availability is reset because the motion manager is
        // shared by the whole process.
        StopMotionSensors();
        appkit::MotionManager::Shared().SetAccelerometerAvailable(false);
        GetManagerTable().SetManager(kPlayerSettingsSlot, nullptr);
        ClearAccelerationEvents();
        OrvelSensorsTest::TearDown();
    }
    PlayerSettings* m_Settings = nullptr;
};
} // namespace

TEST_F(MotionSensorsThreaded, SamplesArriveFromTheSensorThreadOnlyWhenStarted)
{
    appkit::MotionManager& motion = appkit::MotionManager::Shared();
    // Without an accelerometer nothing starts.
    StartMotionSensors();
    EXPECT_FALSE(motion.IsAccelerometerActive());
    StopMotionSensors();

    motion.SetAccelerometerAvailable(true);
    m_Settings->accelerometerFrequency = 0;
    StartMotionSensors();
    EXPECT_FALSE(motion.IsAccelerometerActive()) << "a frequency below 1 leaves it off";
    StopMotionSensors();

    m_Settings->accelerometerFrequency = 60;
    StartMotionSensors();
    ASSERT_TRUE(motion.IsAccelerometerActive());
    EXPECT_FLOAT_EQ(motion.GetAccelerometerUpdateInterval(), 1.0f / 60);
    m_Settings->accelerometerFrequency = 10;
    StartMotionSensors(); // a second start leaves the running accelerometer alone
    EXPECT_FLOAT_EQ(motion.GetAccelerometerUpdateInterval(), 1.0f / 60);

    // Sample times advance by a sixtieth of a second, and the main thread reads at i = 0, 10, 20,
    // 30 and 40, so reading and delivery overlap.
    for (int i = 0; i < 50; ++i)
    {
        motion.DeliverSample({0.1, 0.2, -1.0, 1.0 + i / 60.0});
        if (i % 10 == 0)
            GetAcceleration(); // the main thread reads while samples arrive
    }
    // Samples are handled on another thread; without this wait the count below could still be
    // short of 50.
    motion.WaitForSamples();
    EXPECT_EQ(GetAccelerationEventCount(), 50u);
    const Acceleration a = GetAcceleration();
    EXPECT_FLOAT_EQ(a.x, 0.1f); // portrait: no controller, no turn
    EXPECT_FLOAT_EQ(a.z, -1.0f);
}

// The recording lambdas capture nothing, so they leave their arguments in these two variables.
SensorQuaternion s_Attitude;
SensorVector s_RotationRate;

TEST_F(MotionSensorsThreaded, WithoutMotionDataTheGyroscopeReadsZeroAndTheAttitudeIsTheIdentity)
{
    // Starts from the regular table and replaces two entries, leaving the rest working as usual.
    ShellEngine recording = EngineEntryPointsTable();
    recording.setGyroAttitude = [](float x, float y, float z, float w) { s_Attitude = {x, y, z, w}; };
    recording.setGyroRotationRate = [](float x, float y, float z) { s_RotationRate = {x, y, z}; };
    SetShellEngine(recording);
    // Nonzero filler, so that the zeros checked below can only come from a call to the recorder.
    s_RotationRate = {9, 9, 9};
    ReadMotionSensors(); // no motion manager yet
    EXPECT_TRUE(Same(s_RotationRate, {0, 0, 0}));
    EXPECT_EQ(s_Attitude.w, 1.0f);
    EXPECT_EQ(s_Attitude.z, 0.0f);
    StartMotionSensors();
    ReadMotionSensors(); // portrait content: the identity stays
    EXPECT_EQ(s_Attitude.w, 1.0f);
    SetShellEngine(EngineEntryPointsTable());
}

TEST_F(OrvelSensorsTest, LocationUpdatesReachTheEngineAndSetTheStatuses)
{
    static float s_Heading[5];
    static float s_Latitude;
    ShellEngine recording = EngineEntryPointsTable();
    recording.setLastHeading = [](float magnetic, float trueHeading, float x, float y, float z, double)
    {
        const float values[] = {magnetic, trueHeading, x, y, z};
        std::copy(std::begin(values), std::end(values), s_Heading);
    };
    recording.setLastLocation = [](double, float latitude, float, float, float, float)
    { s_Latitude = latitude; };
    SetShellEngine(recording);
    LocationDidUpdate({1.0e9, 48.85, 2.35, 35, 10, 5});
    EXPECT_EQ(GetLocationStatus(), 2);
    EXPECT_FLOAT_EQ(s_Latitude, 48.85f);
    // The true heading of 370 is brought into range as 370 - 360 = 10, which is why both recorded
    // headings read 10.
    LocationDidUpdateHeading({10, 370, 1, 2, 3, 1.0e9}); // portrait content: unchanged but for the range
    EXPECT_EQ(GetHeadingStatus(), 2);
    EXPECT_FLOAT_EQ(s_Heading[0], 10);
    EXPECT_FLOAT_EQ(s_Heading[1], 10);
    EXPECT_FLOAT_EQ(s_Heading[2], 1);
    EXPECT_FALSE(LocationShouldDisplayHeadingCalibration());
    // One failure call moves both statuses from 2 to 3, the heading's as well as the location's.
    LocationDidFail();
    EXPECT_EQ(GetLocationStatus(), 3);
    EXPECT_EQ(GetHeadingStatus(), 3);
    SetShellEngine(EngineEntryPointsTable());
}

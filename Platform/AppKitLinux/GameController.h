#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace appkit
{
// A connected game controller as the game-controller service shows it: its
// profile's current values (sticks up-positive, -1..1; triggers 0..1) and the
// handler its pause button calls. The service keeps the list current; the
// engine reads it once per frame. Main thread only.
struct ControllerButton
{
    bool pressed = false;
    float value = 0;
};

struct StickAxes
{
    float x = 0;
    float y = 0;
};

// The extended profile; the standard one has the d-pad as its axes and no
// sticks or triggers.
struct GamepadProfile
{
    StickAxes leftThumbstick;
    StickAxes rightThumbstick;
    StickAxes dpadAxes;
    ControllerButton dpadUp, dpadRight, dpadDown, dpadLeft;
    ControllerButton buttonA, buttonB, buttonX, buttonY;
    ControllerButton leftShoulder, rightShoulder, leftTrigger, rightTrigger;
};

struct GameController
{
    std::optional<GamepadProfile> extendedGamepad;
    std::optional<GamepadProfile> gamepad;
    std::function<void(GameController&)> pausedHandler;
};

// Where the controller list comes from; without a source there are none.
// The poll, when given, brings the list and its values up to date; the
// engine runs it once per frame before it reads the controllers.
using GameControllerSource = std::vector<GameController*> (*)();
using GameControllerPoll = void (*)();
void SetGameControllerSource(GameControllerSource source, GameControllerPoll poll = nullptr);
std::vector<GameController*> GetGameControllers();
void PollGameControllers();
} // namespace appkit

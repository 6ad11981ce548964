/*
 * Feeds SDL's game controllers to appkit as a controller source. Start creates the shared list and
 * installs two callbacks, one that lists the records and one that polls. Each poll refreshes SDL's
 * state, brings the list in line with the attached devices and then rewrites every record. Stop
 * undoes this in reverse, and polling or stopping before a start does nothing.
 */
#include "Platform/SDLGameControllers/SDLGameControllers.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
struct Connected
{
    SDL_GameController* handle = nullptr;
    SDL_JoystickID id = -1;
    // Start's state at the previous poll, kept so that a held button counts as one press.
    bool startWasDown = false;
    appkit::GameController record;
};

// Null means not started. The elements are held by pointer because ConnectedControllers hands out
// addresses of their records: these must stay put when the vector grows or closes a gap, and they
// end when the controller is dropped or the service stops.
std::vector<std::unique_ptr<Connected>>* s_Connected = nullptr;

float Axis(SDL_GameController* c, SDL_GameControllerAxis axis)
{
    // SDL's axis runs from -32768 to 32767. Dividing by 32767 makes the top exactly 1 but the
    // bottom about -1.00003, so the low end is clamped.
    return std::max(-1.0f, float(SDL_GameControllerGetAxis(c, axis)) / 32767.0f);
}

appkit::ControllerButton Button(SDL_GameController* c, SDL_GameControllerButton button)
{
    const bool down = SDL_GameControllerGetButton(c, button) != 0;
    return {down, down ? 1.0f : 0.0f};
}

// Triggers are pressed above half way, our choice: SDL gives only the axis.
appkit::ControllerButton Trigger(SDL_GameController* c, SDL_GameControllerAxis axis)
{
    // A trigger reading of 16384 gives about 0.50002 and counts as pressed, 16383 gives about
    // 0.49998 and does not.
    const float value = std::max(0.0f, Axis(c, axis));
    return {value > 0.5f, value};
}

void Read(Connected& c)
{
    SDL_GameController* h = c.handle;
    // Builds a fresh profile on each read, so no value from the last poll survives.
    appkit::GamepadProfile& p = c.record.extendedGamepad.emplace();
    // SDL's vertical axes grow downwards, so they are negated to make up positive.
    p.leftThumbstick = {Axis(h, SDL_CONTROLLER_AXIS_LEFTX), -Axis(h, SDL_CONTROLLER_AXIS_LEFTY)};
    p.rightThumbstick = {Axis(h, SDL_CONTROLLER_AXIS_RIGHTX), -Axis(h, SDL_CONTROLLER_AXIS_RIGHTY)};
    p.dpadUp = Button(h, SDL_CONTROLLER_BUTTON_DPAD_UP);
    p.dpadRight = Button(h, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    p.dpadDown = Button(h, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    p.dpadLeft = Button(h, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    // Opposite directions cancel: right alone gives 1, left alone -1, both together 0.
    p.dpadAxes = {p.dpadRight.value - p.dpadLeft.value, p.dpadUp.value - p.dpadDown.value};
    p.buttonA = Button(h, SDL_CONTROLLER_BUTTON_A);
    p.buttonB = Button(h, SDL_CONTROLLER_BUTTON_B);
    p.buttonX = Button(h, SDL_CONTROLLER_BUTTON_X);
    p.buttonY = Button(h, SDL_CONTROLLER_BUTTON_Y);
    p.leftShoulder = Button(h, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    p.rightShoulder = Button(h, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    p.leftTrigger = Trigger(h, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    p.rightTrigger = Trigger(h, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    const bool startDown = SDL_GameControllerGetButton(h, SDL_CONTROLLER_BUTTON_START) != 0;
    // Runs after the profile is filled, so the handler sees this poll's sticks and buttons.
    if (startDown && !c.startWasDown && c.record.pausedHandler)
        c.record.pausedHandler(c.record);
    c.startWasDown = startDown;
}

// Drops controllers that went away, opens those that arrived, in device order.
void UpdateConnected()
{
    auto& list = *s_Connected;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::unique_ptr<Connected>& c)
                              {
                                  if (SDL_GameControllerGetAttached(c->handle))
                                      return false;
                                  SDL_GameControllerClose(c->handle);
                                  return true;
                              }),
               list.end());
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
    {
        if (!SDL_IsGameController(i))
            continue;
        // The index i only numbers the devices present now and can shift when one is unplugged.
        // The instance ID belongs to the connection, so it tells whether a controller is already
        // open.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (std::any_of(list.begin(), list.end(), [id](const auto& c) { return c->id == id; }))
            continue;
        if (SDL_GameController* handle = SDL_GameControllerOpen(i))
        {
            auto c = std::make_unique<Connected>();
            c->handle = handle;
            c->id = id;
            list.push_back(std::move(c));
        }
    }
}

std::vector<appkit::GameController*> ConnectedControllers()
{
    std::vector<appkit::GameController*> out;
    if (s_Connected != nullptr)
        for (const auto& c : *s_Connected)
            out.push_back(&c->record);
    return out;
}
} // namespace

bool StartSDLGameControllers(std::string& error)
{
    // A repeated start does not initialise the subsystem again, so one stop is enough.
    if (s_Connected != nullptr)
        return true;
    // By default SDL drops controller input while the program has no focused window; the hint
    // allows it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    {
        error = std::string("SDL game controllers cannot start: ") + SDL_GetError();
        return false;
    }
    s_Connected = new std::vector<std::unique_ptr<Connected>>();
    appkit::SetGameControllerSource(&ConnectedControllers, &PollSDLGameControllers);
    return true;
}

void StopSDLGameControllers()
{
    if (s_Connected == nullptr)
        return;
    // The source goes first so that nothing asks for records being deleted, and the handles are
    // closed while the subsystem still runs.
    appkit::SetGameControllerSource(nullptr);
    for (const auto& c : *s_Connected)
        SDL_GameControllerClose(c->handle);
    delete s_Connected;
    s_Connected = nullptr;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void PollSDLGameControllers()
{
    if (s_Connected == nullptr)
        return;
    SDL_GameControllerUpdate();
    // Comes before the reads, so a controller opened in this poll already has its state when the
    // poll ends.
    UpdateConnected();
    for (const auto& c : *s_Connected)
        Read(*c);
}

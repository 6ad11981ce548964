#pragma once

#include "Platform/AppKitLinux/PropertyList.h"
#include "Platform/AppKitLinux/Touch.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace appkit
{
class Window;

// Input played back by the headless back end, one event a line:
//
//   # a comment; blank lines are ignored
//   <frame> touch <finger> down|move|up|cancel <x> <y>
//   <frame> key down|up <key name>
//   <frame> rotate <orientation 1-4>
//   <frame> text <UTF-8 text to the end of the line or a "#">
//
// and the notification service's deliveries, where frame 0 means the
// application is launched by that notification (its launch options):
//
//   <frame> remote <JSON object: the payload>
//   <frame> local <JSON object: the notification's properties>
//   <frame> token <device token in hex digits>
//   <frame> regerror [<description>]
//
// and the accelerometer's samples, in g (only a script with such lines has
// an accelerometer):
//
//   <frame> accel <x> <y> <z>
//
// and game controllers (pads 1-4; only a script with such lines has them):
//
//   <frame> pad <n> connect|disconnect
//   <frame> pad <n> down|up a|b|x|y|up|down|left|right|lshoulder|rshoulder|ltrigger|rtrigger|start
//   <frame> pad <n> stick left|right <x> <y>     (-1..1, up-positive)
//
// and the offer service's commands (OfferService.h), where NAME, PRODUCT, ITEM and CURRENCY are words:
//
//   <frame> offer connect|refuse|content NAME|withdraw NAME|dismiss NAME|video start|video complete
//   <frame> offer video fail TEXT|purchase NAME PRODUCT|reward NAME ITEM QUANTITY|earned CURRENCY AMOUNT
//
// (the text after "#" is a comment even inside JSON).
// Frame 1 is the display link's first tick; an event arrives just before the
// tick of its frame, in the order of the file. Fingers are numbers 0..127, x
// and y are points of the screen from its top left. A finger must be down
// before it moves or lifts, and up before it lands again.
struct ScriptedInput
{
    enum class Kind : uint8_t
    {
        kTouch,
        kKey,
        // The device turns to `orientation`.
        kRotate,
        // `text` is typed into the editor with the focus.
        kText,
        kRemoteNotification,
        kLocalNotification,
        kDeviceToken,
        kRegistrationError,
        kAcceleration,
        kPad,
        kOffer,
    };
    uint64_t frame = 0;
    Kind kind = Kind::kTouch;
    int32_t finger = 0;
    TouchPhase phase = TouchPhase::kBegan;
    Point location;
    bool keyDown = false;
    std::string keyName;
    int32_t orientation = 0;
    std::string text;
    // Notifications: the payload or properties; the token's bytes; the
    // error's description, none when the line gives none.
    PropertyList notification;
    std::vector<uint8_t> deviceToken;
    std::optional<std::string> errorDescription;
    // An accelerometer sample.
    float acceleration[3] = {};
    // A pad line: the pad, what it does ("connect", "disconnect", "down",
    // "up", "stick"), the button or stick, and the stick's position.
    int32_t pad = 0;
    std::string padAction;
    std::string padControl;
    float stick[2] = {};
    // An offer line's words after "offer".
    std::vector<std::string> offerWords;
    size_t line = 0; // of the script, from 1
};

struct InputScript
{
    // Sorted by frame; events of one frame keep the file's order.
    std::vector<ScriptedInput> events;
};

// What a script may name beyond its syntax. Without a key-name check any
// word is taken as a key name.
struct InputScriptRules
{
    bool (*isKeyName)(std::string_view name) = nullptr;
};

// False with a reason that starts with the line ("3: ...") for a malformed
// script: bad syntax, coordinates that are not finite numbers, unknown key
// names, fingers out of order, text that is not UTF-8. A refused script leaves out alone.
bool ParseInputScript(std::string_view text, InputScript& out, std::string& error,
                      const InputScriptRules& rules = {});
// The same for a file, the reason "PATH:LINE: ..."; only a regular file of at
// most 16 MiB is read ("cannot read \"PATH\": why" otherwise).
bool LoadInputScript(const std::string& path, InputScript& out, std::string& error,
                     const InputScriptRules& rules = {});
// Hands the window the script's events from index next on whose frame is at
// most `frame`, stamped `now`; answers the index of the first event left.
// Events for the platform's services (notifications, sensors, pads) go to
// `services` in their place in the order, or are dropped when it is null.
using ScriptedServiceDelivery = void (*)(const ScriptedInput& event, double now);
size_t DeliverScriptedInput(const InputScript& script, size_t next, uint64_t frame, double now,
                            Window& window, ScriptedServiceDelivery services = nullptr);
} // namespace appkit

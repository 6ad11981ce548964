#pragma once

#include "Platform/AppKitLinux/Touch.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace appkit
{
// Input played back by the headless back end, one event a line:
//
//   # a comment; blank lines are ignored
//   <frame> touch <finger> down|move|up|cancel <x> <y>
//   <frame> key down|up <key name>
//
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
    };
    uint64_t frame = 0;
    Kind kind = Kind::kTouch;
    int32_t finger = 0;
    TouchPhase phase = TouchPhase::kBegan;
    Point location;
    bool keyDown = false;
    std::string keyName;
};

struct InputScript
{
    // Sorted by frame; events of one frame keep the file's order.
    std::vector<ScriptedInput> events;
};

// False with a reason naming the line ("line 3: ...") for a malformed script.
bool ParseInputScript(std::string_view text, InputScript& out, std::string& error);
bool LoadInputScript(const std::string& path, InputScript& out, std::string& error);
} // namespace appkit

#pragma once

#include <cstdint>
#include <string_view>

// Key codes name keys, mouse buttons and joystick buttons with one integer from
// 0 to 569; every code has a fixed lower-case name (92 of them empty). Names are
// what the settings files store for an axis's buttons.
constexpr int32_t kKeyCodeCount = 570;
constexpr int32_t kFirstMouseButtonKeyCode = 323; // "mouse 0" .. "mouse 6"
constexpr int32_t kMouseButtonCount = 7;
constexpr int32_t kFirstJoystickButtonKeyCode = 330; // "joystick button 0" (any joystick)
constexpr int32_t kJoystickButtonsPerJoystick = 20;

constexpr bool IsValidKeyCode(int32_t code)
{
    return code >= 0 && code < kKeyCodeCount;
}

// The fixed name of a code; "" for a code without a name or outside 0..569.
const char* KeyCodeToName(int32_t code);
// The code of a name (exact, lower case); 0 for an empty or unknown name.
int32_t KeyNameToCode(std::string_view name);

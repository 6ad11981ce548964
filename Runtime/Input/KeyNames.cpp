/*
 * Translates between key codes and their fixed names in both directions. A table indexed by code
 * is filled once from literal lists and numbered patterns and answers code to name directly. A
 * second table, built from the first, holds the named codes in name order, so that name to code is
 * a binary search. Both are built on first use and stay unchanged for the rest of the program, so
 * the returned name pointers remain valid.
 */
#include "Runtime/Input/KeyNames.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace
{
constexpr size_t kMaxNameLength = 23; // "joystick 11 button 19" is the longest

struct KeyNameTable
{
    // Zero-filled, so a code that is given no name reads as "", and a single character written at
    // index 0 is already terminated.
    char names[kKeyCodeCount][kMaxNameLength + 1] = {};
};

constexpr const char* kSpecialNames[] = {
    "[.]",    "[/]",  "[*]", "[-]",     "[+]",       "enter", "equals", "up",  "down", "right", "left",
    "insert", "home", "end", "page up", "page down", "f1",    "f2",     "f3",  "f4",   "f5",    "f6",
    "f7",     "f8",   "f9",  "f10",     "f11",       "f12",   "f13",    "f14", "f15"};
constexpr const char* kModifierNames[] = {
    "numlock",     "caps lock", "scroll lock", "right shift", "left shift",   "right ctrl",
    "left ctrl",   "right alt", "left alt",    "right cmd",   "left cmd",     "left super",
    "right super", "alt gr",    "compose",     "help",        "print screen", "sys req",
    "break",       "menu",      "power",       "euro",        "undo"};
// The two lists fill codes 266 to 296 and 300 to 322 by position, so the order of their entries is
// part of the mapping. An extra modifier name would run into the mouse buttons at 323; these
// checks stop the build instead.
static_assert(std::size(kSpecialNames) == 297 - 266);
static_assert(std::size(kModifierNames) == 323 - 300);

void SetName(KeyNameTable& table, int32_t code, const char* name)
{
    std::snprintf(table.names[code], sizeof(table.names[code]), "%s", name);
}

KeyNameTable BuildNames()
{
    KeyNameTable table;
    const std::pair<int32_t, const char*> control[] = {{8, "backspace"}, {9, "tab"},     {12, "clear"},
                                                       {13, "return"},   {19, "pause"},  {27, "escape"},
                                                       {32, "space"},    {127, "delete"}};
    for (const auto& [code, name] : control)
        SetName(table, code, name);
    // Printable characters name themselves; '%' (37) and the upper-case letters have no name.
    for (int32_t code = 33; code <= 96; ++code)
    {
        if (code != 37 && (code < 65 || code > 90))
            table.names[code][0] = char(code);
    }
    for (int32_t code = 97; code <= 122; ++code)
        table.names[code][0] = char(code);
    // Code 160 is "world 0" and code 255 is "world 95".
    for (int32_t i = 0; i < 96; ++i)
        std::snprintf(table.names[160 + i], kMaxNameLength + 1, "world %d", i);
    for (int32_t i = 0; i < 10; ++i)
        std::snprintf(table.names[256 + i], kMaxNameLength + 1, "[%d]", i);
    for (size_t i = 0; i < std::size(kSpecialNames); ++i)
        SetName(table, int32_t(266 + i), kSpecialNames[i]);
    for (size_t i = 0; i < std::size(kModifierNames); ++i)
        SetName(table, int32_t(300 + i), kModifierNames[i]);
    for (int32_t i = 0; i < kMouseButtonCount; ++i)
        std::snprintf(table.names[kFirstMouseButtonKeyCode + i], kMaxNameLength + 1, "mouse %d", i);
    for (int32_t button = 0; button < kJoystickButtonsPerJoystick; ++button)
        std::snprintf(table.names[kFirstJoystickButtonKeyCode + button], kMaxNameLength + 1,
                      "joystick button %d", button);
    // Joystick 0 in this formula would be the any-joystick block at 330, so numbering starts at 1.
    // Joystick 3 button 5 is 330 + 20 * 3 + 5 = 395; joystick 11 button 19 is 569, the last valid
    // code.
    for (int32_t joystick = 1; joystick <= 11; ++joystick)
    {
        for (int32_t button = 0; button < kJoystickButtonsPerJoystick; ++button)
        {
            const int32_t code =
                kFirstJoystickButtonKeyCode + kJoystickButtonsPerJoystick * joystick + button;
            std::snprintf(table.names[code], kMaxNameLength + 1, "joystick %d button %d", joystick, button);
        }
    }
    return table;
}

const KeyNameTable& Names()
{
    static const KeyNameTable table = BuildNames();
    return table;
}

// The named codes sorted by name, for the reverse look-up. Names are unique,
// so no code hides another.
struct KeyNameIndex
{
    // Only the first count entries are meaningful; the rest stay 0 and must be kept out of sorting
    // and searching.
    std::array<int16_t, kKeyCodeCount> codes{};
    int32_t count = 0;
};

KeyNameIndex BuildIndex()
{
    const KeyNameTable& table = Names();
    KeyNameIndex index;
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
    {
        // Nameless codes are left out, since they would all share the key "".
        if (table.names[code][0] != '\0')
            index.codes[index.count++] = int16_t(code);
    }
    // The search in KeyNameToCode relies on this order; strcmp and string_view both compare
    // characters as unsigned bytes, so the two agree.
    std::sort(index.codes.begin(), index.codes.begin() + index.count,
              [&](int16_t a, int16_t b) { return std::strcmp(table.names[a], table.names[b]) < 0; });
    return index;
}

const KeyNameIndex& Index()
{
    static const KeyNameIndex index = BuildIndex();
    return index;
}
} // namespace

const char* KeyCodeToName(int32_t code)
{
    return IsValidKeyCode(code) ? Names().names[code] : "";
}

int32_t KeyNameToCode(std::string_view name)
{
    if (name.empty())
        return 0;
    const KeyNameTable& table = Names();
    const KeyNameIndex& index = Index();
    const int16_t* end = index.codes.data() + index.count;
    const int16_t* found = std::lower_bound(index.codes.data(), end, name,
                                            [&](int16_t code, std::string_view key)
                                            { return std::string_view(table.names[code]) < key; });
    // lower_bound gives the first name not less than the key, which may be a different one: "mouse
    // 9" lands on "n" and yields 0. Code 0 has no name, so 0 cannot be mistaken for a match.
    if (found == end || std::string_view(table.names[*found]) != name)
        return 0;
    return *found;
}

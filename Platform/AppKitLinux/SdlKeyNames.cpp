/*
 * Looks up the engine's name for an SDL key in two steps: a linear search of the named keys, then
 * a table of one-character strings indexed by the key code itself. The named keys come first, so
 * Space, Return and Delete get words although their codes also lie below 128. A code found in
 * neither place yields null, which the caller has to handle. Both tables have static storage, so a
 * returned pointer stays valid and must not be freed.
 */
#include "Platform/AppKitLinux/SdlKeyNames.h"

#include <SDL2/SDL_keycode.h>

#include <array>
#include <utility>

namespace appkit
{
namespace
{
// Keys whose SDL code is not their own character.
constexpr std::pair<SDL_Keycode, const char*> kNamedKeys[] = {
    {SDLK_RETURN, "return"},
    {SDLK_ESCAPE, "escape"},
    {SDLK_BACKSPACE, "backspace"},
    {SDLK_TAB, "tab"},
    {SDLK_SPACE, "space"},
    {SDLK_DELETE, "delete"},
    {SDLK_PAUSE, "pause"},
    {SDLK_CLEAR, "clear"},
    {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},
    {SDLK_RIGHT, "right"},
    {SDLK_LEFT, "left"},
    {SDLK_INSERT, "insert"},
    {SDLK_HOME, "home"},
    {SDLK_END, "end"},
    {SDLK_PAGEUP, "page up"},
    {SDLK_PAGEDOWN, "page down"},
    {SDLK_F1, "f1"},
    {SDLK_F2, "f2"},
    {SDLK_F3, "f3"},
    {SDLK_F4, "f4"},
    {SDLK_F5, "f5"},
    {SDLK_F6, "f6"},
    {SDLK_F7, "f7"},
    {SDLK_F8, "f8"},
    {SDLK_F9, "f9"},
    {SDLK_F10, "f10"},
    {SDLK_F11, "f11"},
    {SDLK_F12, "f12"},
    {SDLK_F13, "f13"},
    {SDLK_F14, "f14"},
    {SDLK_F15, "f15"},
    {SDLK_KP_0, "[0]"},
    {SDLK_KP_1, "[1]"},
    {SDLK_KP_2, "[2]"},
    {SDLK_KP_3, "[3]"},
    {SDLK_KP_4, "[4]"},
    {SDLK_KP_5, "[5]"},
    {SDLK_KP_6, "[6]"},
    {SDLK_KP_7, "[7]"},
    {SDLK_KP_8, "[8]"},
    {SDLK_KP_9, "[9]"},
    {SDLK_KP_PERIOD, "[.]"},
    {SDLK_KP_DIVIDE, "[/]"},
    {SDLK_KP_MULTIPLY, "[*]"},
    {SDLK_KP_MINUS, "[-]"},
    {SDLK_KP_PLUS, "[+]"},
    {SDLK_KP_ENTER, "enter"},
    {SDLK_KP_EQUALS, "equals"},
    {SDLK_NUMLOCKCLEAR, "numlock"},
    {SDLK_CAPSLOCK, "caps lock"},
    {SDLK_SCROLLLOCK, "scroll lock"},
    {SDLK_RSHIFT, "right shift"},
    {SDLK_LSHIFT, "left shift"},
    {SDLK_RCTRL, "right ctrl"},
    {SDLK_LCTRL, "left ctrl"},
    {SDLK_RALT, "right alt"},
    {SDLK_LALT, "left alt"},
    {SDLK_LGUI, "left super"},
    {SDLK_RGUI, "right super"},
    {SDLK_MODE, "alt gr"},
    {SDLK_HELP, "help"},
    {SDLK_PRINTSCREEN, "print screen"},
    {SDLK_SYSREQ, "sys req"},
    {SDLK_MENU, "menu"},
    {SDLK_POWER, "power"},
    {SDLK_UNDO, "undo"},
};

// The printable characters the engine names by themselves: '!' to '`'
// without '%' and the upper-case letters, and 'a' to 'z'.
const char* CharacterName(SDL_Keycode code)
{
    // Filled on the first call and kept from then on; C++ makes this initialisation happen once
    // even if several threads arrive together.
    static const std::array<char[2], 128> names = []
    {
        // Value-initialised to zeros, so a slot left unfilled reads as an empty string, and a
        // filled one has its terminator in the second byte.
        std::array<char[2], 128> table{};
        for (int c = 33; c <= 122; ++c)
        {
            // SDL gives letter keys their lower-case codes: the A key is 97 and yields "a", while
            // 65 stays empty and ends up as null.
            if (c != '%' && (c < 'A' || c > 'Z'))
                table[size_t(c)][0] = char(c);
        }
        return table;
    }();
    // The range test must precede the index: a negative code would turn into a huge size_t, and
    // SDL codes for keys without a character, such as the arrows, lie far above 127.
    if (code < 0 || code >= 128 || names[size_t(code)][0] == 0)
        return nullptr;
    return names[size_t(code)];
}
} // namespace

const char* SdlKeyName(int32_t sdlKeycode)
{
    for (const auto& [code, name] : kNamedKeys)
    {
        if (code == sdlKeycode)
            return name;
    }
    return CharacterName(sdlKeycode);
}
} // namespace appkit

#pragma once

#include <cstdint>

namespace appkit
{
// The input manager's name of an SDL key code (SDL_Keycode), or null for a
// key the engine has no name for.
const char* SdlKeyName(int32_t sdlKeycode);
} // namespace appkit

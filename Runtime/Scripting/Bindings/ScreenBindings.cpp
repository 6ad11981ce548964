/*
 * Gives scripts access to the native screen manager: the functions here are bound to members of
 * the managed Screen class by the registration function at the end. Nothing is stored here; a call
 * fetches the manager afresh and forwards to it, so a manager that appears later or goes away is
 * noticed on the next call. The four autorotate switches share one pair of templates and differ
 * just in the bit they are instantiated with.
 */
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// Without a screen manager (tools, early start-up) reads answer 0 and writes do nothing.
int32_t GetWidth()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int32_t GetHeight()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : 0;
}

float GetDPI()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}

int32_t GetOrientation()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetScreenOrientation() : 0;
}

void SetOrientation(int32_t orientation)
{
    // The integer from the script is handed on unchanged; there is no range check at this level.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestOrientation(orientation);
}

// The allowed-orientation bits: portrait 1, upside down 2, landscape left 4, landscape right 8.
template <int32_t kBit> bool GetAutorotate()
{
    // With a mask of 5 (1 + 4), GetAutorotate<1> and GetAutorotate<4> answer true, while <2> and
    // <8> answer false.
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && (screen->GetAllowedOrientationMask() & uint32_t(kBit)) != 0;
}

template <int32_t kBit> void SetAutorotate(bool allowed)
{
    // The bit value itself is passed on, not its position: landscape right is 8, not 3.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetAllowedOrientation(kBit, allowed);
}
void SetResolution(int32_t width, int32_t height, bool fullScreen, int32_t preferredRefreshRate)
{
    // The manager takes the full-screen choice as an integer, so the script's flag becomes 1 or 0.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetResolution(width, height, fullScreen ? 1 : 0, preferredRefreshRate);
}

bool IsFullScreen()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->IsFullScreen();
}
} // namespace

void RegisterScreenBindings()
{
    RegisterBinding("OrvelEngine.Screen::get_width", &GetWidth);
    RegisterBinding("OrvelEngine.Screen::SetResolution", &SetResolution);
    RegisterBinding("OrvelEngine.Screen::get_fullScreen", &IsFullScreen);
    RegisterBinding("OrvelEngine.Screen::get_height", &GetHeight);
    RegisterBinding("OrvelEngine.Screen::get_dpi", &GetDPI);
    RegisterBinding("OrvelEngine.Screen::get_orientation", &GetOrientation);
    RegisterBinding("OrvelEngine.Screen::set_orientation", &SetOrientation);
    // Getter and setter of one direction must carry the same bit, or a script would read back a
    // different switch from the one it set.
    RegisterBinding("OrvelEngine.Screen::get_autorotateToPortrait", &GetAutorotate<1>);
    RegisterBinding("OrvelEngine.Screen::set_autorotateToPortrait", &SetAutorotate<1>);
    RegisterBinding("OrvelEngine.Screen::get_autorotateToPortraitUpsideDown", &GetAutorotate<2>);
    RegisterBinding("OrvelEngine.Screen::set_autorotateToPortraitUpsideDown", &SetAutorotate<2>);
    RegisterBinding("OrvelEngine.Screen::get_autorotateToLandscapeLeft", &GetAutorotate<4>);
    RegisterBinding("OrvelEngine.Screen::set_autorotateToLandscapeLeft", &SetAutorotate<4>);
    RegisterBinding("OrvelEngine.Screen::get_autorotateToLandscapeRight", &GetAutorotate<8>);
    RegisterBinding("OrvelEngine.Screen::set_autorotateToLandscapeRight", &SetAutorotate<8>);
}

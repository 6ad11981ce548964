#include "Scripts/EngineAPI/Platform/Screen.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<int32_t()> s_GetWidth{"OrvelEngine.Screen::get_width()"};
InternalCall<int32_t()> s_GetHeight{"OrvelEngine.Screen::get_height()"};
InternalCall<float()> s_GetDPI{"OrvelEngine.Screen::get_dpi()"};
InternalCall<int32_t()> s_GetOrientation{"OrvelEngine.Screen::get_orientation()"};
InternalCall<void(int32_t)> s_SetOrientation{"OrvelEngine.Screen::set_orientation(System.Int32)"};
InternalCall<bool()> s_Get0{"OrvelEngine.Screen::get_autorotateToPortrait()"};
InternalCall<void(bool)> s_Set0{"OrvelEngine.Screen::set_autorotateToPortrait(System.Boolean)"};
InternalCall<bool()> s_Get1{"OrvelEngine.Screen::get_autorotateToPortraitUpsideDown()"};
InternalCall<void(bool)> s_Set1{"OrvelEngine.Screen::set_autorotateToPortraitUpsideDown(System.Boolean)"};
InternalCall<bool()> s_Get2{"OrvelEngine.Screen::get_autorotateToLandscapeLeft()"};
InternalCall<void(bool)> s_Set2{"OrvelEngine.Screen::set_autorotateToLandscapeLeft(System.Boolean)"};
InternalCall<bool()> s_Get3{"OrvelEngine.Screen::get_autorotateToLandscapeRight()"};
InternalCall<void(bool)> s_Set3{"OrvelEngine.Screen::set_autorotateToLandscapeRight(System.Boolean)"};
InternalCall<void(int32_t, int32_t, bool, int32_t)> s_SetResolution{
    "OrvelEngine.Screen::SetResolution(System.Int32,System.Int32,System.Boolean,System.Int32)"};
InternalCall<bool()> s_GetFullScreen{"OrvelEngine.Screen::get_fullScreen()"};
} // namespace

void Screen::Reflect(calvex::ClassBuilder<Screen>& r)
{
    r.Method("get_width", &Screen::get_width, Public | Static);
    r.Method("get_height", &Screen::get_height, Public | Static);
    r.Method("get_dpi", &Screen::get_dpi, Public | Static);
    r.Method("get_orientation", &Screen::get_orientation, Public | Static);
    r.Method("set_orientation", &Screen::set_orientation, Public | Static);
    r.Method("get_autorotateToPortrait", &Screen::get_autorotateToPortrait, Public | Static);
    r.Method("set_autorotateToPortrait", &Screen::set_autorotateToPortrait, Public | Static);
    r.Method("get_autorotateToPortraitUpsideDown", &Screen::get_autorotateToPortraitUpsideDown,
             Public | Static);
    r.Method("set_autorotateToPortraitUpsideDown", &Screen::set_autorotateToPortraitUpsideDown,
             Public | Static);
    r.Method("get_autorotateToLandscapeLeft", &Screen::get_autorotateToLandscapeLeft, Public | Static);
    r.Method("set_autorotateToLandscapeLeft", &Screen::set_autorotateToLandscapeLeft, Public | Static);
    r.Method("get_autorotateToLandscapeRight", &Screen::get_autorotateToLandscapeRight, Public | Static);
    r.Method("set_autorotateToLandscapeRight", &Screen::set_autorotateToLandscapeRight, Public | Static);
    using ThreeArguments = void (*)(int32_t, int32_t, bool);
    using FourArguments = void (*)(int32_t, int32_t, bool, int32_t);
    r.Method("SetResolution", static_cast<ThreeArguments>(&Screen::SetResolution), Public | Static);
    r.Method("SetResolution", static_cast<FourArguments>(&Screen::SetResolution), Public | Static);
    r.Method("get_fullScreen", &Screen::get_fullScreen, Public | Static);
}

void Screen::SetResolution(int32_t width, int32_t height, bool fullScreen)
{
    SetResolution(width, height, fullScreen, 0);
}

void Screen::SetResolution(int32_t width, int32_t height, bool fullScreen, int32_t preferredRefreshRate)
{
    s_SetResolution(width, height, fullScreen, preferredRefreshRate);
}

bool Screen::get_fullScreen()
{
    return s_GetFullScreen();
}

int32_t Screen::get_width()
{
    return s_GetWidth();
}

int32_t Screen::get_height()
{
    return s_GetHeight();
}

float Screen::get_dpi()
{
    return s_GetDPI();
}

int32_t Screen::get_orientation()
{
    return s_GetOrientation();
}

void Screen::set_orientation(int32_t orientation)
{
    s_SetOrientation(orientation);
}

bool Screen::get_autorotateToPortrait()
{
    return s_Get0();
}

void Screen::set_autorotateToPortrait(bool allowed)
{
    s_Set0(allowed);
}

bool Screen::get_autorotateToPortraitUpsideDown()
{
    return s_Get1();
}

void Screen::set_autorotateToPortraitUpsideDown(bool allowed)
{
    s_Set1(allowed);
}

bool Screen::get_autorotateToLandscapeLeft()
{
    return s_Get2();
}

void Screen::set_autorotateToLandscapeLeft(bool allowed)
{
    s_Set2(allowed);
}

bool Screen::get_autorotateToLandscapeRight()
{
    return s_Get3();
}

void Screen::set_autorotateToLandscapeRight(bool allowed)
{
    s_Set3(allowed);
}
} // namespace OrvelEngine

#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The screen as scripts see it: its size in pixels, its density, the
// orientation (setting it requests one) and the orientations the screen may
// turn to by itself. Without a screen manager reads answer 0 or false.
namespace OrvelEngine
{
class Screen : public calvex::MObject
{
    CALVEX_CLASS(Screen, calvex::MObject);
    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();
    // 1 portrait, 2 upside down, 3 landscape left, 4 landscape right, 5 automatic.
    static int32_t get_orientation();
    static void set_orientation(int32_t orientation);
    static bool get_autorotateToPortrait();
    static void set_autorotateToPortrait(bool allowed);
    static bool get_autorotateToPortraitUpsideDown();
    static void set_autorotateToPortraitUpsideDown(bool allowed);
    static bool get_autorotateToLandscapeLeft();
    static void set_autorotateToLandscapeLeft(bool allowed);
    static bool get_autorotateToLandscapeRight();
    static void set_autorotateToLandscapeRight(bool allowed);
    // A request the screen applies before the next frame; the three-argument
    // form asks for no particular refresh rate (0).
    static void SetResolution(int32_t width, int32_t height, bool fullScreen);
    static void SetResolution(int32_t width, int32_t height, bool fullScreen, int32_t preferredRefreshRate);
    static bool get_fullScreen();
};
} // namespace OrvelEngine

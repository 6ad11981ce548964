#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"

// The graphics device core's four lists into which the text module, the
// immediate-mode GUI and the canvas UI register their functions (64 each; a
// further one is reported and dropped). Lists 0, 2 and 3 run before a device
// releases its resources, list 1 after a device is made. They start empty at static
// initialisation, before any module registers, and are never cleared:
// modules remove their own entries at clean-up. Main thread.
struct GfxDeviceCallbacks
{
    CallbackArray lists[4];
};

GfxDeviceCallbacks& GetGfxDeviceCallbacks();

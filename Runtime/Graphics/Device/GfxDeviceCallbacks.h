#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"

// The graphics device core's three lists into which the text module and the
// immediate-mode GUI register their functions (64 each; a further one is
// reported and dropped). Lists 0 and 2 run before a device releases its
// resources, list 1 after a device is made. They start empty at static
// initialisation, before any module registers, and are never cleared:
// modules remove their own entries at clean-up. Main thread.
struct GfxDeviceCallbacks
{
    CallbackArray lists[3];
};

GfxDeviceCallbacks& GetGfxDeviceCallbacks();

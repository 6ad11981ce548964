#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"

// The graphics device core's three lists into which the text module and the
// immediate-mode GUI register their functions (64 each; a further one is
// reported and dropped). Cleared at device start-up. Main thread.
struct GfxDeviceCallbacks
{
    CallbackArray lists[3];
};

GfxDeviceCallbacks& GetGfxDeviceCallbacks();
void ClearGfxDeviceCallbacks();

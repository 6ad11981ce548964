#pragma once

#include "Runtime/Graphics/Device/GfxDevice.h"

#include <cstdint>

// The functions a command buffer's plugin-event command may call. A stream
// names its callback by address, and streams come from outside, so only an
// address registered here is ever called. Main thread.

// A function registered twice is kept once; null is ignored.
void RegisterRenderPluginEvent(GfxRenderCallback callback);
// Nothing when it was never registered.
void UnregisterRenderPluginEvent(GfxRenderCallback callback);
// The registered function at that address, or null.
GfxRenderCallback FindRenderPluginEvent(uint64_t address);

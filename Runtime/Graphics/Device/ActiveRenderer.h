#pragma once

#include <cstdint>

// The renderer number of the device in use, for code that must not depend
// on the device interface (the plug-in registry, the capability check). The
// device side installs the source when it makes a device current and clears
// it when the device goes; without one the answer is 4, no renderer.
constexpr int32_t kGfxRendererNone = 4;

using ActiveRendererSource = int32_t (*)();
void SetActiveRendererSource(ActiveRendererSource source);
int32_t GetActiveGfxRenderer();

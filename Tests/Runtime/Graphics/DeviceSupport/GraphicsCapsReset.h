#pragma once

#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <new>

// A real device's start-up detects its context into the process-wide
// capabilities; a fixture that started one gives later tests the defaults
// back, as a fresh process has them.
inline void ResetGraphicsCapsToDefaults()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.~GraphicsCaps();
    new (&caps) GraphicsCaps();
}

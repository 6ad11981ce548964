#pragma once

#include <cstdint>

// The renderer number of the current device, 4 (none) while there is none:
// what plug-ins are told and what the capability check is made against.
int32_t GetActiveGfxRenderer();

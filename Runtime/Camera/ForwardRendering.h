#pragma once

#include "Runtime/Camera/RenderLoop.h"

#include <cstdint>

class ActiveLights;

// Draws one item list forward with the lights that touch each item: the
// opaque list (camera events 10 and 11), the transparent list (16 and 17) or
// a deferred path's leftovers. noBatching keeps items that are not statically
// batched from being drawn together; firstForwardPass clears the camera
// target first; cameraSetupFlags are used when the camera set-up is applied
// again after shadow maps. Main thread.
void RenderForwardObjects(RenderLoopState& state, RenderItemList& items, bool opaque, bool noBatching,
                          const ActiveLights& visibleLights, bool firstForwardPass,
                          uint32_t cameraSetupFlags);

#pragma once

#include <cstdint>

struct ShaderPassContext;

namespace Vesperine
{
class Pass;

// Copies what the current camera has rendered so far into a temporary
// render texture and binds it in the context's sheet under the pass's grab
// texture name, or "_GrabTexture" for an unnamed pass. An unnamed pass copies
// every time it is applied; a named one copies once per frame and later passes
// of that name bind the same copy. Nothing without a current camera.
// Main thread.
void ApplyGrabPass(const Pass& pass, ShaderPassContext& context);

// End of a camera's rendering: every grab texture goes back to the
// temporary pool and named copies are made again next time.
void ReleaseGrabPassTextures();
// Shutdown: drops the grab textures without handing them back (the pool is
// destroyed with them).
void ForgetGrabPassTextures();
} // namespace Vesperine

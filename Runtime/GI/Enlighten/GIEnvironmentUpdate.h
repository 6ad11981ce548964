#pragma once

#include "Runtime/Core/Services/Hash128.h"

#include <cstdint>

class ImageRef;

// What the runtime manager sends the kit of the environment: its
// fingerprint, and the captured sky as resolution x resolution x 6 texels of
// linear RGBA floats, face after face, rows of resolution texels. A captured
// texel that is not finite is stored black, so the kit never projects NaN
// or infinity. Main thread.

// The environment's side of a cube map: texels per row and rows per face.
constexpr int32_t kGIEnvironmentResolution = 8;

// (0, 0) while real-time lightmaps are off or the GI settings' environment
// lighting mode is not 0; else ComputeGIEnvironmentHash.
Hash128 GetGIEnvironmentHash();

// Fills the buffer from the ambient mode: skybox mode with a material
// renders the sky into an 8 x 8 target once per face (half floats where the
// device has them, else bytes) and reads each face back, scaled by the
// ambient intensity; trilight as equator on faces 0, 1, 4 and 5, sky on 2
// and ground on 3 (through 8-bit faces, as a render is read back); any other
// mode, or skybox mode without a material, the linear sky colour
// everywhere. False for a null buffer, and for a sky the device cannot
// render (no render textures, an invalid device, no temporary target): the
// kit then keeps its previous environment.
bool CaptureGIEnvironment(int32_t resolution, float* buffer);

// Stores one read-back face (image format 5, four bytes alpha first, or 6,
// four floats alpha first; others are ignored) of side image.width into
// face f of the buffer, scaled by the intensity, red, green and blue linear
// and alpha 1.
void StoreEnvironmentFace(float* buffer, float intensity, const ImageRef& image, int32_t face);

#pragma once

#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"

namespace Orvel
{
class Material;
}

// The scene's environment lighting as real-time GI sees it: the ambient
// colours scaled by the ambient intensity (optionally gamma to linear), and
// 128-bit fingerprints that change exactly when what the GI captures of the
// environment would. Fingerprints chain SpookyHash from (0, 0). They read the
// render settings, the skybox material and the sun without locking: main
// thread only. Without render settings the colours are black and the
// fingerprint is (0, 0).

// The fixed last piece of every non-zero environment fingerprint.
constexpr uint32_t kGIEnvironmentTag = 0x0C02C18A;

// (0, 0) when the ambient intensity is at most 0; else over the skybox
// material and sun (skybox mode with a material), the three linear ambient
// colours (trilight), or the linear sky colour (any other mode; a black sky
// leaves only the intensity and the tag).
Hash128 ComputeGIEnvironmentHash();

// Over the saved properties (independent of their order; a texture counts
// by its scale and offset only), the lightmap flags and the keyword text;
// (0, 0) for no material. The last material's value is kept until its
// change stamp moves.
Hash128 ComputeMaterialGIHash(const Orvel::Material* material);

// (0, 0, -1) turned by the sun's transform, or unturned without a sun.
Vector3f GetGISunDirection();

// Each ambient colour with all four components times the ambient intensity;
// the linear forms then convert red, green and blue gamma to linear,
// whatever the active colour space.
ColorRGBAf GetScaledAmbientSkyColor();
ColorRGBAf GetScaledAmbientEquatorColor();
ColorRGBAf GetScaledAmbientGroundColor();
ColorRGBAf GetLinearAmbientSkyColor();
ColorRGBAf GetLinearAmbientEquatorColor();
ColorRGBAf GetLinearAmbientGroundColor();

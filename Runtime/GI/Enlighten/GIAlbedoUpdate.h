#pragma once

#include "Runtime/Core/Services/Hash128.h"

struct ColorRGBAf;
struct RadiosityData;

// How a system's surface colours reach the kit: its renderers' meta passes
// are drawn at twice the system's input size and down-sampled to it, the
// images are staged in the system's albedo and emission buffers, and the
// runtime manager hands the buffers to the kit in the same frame
// (EnlightenRuntimeManager::ProcessAlbedoRenders, then IssueAlbedoUpdate).
// An animated emission colour takes a fast path that changes only its
// instance's points. The images are gamma-encoded in gamma colour space
// (the kit is told so and converts them to linear). Main thread, while no
// solve is in flight for the buffers' system.

// False when there is no runtime manager or data for the system, when its
// core gives no albedo size (nothing is asked for then), when a buffer
// cannot be had, a render fails or the kit refuses an image. Without
// renderEmission the emission is black.
bool UpdateSystemAlbedoAndEmission(const Hash128& guid, bool renderEmission);

// The instance's points take the colour (red, green and blue converted from
// sRGB to linear) as emission, staged for the next albedo send; the rest of
// the emission is the last rendered one. False without data or buffers,
// when the kit does not know the instance, or refuses the emission image.
bool UpdateInstanceEmissiveColor(const Hash128& instanceHash, RadiosityData* data, const ColorRGBAf& color);

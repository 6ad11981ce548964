#pragma once

#include "Tools/OrvelBuild/BuiltinShaders.h"

#include <vector>

// The render paths' lighting shaders, which a build's graphics settings name
// unless its manifest names others. Each lights one light at a time from the
// depth texture (a depth map on Metal) and the normals buffer, as the forward
// passes light, with one program for each keyword set on every API it runs on:
// - "Internal-PrePassLighting.shader" ("Hidden/Internal-PrePassLighting", GL ES
//   3, GL ES 2 and Metal): the lights into the pre-pass light buffer; pass 0
//   multiplies 2^-light into an LDR buffer that starts white (8 bits keep
//   small amounts finest), pass 1 adds the light into an HDR buffer;
// - "Internal-DeferredShading.shader" ("Hidden/Internal-DeferredShading",
//   GL ES 3 and Metal: the G-buffer pass writes four targets at once): pass 0
//   lights from the G-buffer (colour in target 0, normals in target 2) into
//   the LDR light target as 2^-light, or with "ORVEL_HDR_ON" adds the lit
//   colour into the HDR camera target; pass 1 resolves the LDR light target
//   into the camera target, keeping the background where no object wrote.
// The light passes come in variants: "SHADOWS_SCREEN" takes the light
// through the camera's screen-space shadow mask ("_ShadowMapTexture"),
// "SHADOWS_CUBE" a point light through its cube map of distances (±
// "SHADOWS_SOFT": four taps on the receiver's plane), "SPOT" a spot light
// through its cookie and falloff, and "SPOT" "SHADOWS_DEPTH" (±
// "SHADOWS_NATIVE", where the map compares depths itself; on the deferred
// path also ± "SHADOWS_SOFT", the 25-tap filter) through its perspective
// depth map as well. The engine sets each draw's stencil, cull and depth
// states (and the deferred light's blend, "_SrcBlend" "_DstBlend").
std::vector<BuiltinShaderSource> GetBuiltinPathShaderSources();

#pragma once

#include <cstdint>

class RenderTexture;
struct GfxDeviceAsyncCommandArg;
struct ShaderPassContext;
struct ShadowMapJobHeader;

// Drawing a shadow map whose job has run: a temporary texture for the map,
// then a device command (on the render thread when the device is threaded)
// that clears it and draws the casters' shadow-caster passes into each cube
// face, cascade tile or the spot view, sorted by ShadowCasterSort's keys and
// batched.

// The light's map drawn (the header keeps it too), or null when no texture
// could be had. Waits for the header's job first. Main thread.
RenderTexture* DrawShadowMap(ShadowMapJobHeader& header, ShaderPassContext& context);
// The device command; its argument is the header.
void DrawShadowMapCommand(GfxDeviceAsyncCommandArg* header);
// The casters whose mask has the slice's bit, with the view set: nothing
// changes on the device without any.
void DrawShadowCasters(ShadowMapJobHeader& header, int32_t slice, ShaderPassContext& context);

#pragma once

#include <cstdint>

class Camera;
class RenderTexture;
class Shader;
class SharedLightData;
struct ShaderPassContext;

// The camera's screen-space shadow mask of a directional light: one
// full-screen pass of "Hidden/Internal-PrePassCollectShadows" reads the
// camera depth and the light's cascaded map and writes, per pixel, how much
// light gets through. The lighting passes that follow sample the mask
// instead of the map. Main thread (or the thread that records device
// commands).

// The mask (a camera-sized temporary texture, the current target once this
// returns), or null when no texture or no collection shader could be had;
// then the back buffer is the target and the map stays with the caller.
// On success the map goes back to the temporary pool and the context holds
// the keywords of passes that sample a screen-space mask. The light's
// command buffers of events 2 and 3 run before and after the pass.
RenderTexture* CollectScreenSpaceShadows(Camera& camera, const SharedLightData& light,
                                         RenderTexture& shadowMap, int32_t shadowType,
                                         ShaderPassContext& context);

// The collection subshader: the one tagged "ShadowmapFilter" = "PCF_5x5"
// for soft shadows (type 2) where soft shadows are possible and the shader
// level is at least 30, else 0 (also when no subshader has the tag).
int32_t ChooseShadowCollectSubShader(const Shader& shader, int32_t shadowType);

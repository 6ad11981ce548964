#pragma once

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

class ActiveLights;
class Camera;
class GfxDevice;
struct LightLayerStencilMap;
class RenderTexture;

// The depth helpers the two deferred paths share around their geometry
// passes. Textures come from the temporary pool at the camera's size and are
// entered in the render loop's texture table, which gives them back.

// Table slots of the helpers' textures.
constexpr int32_t kDeferredDepthSlot = 5;
constexpr int32_t kCameraDepthNormalsSlot = 4;
constexpr int32_t kBasePassDepthSlot = 6;

// The depth format of the camera target (24 bits for the back buffer).
int32_t CameraTargetDepthFormat(const Camera& camera);

// Copies the bound depth into "Deferred Depth" where the target's depth
// cannot be sampled directly (OpenGL ES 3 and OpenGL core); on other
// devices the outputs are left untouched.
void CopyDeferredDepth(GfxDevice& device, RenderLoopState& state, int32_t depthFormat, RenderTexture*& target,
                       bool& copied);

// Every item's "PREPASSBASE" passes into "Deferred BasePassDepth" (slot 6),
// cleared first: the light pre-pass's depth where the target's depth cannot
// be read (OpenGL ES 2).
RenderTexture* RenderLightPrePassBaseDepth(RenderLoopState& state, const RenderItemList& items,
                                           const LightLayerStencilMap& layers);

// Whether the forward leftovers' depth is wanted after a deferred path's
// geometry: the device samples depth textures and the camera asked for a
// depth texture or the main light is directional with shadows.
bool NeedsShadowReceiverDepth(const Camera& camera, const ActiveLights& lights);

// The leftover items' depth, drawn with their shadow casters as the depth
// pass draws them, into the camera target's depth bound with the colour of
// the given target: every leftover when the camera asked for a depth
// texture, else only the shadow receivers with a forward sub-shader.
// Nothing is bound or drawn when no item remains.
void RenderShadowReceiverDepth(RenderLoopState& state, const RenderItemList& leftovers, RenderTexture* color,
                               bool depthTextureRequested);

// Depth and normals combined into "Camera DepthNormals" and set as
// "_CameraDepthNormalsTexture"; null when the combine shader is missing.
RenderTexture* CombineDepthNormals(RenderLoopState& state);

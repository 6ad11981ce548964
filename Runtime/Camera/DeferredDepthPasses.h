#pragma once

#include "Runtime/Camera/RenderLoop.h"

class GfxDevice;
class RenderTexture;

// The depth helpers the two deferred paths share around their geometry
// passes. Textures come from the temporary pool at the camera's size and are
// entered in the render loop's texture table, which gives them back.

// Table slots of the helpers' textures.
constexpr int32_t kDeferredDepthSlot = 5;
constexpr int32_t kCameraDepthNormalsSlot = 4;

// Copies the bound depth into "Deferred Depth" where the target's depth
// cannot be sampled directly (OpenGL ES 3 and OpenGL core); on other
// devices the outputs are left untouched.
void CopyDeferredDepth(GfxDevice& device, RenderLoopState& state, int32_t depthFormat, RenderTexture*& target,
                       bool& copied);

// Depth and normals combined into "Camera DepthNormals" and set as
// "_CameraDepthNormalsTexture"; null when the combine shader is missing.
RenderTexture* CombineDepthNormals(RenderLoopState& state);

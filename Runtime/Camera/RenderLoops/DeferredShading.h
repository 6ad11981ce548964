#pragma once

#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>
#include <limits>

class ActiveLights;
namespace Orvel
{
class Material;
}
class RenderTexture;

// Rendering path 3: the opaque items write their surface data into a
// G-buffer of four colour targets sharing the camera target's depth and
// stencil, the lights accumulate into the fourth target, and a final pass
// resolves it into the camera target (with HDR the camera target is the
// fourth target and no final pass runs). Items without a deferred
// sub-shader are handed back for forward drawing. Main thread.

// The layers at least one visible light leaves out; the first four of them
// in ascending order carry the stencil bits 3, 2, 1 and 0, the rest none.
struct LightLayerStencilMap
{
    uint32_t excludedLayers = 0;
    int8_t bitOfLayer[32] = {};

    static LightLayerStencilMap Build(const ActiveLights& lights);
    // 0 for a layer without a bit.
    int32_t StencilBitsOf(uint32_t layer) const;
};

// What decides an object's stencil reference in the G-buffer pass.
struct GBufferStencilInput
{
    bool lightmapped = false;
    bool lightProbes = false;
    bool beyondShadowDistance = false;
    uint32_t layer = 0;
};

// 128, plus 64 unless lightmapped or lit by light probes, plus 32 beyond the
// shadow distance, plus the layer's bit; bit 4 stays free for light volumes.
int32_t GBufferStencilReference(const GBufferStencilInput& input, const LightLayerStencilMap& map);

// The G-buffer order: sorting key, queue, (with distance sorting) the top
// bits of the sort distance, lightmaps, static batch descending, material,
// then nearer first.
struct DeferredGBufferItemLess
{
    bool sortByDistance = false;
    bool operator()(const RenderItem& a, const RenderItem& b) const;
};

enum class DeferredResult
{
    kDrawn,     // leftovers and depth textures are handed back
    kNoShader,  // no deferred shader material: nothing drawn
    kNoGBuffer, // the pool gave no G-buffer target: draw the camera forward
};

// The G-buffer's fourth target slot in the render loop's texture table is
// kFirstGBufferSlot + 3.
constexpr int32_t kFirstGBufferSlot = 10;

// depthTexture: the first G-buffer target, or the depth copy when one is
// made (depthCopied then true); depthNormals when the camera asked for it.
DeferredResult RenderDeferredShading(RenderLoopState& state, RenderItemList& opaque,
                                     RenderItemList& leftovers, RenderTexture*& depthTexture,
                                     RenderTexture*& depthNormals, const ActiveLights& lights,
                                     bool& depthCopied);

// The graphics settings' deferred shader on a material made on first use and
// kept (made again once destroyed); null without the shader or with fewer
// than two passes (pass 0 draws a light, pass 1 is the final pass).
Orvel::Material* GetDeferredShadingMaterial();

// The reflection-probe values a geometry pass uploads: none, each object's
// own record (uploaded when its bytes change), or the built-in black cube
// once for every object (the reflections pass adds the real ones later).
enum class DeferredProbeValues
{
    kNone,
    kPerObject,
    kBlackCube,
};

// One geometry pass of the deferred paths over sorted items: the passes of
// one light mode of the path's sub-shader (a shader path index), with the
// object stencil references when writeStencil. With objectLighting each
// object's lightmap scale-offsets and spherical harmonics are uploaded
// before its draw (only when they change). Items without that sub-shader
// go to leftovers when given, else are skipped.
// The bounds of the shadow receivers a geometry pass drew, and whether it
// left receivers to the forward pass.
struct DeferredReceivers
{
    Vector3f min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                 std::numeric_limits<float>::infinity()};
    Vector3f max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                 -std::numeric_limits<float>::infinity()};
    bool leftovers = false;
};

struct DeferredGeometryPass
{
    int32_t path = 0;
    int32_t lightMode = 0;
    bool writeStencil = true;
    bool objectLighting = false;
    DeferredProbeValues probes = DeferredProbeValues::kNone;
    RenderItemList* leftovers = nullptr;
    DeferredReceivers* receivers = nullptr; // filled when given
};
void DrawDeferredGeometry(RenderLoopState& state, const RenderItemList& items,
                          const LightLayerStencilMap& layers, const DeferredGeometryPass& pass);

// The frame values both deferred paths set before their geometry:
// "orvel_ShadowFadeCenterAndType", "orvel_Ambient" (the render settings'
// ambient colour times its intensity, r, g and b linear in linear colour
// space; zero without render settings). Answers the camera's shadow fade
// values at full strength, which the lights and "orvel_LightmapFade" read.
Vector4f SetDeferredFrameValues(const RenderLoopState& state);
// "orvel_LightmapFade" = (fade x, fade y, 1, 1).
void SetDeferredLightmapFade(const Vector4f& fade);
// Clears the bound target's stencil to 0 when the camera asks for it after
// the lighting pass.
void ClearStencilAfterLighting(const Camera& camera);

// Warns once (per process) that a camera was drawn forward for lack of a
// G-buffer target.
void WarnDeferredFellBackToForward();

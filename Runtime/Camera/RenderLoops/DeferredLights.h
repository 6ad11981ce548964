#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

class ActiveLights;
class Camera;
class ChannelAssigns;
struct Matrix4x4f;
struct Rectf;
class RenderLoopState;
class RenderTexture;
struct ActiveLight;
struct LightDataFields;
struct LightLayerStencilMap;
namespace Orvel
{
class Material;
}

// The lighting pass of deferred shading: every visible light drawn into the
// light buffer with pass 0 of the deferred shader material, as a screen quad
// or a volume mesh, limited to the pixels the G-buffer's stencil bits allow.
// Main thread.

// 0 a real-time light, 1 a baked light that still lights (only pixels with
// stencil bits 7 and 6), 2 an area light or other baked light (drawn twice).
int32_t DeferredLightKind(const LightDataFields& light);

enum class LightShape
{
    kQuad,
    kIcosphere,
    kIcosahedron,
    kPyramid,
};

// How a light covers its pixels: directional lights and volumes crossing both
// camera planes are quads; a volume crossing only the near plane draws its
// back faces with compare greater. Volumes that cross neither plane of a
// real-time spot or point light are marked in the stencil first.
struct LightVolume
{
    LightShape shape = LightShape::kQuad;
    uint8_t cullMode = 2;     // 1 front faces, 2 back faces
    uint8_t depthCompare = 4; // 4 less-equal, 5 greater
    bool marked = false;
};
LightVolume ChooseLightVolume(int32_t type, int32_t kind, bool crossesNear, bool crossesFar,
                              float screenRectHeight);

// The stencil bits of the layers the light's culling mask leaves out.
int32_t LightLayerBits(const LightLayerStencilMap& map, uint32_t cullingMask);

// Draw `draw` (0, or 1 for a kind-2 light's second draw) of a light.
struct LightStencil
{
    GfxStencilState state;
    int32_t reference = 0;
};
LightStencil LightDrawStencil(int32_t kind, int32_t draw, int32_t layerBits, bool marked);
// The volume-marking state: bit 4 inverted where the volume fails depth.
LightStencil LightMarkStencil(int32_t layerBits, int32_t baseReference);

// "_SrcBlend"/"_DstBlend": additive with HDR, multiplied into the LDR buffer.
struct LightBlend
{
    float source = 0.0f;
    float destination = 0.0f;
};
LightBlend DeferredLightBlend(bool hdr);

// A viewport rectangle at view depth, each corner's world position in its normal.
void DrawLightQuad(const Camera& camera, const Rectf& rect, float depth, const ChannelAssigns* channels);
// The target's colour with the camera target's depth and stencil (nothing
// for a target without colour).
void BindWithCameraDepth(Camera& camera, RenderTexture* target);
// A built-in mesh (all sub-meshes) with the transform; nothing when missing.
void DrawBuiltinMesh(const char* name, const Matrix4x4f& transform);
// The volume-marking pass: the default material, no colour writes, no
// culling, depth less-equal without writes, LightMarkStencil. Re-enable
// colour writes after drawing the volume.
const ChannelAssigns* SetupLightStencilPass(int32_t layerBits, int32_t baseReference);

// How the lights draw: the material's pass, the blend properties (none:
// left as the shader has them), the target's clear colour when cleared and
// the camera's shadow fade values (SetDeferredFrameValues).
struct DeferredShadowLights;
struct DeferredLightPass
{
    int32_t passIndex = 0;
    const DeferredShadowLights* shadows = nullptr; // none: no light draws shadows
    const LightBlend* blend = nullptr;
    bool clearTarget = false;
    ColorRGBAf clearColor;
    Vector4f shadowFade{0.0f, 0.0f, 0.0f, 0.0f};
};

// What one draw of a light writes: "orvel_LightmapFade" and "_LightShadowData".
// A kind-2 light's second draw takes the fade's z and w into the lightmap
// fade and leaves them out of the shadow data; every other draw the reverse.
struct LightDrawFade
{
    Vector4f lightmapFade;
    Vector4f shadowData;
};
LightDrawFade LightDrawFadeValues(int32_t kind, int32_t draw, const Vector4f& fade, float shadowStrength);

// Every additional light in list order, the main light last, into target
// (the camera target's depth bound with it), between camera events 6 and 7.
// Missing light meshes leave volume lights undrawn.
void RenderDeferredLights(RenderLoopState& state, const ActiveLights& lights, RenderTexture* target,
                          Orvel::Material& material, const LightLayerStencilMap& layers,
                          const DeferredLightPass& pass);
// Lights RenderDeferredLights draws (visible, with data).
int32_t CountDeferredLights(const ActiveLights& lights);

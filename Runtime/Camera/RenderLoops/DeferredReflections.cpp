/*
 * Builds the reflection buffer of deferred shading and puts it into the light buffer.
 * RenderDeferredReflections takes a pooled buffer, fills it with the default reflection, then
 * sorts the visible probes and draws their boxes over it; ComposeDeferredReflections later draws
 * the result into the target. Values reach the shader through the material's blend floats and the
 * global property sheet, so they have to be set before the pass that reads them. The probe boxes
 * are tested against the camera target's depth and stencil, so the G-buffer must already be drawn.
 */
#include "Runtime/Camera/RenderLoops/DeferredReflections.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredLights.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/SortableFloat.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace
{
constexpr int32_t kReflectionsSlot = 14;
constexpr int32_t kCubeDimension = 4;

FastPropertyName Property(const char* name)
{
    return FastPropertyName{PropertyNameToID(name)};
}

// On the local sheet the passes read and in the device's built-in values.
void SetProbeVector(const char* name, const Vector4f& value)
{
    const FastPropertyName property = Property(name);
    GetGlobalPassContext().properties.SetVector(property, value, false);
    if (property.IsBuiltinVector())
        GetGfxDevice().GetBuiltinParamValues().SetVector(property.BuiltinIndex(), value);
}

// Writes to the same two places as SetProbeVector, so the cube is found through the sheet as well
// as through a built-in slot.
void SetProbeCube(int32_t textureID)
{
    const FastPropertyName property = Property("orvel_SpecCube0");
    GetGlobalPassContext().properties.SetTextureID(property, TextureID(textureID), kCubeDimension);
    if (property.IsBuiltinTexture())
        GetGfxDevice().GetBuiltinParamValues().SetTexture(
            property.BuiltinIndex(), BuiltinTextureValue{TextureID(textureID), 0, kCubeDimension, -1});
}

// HDR takes format 2 where it is supported and otherwise makes the same choice as LDR: format 8,
// or 0 when the device lacks that too.
int32_t ReflectionsFormat(bool hdr)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (hdr && caps.supportsRenderTextureFormat[2])
        return 2;
    return caps.supportsRenderTextureFormat[8] ? 8 : 0;
}

// The factors stay on the material after a draw, so each stage sets its own pair, and does so
// before setting the pass.
void SetBlend(Orvel::Material& material, float source, float destination)
{
    material.SetFloatProperty(Property("_SrcBlend"), source);
    material.SetFloatProperty(Property("_DstBlend"), destination);
}

// Must agree with the geometry drawn next: DrawLightQuad carries world positions in the normals,
// which the box mesh does not.
void SetLightAsQuad(bool asQuad)
{
    GetGlobalPassContext().properties.SetFloat(Property("_LightAsQuad"), asQuad ? 1.0f : 0.0f, false);
}

// The quad lies just beyond the near plane (0.3003 for a near plane of 0.3) so that it is not
// clipped. ComputeReflectionProbeDraw tests boxes against the same depth.
void DrawFullScreen(const Camera& camera, const ChannelAssigns* channels)
{
    DrawLightQuad(camera, Rectf{0, 0, 1, 1}, camera.GetNear() * 1.001f, channels);
}

void DrawProbe(const Camera& camera, Orvel::Material& material, const ReflectionProbeData& probe,
               const ReflectionProbeDraw& draw)
{
    GfxDevice& device = GetGfxDevice();
    SetProbeVector("orvel_SpecCube0_BoxMin", draw.boxMin);
    SetProbeVector("orvel_SpecCube0_BoxMax", draw.boxMax);
    SetProbeVector("orvel_SpecCube0_ProbePosition", draw.probePosition);
    SetProbeVector("orvel_SpecCube1_ProbePosition", draw.secondProbePosition);
    SetProbeCube(probe.textureID);
    SetProbeVector("orvel_SpecCube0_HDR", probe.hdrDecode);
    const bool asQuad = draw.crossesNear && draw.crossesFar;
    SetLightAsQuad(asQuad);
    // Only a box lying wholly between the two planes is marked first; a plane cutting the box
    // would leave holes in the marked volume.
    const bool marked = !draw.crossesNear && !draw.crossesFar;
    if (marked)
    {
        SetupLightStencilPass(0, 128);
        DrawBuiltinMesh("Cube.fbx", draw.box);
        // The marking pass turned colour writes off and the default blend state turns them on
        // again. The probe's own pass is set after this because marking used a different material.
        device.SetBlendState(device.CreateBlendState(GfxBlendState{}));
    }
    const ChannelAssigns* channels = material.SetPassForSubShader(0, GetGlobalPassContext(), 0);
    if (asQuad)
    {
        DrawFullScreen(camera, channels);
        return;
    }
    // With the near plane inside the box its front faces may be clipped away, so the back faces
    // are drawn with compare greater. The states follow the pass setup so that the pass's own
    // states do not replace them.
    if (draw.crossesNear)
    {
        GfxRasterState front;
        front.cullMode = 1;
        device.SetRasterState(device.CreateRasterState(front));
        device.SetDepthState(device.CreateDepthState(GfxDepthState{0, 5}));
    }
    // Bit 7 (128) is the base bit the G-buffer writes for geometry, and bit 4 (16) is the volume
    // mark. A marked box tests both, 128 + 16 = 144, and writes bit 4 alone, whatever the test's
    // outcome, so the bits the lights need later survive.
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.stencilFuncFront = stencil.stencilFuncBack = 3;
    stencil.readMask = marked ? 144 : 128;
    stencil.writeMask = marked ? 16 : 255;
    if (marked)
        stencil.stencilPassOpFront = stencil.stencilPassOpBack = stencil.stencilFailOpFront =
            stencil.stencilFailOpBack = stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = 1;
    device.SetStencilState(device.CreateStencilState(stencil), marked ? 144 : 128);
    DrawBuiltinMesh("Cube.fbx", draw.box);
}
} // namespace

// Later draws land on top, so the more important probe wins where boxes overlap, and at equal
// importance the smaller one: of sizes 10 and 4, the 10 is drawn first.
bool ReflectionProbeDrawsBefore(const ReflectionProbeData& a, const ReflectionProbeData& b)
{
    if (a.importance != b.importance)
        return a.importance < b.importance;
    return SortableFloat(Magnitude(a.size)) > SortableFloat(Magnitude(b.size));
}

// The box that is drawn is grown by the blend distance, while boxMin and boxMax keep the probe's
// own bounds. The blend distance travels in secondProbePosition.w, held at 0.001 or more so that
// it is not zero.
ReflectionProbeDraw ComputeReflectionProbeDraw(const ReflectionProbeData& probe,
                                               const Vector3f& cameraPosition, const Vector3f& viewDirection,
                                               float nearPlane, float farPlane)
{
    ReflectionProbeDraw draw;
    const Vector3f& c = probe.bounds.m_Center;
    const Vector3f& e = probe.bounds.m_Extent;
    const float b = probe.blendDistance;
    const Vector3f grown = e + Vector3f(b, b, b);
    draw.box.SetTranslate(c);
    Matrix4x4f scale;
    scale.SetScale(grown * 2.0f);
    // Scale applies first, then translation; the other order would scale the centre as well. The
    // extent is half a size, hence the factor 2 above.
    draw.box = draw.box * scale;
    const Vector3f low = c - e;
    const Vector3f high = c + e;
    draw.boxMin = Vector4f{low.x, low.y, low.z, 1.0f};
    draw.boxMax = Vector4f{high.x, high.y, high.z, 1.0f};
    draw.probePosition =
        Vector4f{probe.position.x, probe.position.y, probe.position.z, probe.boxProjection ? 1.0f : 0.0f};
    draw.secondProbePosition = Vector4f{0, 0, 0, std::max(b, 0.001f)};
    // The box is treated as a sphere around its centre. An extent of (1, 2, 5) with blend distance
    // 1 grows to (2, 3, 6), radius 7: at depth 5 it spans -2 to 12 and crosses the near plane, at
    // depth 20 it spans 13 to 27 and, with planes at 0.3 and 100, crosses neither.
    const float s = Dot(c - cameraPosition, viewDirection);
    const float r = Magnitude(grown);
    draw.crossesNear = nearPlane * 1.001f >= s - r;
    draw.crossesFar = farPlane * 0.999f <= s + r;
    return draw;
}

RenderTexture* RenderDeferredReflections(RenderLoopState& state, Orvel::Material& material,
                                         const ReflectionProbesView& probes, bool hdr)
{
    const int32_t format = ReflectionsFormat(hdr);
    RenderBufferManager* pool = GetRenderBufferManager();
    RenderTexture* buffer = pool != nullptr ? pool->GetTempBuffer(0, 0, 0, format, 0, 0, 1) : nullptr;
    // Nothing in the state or on the device has changed yet, and ComposeDeferredReflections
    // accepts the null.
    if (buffer == nullptr)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Failed to create RenderTexture with format %d", format);
        ORVEL_LOG_WARNING(message);
        return nullptr;
    }
    buffer->SetName("Deferred Reflections");
    buffer->SetFilterMode(0);
    buffer->Create();
    state.SetTempTexture(kReflectionsSlot, buffer);

    Camera& camera = state.camera;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* current = camera.GetCurrentTargetTexture();
    RenderSurfaceBase* color = buffer->GetColorSurface();
    RenderTexture::SetActiveTargets(
        1, &color, current != nullptr ? current->GetDepthSurface() : device.GetBackBufferDepthSurface(),
        &buffer, 0, -1, 0);
    // Clears colour alone: the depth and stencil belong to the camera target and still hold what
    // the G-buffer pass wrote.
    device.Clear(1, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    ShaderPassContext& context = GetGlobalPassContext();
    camera.GetCommandBuffers().Execute(kCameraEventBeforeReflections, context);

    Vector3f direction = camera.GetCameraToWorldMatrix().GetAxisZ() * -1.0f;
    const float length = Magnitude(direction);
    // A degenerate camera matrix gives a zero direction instead of a division by zero.
    direction = length < 1e-5f ? Vector3f(0, 0, 0) : direction / length;
    const DeviceStencilState* defaultStencil = device.CreateStencilState(GfxStencilState{});
    device.SetStencilState(defaultStencil, 0);

    const float inf = std::numeric_limits<float>::infinity();
    SetProbeCube(probes.defaultTextureID);
    SetProbeVector("orvel_SpecCube0_HDR", probes.defaultHDRDecode);
    // The default reflection has no limits, so its box is infinite, and the zero in the probe
    // position's w turns box projection off.
    SetProbeVector("orvel_SpecCube0_BoxMin", Vector4f{-inf, -inf, -inf, 1});
    SetProbeVector("orvel_SpecCube0_BoxMax", Vector4f{inf, inf, inf, 1});
    SetProbeVector("orvel_SpecCube0_ProbePosition", Vector4f{0, 0, 0, 0});
    SetProbeVector("orvel_SpecCube1_ProbePosition", Vector4f{0, 0, 0, 1});
    SetLightAsQuad(true);
    SetBlend(material, 1.0f, 0.0f);
    const ChannelAssigns* channels = material.SetPassForSubShader(0, context, 0);
    device.SetDepthState(device.CreateDepthState(GfxDepthState{0, 8}));
    DrawFullScreen(camera, channels);

    // The pointers refer into the caller's probe list, which must stay unchanged until the loop
    // below ends. The stable sort keeps the list's order for probes that tie.
    std::vector<const ReflectionProbeData*> order;
    for (const ReflectionProbeData& probe : probes.probes)
        order.push_back(&probe);
    std::stable_sort(order.begin(), order.end(),
                     [](const ReflectionProbeData* a, const ReflectionProbeData* b)
                     { return ReflectionProbeDrawsBefore(*a, *b); });
    SetBlend(material, 5.0f, 10.0f);
    for (const ReflectionProbeData* probe : order)
        DrawProbe(camera, material, *probe,
                  ComputeReflectionProbeDraw(*probe, camera.GetPosition(), direction, camera.GetNear(),
                                             camera.GetFar()));
    device.SetStencilState(defaultStencil, 0);
    camera.GetCommandBuffers().Execute(kCameraEventAfterReflections, context);
    return buffer;
}

// Draws nothing without a buffer or a second pass. The blend factors differ because the HDR target
// is added to while the LDR light buffer is multiplied into. The target stays bound with the
// camera's depth afterwards.
void ComposeDeferredReflections(RenderLoopState& state, Orvel::Material& material, RenderTexture* reflections,
                                RenderTexture* target, bool hdr)
{
    if (reflections == nullptr || material.GetPassCount() <= 1)
        return;
    hdr ? SetBlend(material, 1.0f, 1.0f) : SetBlend(material, 2.0f, 0.0f);
    ShaderPassContext& context = GetGlobalPassContext();
    SetTexturePropertyWithIdentityST(reflections, Property("_CameraReflectionsTexture"), context.properties);
    SetLightAsQuad(true);
    BindWithCameraDepth(state.camera, target);
    DrawFullScreen(state.camera, material.SetPassForSubShader(1, context, 0));
}

// The static ID is handed to GetKeptMaterial on each call, so the material can be kept between
// frames. A null result makes RenderDeferredShading skip this stage and put per-object probes into
// the G-buffer instead.
Orvel::Material* GetDeferredReflectionsMaterial()
{
    static int32_t s_InstanceID = 0;
    GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& shader =
        settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections);
    if (shader.m_Mode == 0)
        return nullptr;
    return shader.GetKeptMaterial(s_InstanceID, 1);
}

/*
 * Lights a deferred target by drawing, for each visible light, a shape that covers the pixels it
 * can reach. RenderDeferredLights binds the target and hands the lights to RenderDeferredLight,
 * which prepares the shadow map, picks a shape with ChooseLightVolume, may mark the enclosed
 * pixels in the stencil, and then draws once or twice. The stencil must already hold the
 * geometry's surface and layer bits, because the light draws test them. The functions that compute
 * kinds, stencils and fades touch no device state; the drawing ones do, and the stencil is reset
 * after the last light.
 */
#include "Runtime/Camera/RenderLoops/DeferredLights.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/DeferredShading.h"
#include "Runtime/Camera/RenderLoops/DeferredShadows.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Lighting/ActiveLight.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Renderers/MeshDrawing.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cmath>
#include <string>

namespace
{
constexpr uint8_t kCompareLessEqual = 4;
constexpr uint8_t kCompareGreater = 5;
constexpr uint8_t kCompareEqual = 3;
constexpr uint8_t kCompareNotEqual = 6;
constexpr uint8_t kCompareAlways = 8;
constexpr uint8_t kStencilZero = 1;
constexpr uint8_t kStencilInvert = 5;
constexpr uint8_t kCullOff = 0;
constexpr uint8_t kCullFront = 1;
constexpr uint8_t kCullBack = 2;
// The stencil bit through which marking a volume and lighting it communicate; geometry and layer
// bits have to stay clear of it.
constexpr int32_t kVolumeMark = 0x10;
constexpr int32_t kMarkBaseReference = 192;
constexpr int32_t kPrimitiveQuads = 2;

FastPropertyName Property(const char* name)
{
    return FastPropertyName{PropertyNameToID(name)};
}

// Both faces get equal functions; the marking draw rasterises front and back and relies on it.
void SetStencilFunctions(GfxStencilState& state, uint8_t compare, uint8_t pass, uint8_t fail,
                         uint8_t depthFail)
{
    state.stencilFuncFront = state.stencilFuncBack = compare;
    state.stencilPassOpFront = state.stencilPassOpBack = pass;
    state.stencilFailOpFront = state.stencilFailOpBack = fail;
    state.stencilZFailOpFront = state.stencilZFailOpBack = depthFail;
}

// channels serves the quad only, as the meshes bind their own in DrawBuiltinMesh. light.light must
// not be null, which IsDrawn has checked for the lights of the pass.
void DrawLightShape(const Camera& camera, const ActiveLight& light, const LightVolume& volume,
                    const ChannelAssigns* channels)
{
    const SharedLightData& data = *light.light;
    if (volume.shape == LightShape::kQuad)
    {
        // The depth only sets how far away the world positions stored in the normals lie, just
        // past the near plane: a near distance of 0.3 gives 0.3003.
        DrawLightQuad(camera, light.screenRect, camera.GetNear() * 1.001f, channels);
        return;
    }
    const char* name = volume.shape == LightShape::kPyramid     ? "pyramid.fbx"
                       : volume.shape == LightShape::kIcosphere ? "icosphere.fbx"
                                                                : "icosahedron.fbx";
    Matrix4x4f transform;
    transform.SetIdentity();
    if (volume.shape == LightShape::kPyramid)
    {
        // The width follows the spot angle: with range 10 and a cotangent of 2, side is 5 and the
        // pyramid is scaled by (5, 5, 10).
        const float side = data.m_Range / data.spotCotangent;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(side, side, data.m_Range));
        transform = data.localToWorld * scale;
    }
    else
    {
        transform.SetTranslate(data.GetWorldPosition());
        Matrix4x4f scale;
        scale.SetScale(Vector3f(data.m_Range, data.m_Range, data.m_Range));
        // Scaled first and moved afterwards; the other order would scale the position too.
        transform = transform * scale;
    }
    DrawBuiltinMesh(name, transform);
}

// Puts the light's values in the global sheet, and the attenuation texture and blend factors in
// the material. It has to run before SetPassForSubShader, which applies the material for the draw.
void SetLightValues(const SharedLightData& data, bool asQuad, Orvel::Material& material,
                    const LightBlend* blend)
{
    ShaderPassContext& context = GetGlobalPassContext();
    // Keyword, "_LightMatrix0" and the cookie as the forward additional passes have them.
    SetupForwardAddLight(data, context, 1.0f);
    ShaderPropertySheet& globals = context.properties;
    const Vector3f position = data.GetWorldPosition();
    const Vector3f direction = data.GetWorldForward();
    // Keeps the division below finite: range 10 stores 0.01 in w, and a range of 0 or less counts
    // as 1.
    const float range = data.m_Range > 0.0f ? data.m_Range : 1.0f;
    globals.SetFloat(Property("_LightAsQuad"), asQuad ? 1.0f : 0.0f, false);
    globals.SetVector(Property("_LightPos"),
                      Vector4f{position.x, position.y, position.z, 1.0f / (range * range)}, false);
    globals.SetVector(Property("_LightDir"), Vector4f{direction.x, direction.y, direction.z, 0.0f}, false);
    const ColorRGBAf& color = data.finalColor;
    globals.SetVector(Property("_LightColor"), Vector4f{color.r, color.g, color.b, color.a}, true);
    if (Texture2D* attenuation = GetAttenuationTexture())
        material.SetTextureProperty(Property("_LightTextureB0"), attenuation);
    // Without blend factors the material keeps the ones it already has.
    if (blend == nullptr)
        return;
    material.SetFloatProperty(Property("_SrcBlend"), blend->source);
    material.SetFloatProperty(Property("_DstBlend"), blend->destination);
}

// Found once: every draw of every light writes them.
void SetLightDrawFade(const LightDrawFade& fade)
{
    static int32_t s_LightmapFade = -1, s_ShadowData = -1;
    if (s_LightmapFade < 0 && !(FindBuiltinVector("orvel_LightmapFade", &s_LightmapFade) &&
                                FindBuiltinVector("_LightShadowData", &s_ShadowData)))
        return;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    values.SetVector(s_LightmapFade, fade.lightmapFade);
    values.SetVector(s_ShadowData, fade.shadowData);
}

// Created once per RenderDeferredLights call and reused, so that the states need not be requested
// again for each light.
struct LightPassStates
{
    const DeviceStencilState* defaultStencil = nullptr;
    const DeviceBlendState* allColor = nullptr;
};

void MarkLightVolume(const Camera& camera, const ActiveLight& light, const LightVolume& volume,
                     int32_t layerBits, const LightPassStates& states)
{
    const ChannelAssigns* channels = SetupLightStencilPass(layerBits, kMarkBaseReference);
    DrawLightShape(camera, light, volume, channels);
    // SetupLightStencilPass turned colour writes off; they are turned on again before the light
    // itself draws.
    GetGfxDevice().SetBlendState(states.allColor);
}

void RenderDeferredLight(RenderLoopState& state, const ActiveLight& light, Orvel::Material& material,
                         const LightLayerStencilMap& layers, const DeferredLightPass& pass,
                         const LightPassStates& states, RenderTexture* target)
{
    // The shadow map first: drawing it writes the light's built-in vectors in the shadow view's terms.
    RenderTexture* shadowTexture =
        SetupDeferredLightShadow(state, pass.shadows, light, material, target, GetGlobalPassContext());
    const SharedLightData& data = *light.light;
    const int32_t kind = DeferredLightKind(data);
    const float height = light.screenRect.height;
    const LightVolume volume =
        ChooseLightVolume(data.m_Type, kind, light.crossesNearPlane, light.crossesFarPlane, height);
    SetLightValues(data, volume.shape == LightShape::kQuad, material, pass.blend);
    const int32_t layerBits = LightLayerBits(layers, light.cullingMask);
    GfxDevice& device = GetGfxDevice();
    if (volume.marked)
        MarkLightVolume(state.camera, light, volume, layerBits, states);
    // Kind 2 draws the same shape twice, with different fade values each time.
    const int32_t draws = kind == 2 ? 2 : 1;
    for (int32_t draw = 0; draw < draws; ++draw)
    {
        SetLightDrawFade(LightDrawFadeValues(kind, draw, pass.shadowFade, data.m_Shadows.m_Strength));
        const ChannelAssigns* channels =
            material.SetPassForSubShader(pass.passIndex, GetGlobalPassContext(), 0);
        const LightStencil stencil = LightDrawStencil(kind, draw, layerBits, volume.marked);
        // The stencil, raster and depth states follow the material's pass so that these, and not
        // the pass's own, hold for the draw.
        device.SetStencilState(device.CreateStencilState(stencil.state), stencil.reference);
        GfxRasterState raster;
        raster.cullMode = volume.cullMode;
        device.SetRasterState(device.CreateRasterState(raster));
        device.SetDepthState(device.CreateDepthState(GfxDepthState{0, volume.depthCompare}));
        DrawLightShape(state.camera, light, volume, channels);
    }
    // Released only after the last draw, since both draws of kind 2 may sample the map.
    if (shadowTexture != nullptr)
        if (RenderBufferManager* pool = GetRenderBufferManager())
            pool->ReleaseTempBuffer(shadowTexture);
}

// Shared by counting and drawing, so CountDeferredLights agrees with the number of lights that
// RenderDeferredLights draws.
bool IsDrawn(const ActiveLight& light)
{
    return light.light != nullptr && !light.isOffScreen;
}
} // namespace

int32_t CountDeferredLights(const ActiveLights& lights)
{
    int32_t count = 0;
    for (const ActiveLight& light : lights.lights)
        count += IsDrawn(light) ? 1 : 0;
    return count;
}

void DrawLightQuad(const Camera& camera, const Rectf& rect, float depth, const ChannelAssigns* channels)
{
    GfxDevice& device = GetGfxDevice();
    // Corners run bottom left, top left, top right, bottom right: a rectangle over the whole view
    // gives (0, 0), (0, 1), (1, 1), (1, 0). Both loops use this order, so world[i] belongs to
    // vertex i.
    const float xs[4] = {rect.x, rect.x, rect.x + rect.width, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + rect.height, rect.y + rect.height, rect.y};
    Vector3f world[4];
    for (int32_t i = 0; i < 4; ++i)
        camera.ViewportToWorldPoint(Vector3f(xs[i], ys[i], depth), world[i]);
    // Puts the device's matrices back at the end of the function; the orthographic matrix must not
    // reach the mesh of the next light.
    DeviceMatricesState matrices(device);
    LoadFullScreenOrthoMatrix(0, device, -1.0f, 100.0f);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (int32_t i = 0; i < 4; ++i)
    {
        // The pixel's world position rides in the normal.
        device.ImmediateNormal(world[i].x, world[i].y, world[i].z);
        device.ImmediateVertex(xs[i], ys[i], 0.0f);
    }
    device.ImmediateEnd();
}

// Joins the given colour with the depth of the camera's current target, or of the back buffer when
// it has none, so that light shapes are tested against the scene. Without a colour surface the
// bound targets stay as they were.
void BindWithCameraDepth(Camera& camera, RenderTexture* target)
{
    RenderTexture* current = camera.GetCurrentTargetTexture();
    RenderSurfaceBase* depth =
        current != nullptr ? current->GetDepthSurface() : GetGfxDevice().GetBackBufferDepthSurface();
    RenderSurfaceBase* color = target != nullptr ? target->GetColorSurface() : nullptr;
    if (color == nullptr)
        return;
    RenderTexture* owner = target;
    RenderTexture::SetActiveTargets(1, &color, depth, &owner, 0, -1, 0);
}
// Looked up at each draw: the built-in table's instance IDs are given anew
// each time the engine starts, so a kept one could name nothing or another mesh.
void DrawBuiltinMesh(const char* name, const Matrix4x4f& transform)
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    const int32_t instanceID =
        resources != nullptr ? resources->GetResourceInstanceID(Mesh::kClassID, name) : 0;
    Object* object = DereferenceInstanceIDOfClass(instanceID, Mesh::kClassID);
    if (object == nullptr)
        return;
    ChannelAssigns channels;
    channels.Bind(0, 0);
    channels.Bind(2, 1);
    DrawMeshNow(channels, *static_cast<const Mesh*>(object), transform, -1, 0);
}

// Leaves colour writes off and the marking stencil state set: the caller draws the volume next and
// then has to put the blend state back, as MarkLightVolume does.
const ChannelAssigns* SetupLightStencilPass(int32_t layerBits, int32_t baseReference)
{
    GfxDevice& device = GetGfxDevice();
    const ChannelAssigns* channels =
        Orvel::Material::GetDefault()->SetPassForSubShader(0, GetGlobalPassContext(), 0);
    GfxBlendState noColor;
    noColor.renderTargetWriteMask = 0;
    device.SetBlendState(device.CreateBlendState(noColor));
    GfxRasterState raster;
    // Both faces have to be drawn, because the mark comes from the difference between them.
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    device.SetDepthState(device.CreateDepthState(GfxDepthState{0, kCompareLessEqual}));
    const LightStencil stencil = LightMarkStencil(layerBits, baseReference);
    device.SetStencilState(device.CreateStencilState(stencil.state), stencil.reference);
    return channels;
}

// The kind steers the later steps: 0 may use a marked volume, 1 tests one more stencil bit, and 2
// draws twice. The area test comes first, so an area light is 2 whatever its lightmapping says.
int32_t DeferredLightKind(const LightDataFields& light)
{
    if (light.m_Type == kLightArea)
        return 2;
    if (light.m_ActuallyLightmapped)
        return light.m_Lightmapping == 1 ? 1 : 2;
    return 0;
}

LightVolume ChooseLightVolume(int32_t type, int32_t kind, bool crossesNear, bool crossesFar,
                              float screenRectHeight)
{
    LightVolume volume;
    volume.depthCompare = kCompareLessEqual;
    volume.cullMode = kCullBack;
    const bool local = type == kLightPoint || type == kLightSpot;
    // A mesh that crosses both planes has neither its front nor its back faces complete, so such a
    // light, like one that is neither point nor spot, keeps LightVolume's default shape.
    if (!local || (crossesNear && crossesFar))
        return volume;
    // The height is a share of the view: 0.3 takes the icosphere, while 0.25 or less takes the
    // icosahedron, which has fewer faces.
    volume.shape = type == kLightSpot         ? LightShape::kPyramid
                   : screenRectHeight > 0.25f ? LightShape::kIcosphere
                                              : LightShape::kIcosahedron;
    if (crossesNear)
    {
        // The near plane cuts front faces away, so the back faces are drawn instead, where they
        // lie behind the scene's surface.
        volume.cullMode = kCullFront;
        volume.depthCompare = kCompareGreater;
    }
    // Marking needs both faces, so neither plane may clip the mesh. Only kind 0 qualifies because
    // it draws once: drawing clears the mark, and a second draw would no longer find it.
    volume.marked = kind == 0 && !crossesNear && !crossesFar;
    return volume;
}

// Gathers the stencil bits of the layers the light must not reach. A mask with all 32 bits set
// gives 0; one that lacks only layer 8 gives the bits of that layer.
int32_t LightLayerBits(const LightLayerStencilMap& map, uint32_t cullingMask)
{
    int32_t bits = 0;
    for (uint32_t layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0)
            bits |= map.StencilBitsOf(layer);
    return bits;
}

LightStencil LightDrawStencil(int32_t kind, int32_t draw, int32_t layerBits, bool marked)
{
    LightStencil stencil;
    stencil.state.stencilEnable = 1;
    // Layer bits enter the mask but not the reference, so a pixel passes only where they are
    // clear. For kind 0 with layerBits 1 the mask is 0x81 and the reference 0x80: a stencil value
    // of 0x80 passes and 0x81 fails.
    stencil.state.readMask = uint8_t((kind == 1 ? 0xC0 : 0x80) | layerBits);
    stencil.state.writeMask = 0xFF;
    SetStencilFunctions(stencil.state, kCompareEqual, 0, 0, 0);
    stencil.reference = kind == 1 || (kind == 2 && draw == 0) ? 0xC0 : 0x80;
    if (marked)
    {
        // The mark is cleared as the light draws.
        stencil.state.readMask = uint8_t(stencil.state.readMask | kVolumeMark);
        stencil.reference |= kVolumeMark;
        // Only the mark can be written, so zeroing keeps the geometry and layer bits. For kind 0
        // without layer bits, read mask and reference are both 0x90; a pixel holding 0x90 is lit
        // and left at 0x80, ready for the next light.
        stencil.state.writeMask = kVolumeMark;
        SetStencilFunctions(stencil.state, kCompareEqual, kStencilZero, kStencilZero, kStencilZero);
    }
    return stencil;
}

// A depth failure flips the mark. For a surface inside the volume only the back face fails, so the
// mark stays set. For one in front of the volume both faces fail and flip it twice, and for one
// behind it neither fails, so both end up unmarked.
LightStencil LightMarkStencil(int32_t layerBits, int32_t baseReference)
{
    LightStencil stencil;
    stencil.state.stencilEnable = 1;
    stencil.state.readMask = 0xFF;
    stencil.state.writeMask = kVolumeMark;
    // With layerBits 1 and a base of 192 the reference is 0xC1, and a pixel holding exactly that
    // value is not flipped. Without layer bits no pixel is left out.
    SetStencilFunctions(stencil.state, layerBits != 0 ? kCompareNotEqual : kCompareAlways, 0, 0,
                        kStencilInvert);
    stencil.reference = layerBits | baseReference;
    return stencil;
}

// The z and w of fade go to one of the two vectors and are zero in the other. With fade (1, 2, 3,
// 4) and strength 0.75, the second draw of kind 2 gets (1, 2, 3, 4) and (0.25, 2, 0, 0); other
// draws get (1, 2, 0, 0) and (0.25, 2, 3, 4).
LightDrawFade LightDrawFadeValues(int32_t kind, int32_t draw, const Vector4f& fade, float shadowStrength)
{
    const float shadow = 1.0f - shadowStrength;
    if (kind == 2 && draw == 1)
        return {fade, Vector4f{shadow, fade.y, 0.0f, 0.0f}};
    return {Vector4f{fade.x, fade.y, 0.0f, 0.0f}, Vector4f{shadow, fade.y, fade.z, fade.w}};
}

LightBlend DeferredLightBlend(bool hdr)
{
    // Floats, because SetLightValues stores them in the material's "_SrcBlend" and "_DstBlend"
    // properties.
    return hdr ? LightBlend{1.0f, 1.0f} : LightBlend{2.0f, 0.0f};
}

void RenderDeferredLights(RenderLoopState& state, const ActiveLights& lights, RenderTexture* target,
                          Orvel::Material& material, const LightLayerStencilMap& layers,
                          const DeferredLightPass& pass)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = state.camera;
    const bool wireframe = device.GetWireframe();
    // Shapes have to be filled to cover their pixels; the earlier setting comes back at the end.
    device.SetWireframe(false);
    device.SetOddNegativeScale(false);
    GfxStencilState off;
    LightPassStates states;
    states.defaultStencil = device.CreateStencilState(off);
    states.allColor = device.CreateBlendState(GfxBlendState{});
    ShaderPassContext& context = GetGlobalPassContext();
    {
        // Lives to the end of the block, so the matrices are restored only after the
        // after-lighting command buffers have run.
        DeviceMatricesState matrices(device);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetWorldMatrix(identity);
        camera.GetCommandBuffers().Execute(kCameraEventBeforeLighting, context);
        // Bound after the before-lighting command buffers, which may choose other targets, and
        // ahead of the clear, which acts on whatever is bound.
        BindWithCameraDepth(camera, target);
        if (pass.clearTarget)
            device.Clear(1, pass.clearColor, 1.0f, 0);
        // A main light sits at index 0 and is drawn after the loop. Without one the loop starts at
        // 0 and covers the whole list.
        const size_t first = lights.hasMainLight ? 1 : 0;
        for (size_t i = first; i < lights.lights.size(); ++i)
            if (IsDrawn(lights.lights[i]))
                RenderDeferredLight(state, lights.lights[i], material, layers, pass, states, target);
        if (lights.hasMainLight && !lights.lights.empty() && IsDrawn(lights.lights[0]))
            RenderDeferredLight(state, lights.lights[0], material, layers, pass, states, target);
        // Keywords and stencil are reset ahead of the after-lighting command buffers, so their
        // draws do not inherit those of the last light.
        ResetLightAndShadowKeywords(context);
        device.SetStencilState(states.defaultStencil, 0);
        camera.GetCommandBuffers().Execute(kCameraEventAfterLighting, context);
    }
    device.SetWireframe(wireframe);
}

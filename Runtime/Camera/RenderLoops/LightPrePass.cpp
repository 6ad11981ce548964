/*
 * Draws the opaque items in three stages: geometry writes normals and specular, lights accumulate
 * into a light buffer, and the geometry is drawn again reading that buffer. RenderLightPrePass
 * runs the stages in a fixed order, because the normals pass fills the leftovers and receiver
 * bounds that the shadow steps use, and the depth and normals globals are set before the lights
 * draw. The pool buffers taken here are parked in the state's temp texture slots, from which
 * ReleaseTempTextures returns them. Without a normals buffer the result is kNoGBuffer and the
 * caller draws the items forward.
 */
#include "Runtime/Camera/RenderLoops/LightPrePass.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredDepthPasses.h"
#include "Runtime/Camera/RenderLoops/DeferredLights.h"
#include "Runtime/Camera/RenderLoops/DeferredShadows.h"
#include "Runtime/Camera/RenderLoops/ParallelIntroSort.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"

namespace
{
constexpr int32_t kNormalsSpecSlot = 7;
constexpr int32_t kLightBufferSlot = 8;
constexpr int32_t kFakeLightBufferSize = 16;
constexpr int32_t kLinearReadWrite = 1;
constexpr uint32_t kClearNothing = 4;
constexpr uint32_t kDepthTextureBit = 1u << 0;
constexpr uint32_t kDepthNormalsTextureBit = 1u << 1;

FastPropertyName Property(const char* name)
{
    return FastPropertyName{PropertyNameToID(name)};
}

// Null without graphics settings, in which case no light is drawn and the final pass reads a
// built-in texture. The static id is shared by all calls.
Orvel::Material* PrePassLightMaterial()
{
    static int32_t s_InstanceID = 0;
    GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    if (settings == nullptr)
        return nullptr;
    // Pass 0 lights an LDR buffer, pass 1 an HDR one.
    return settings->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting)
        .GetKeptMaterial(s_InstanceID, 2);
}

// The size serves as width and height alike, so kFakeLightBufferSize gives 16 x 16. Null when
// there is no pool or it yields no buffer. The caller must put the result in a temp texture slot,
// since that is how it gets back to the pool.
RenderTexture* TakeBuffer(int32_t size, int32_t format, const char* name)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    RenderTexture* texture =
        pool != nullptr ? pool->GetTempBuffer(size, size, 0, format, 0, kLinearReadWrite, 1) : nullptr;
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    texture->Create();
    return texture;
}

// One draw yields three results: the buffer, the items left for forward drawing and the receiver
// bounds for the shadow set-up. When it returns null, leftovers and receivers are untouched.
RenderTexture* RenderNormalsSpec(RenderLoopState& state, const RenderItemList& items,
                                 const LightLayerStencilMap& layers, RenderItemList& leftovers,
                                 DeferredReceivers& receivers)
{
    RenderTexture* buffer = TakeBuffer(0, 0, "Deferred NormalsSpec");
    if (buffer == nullptr)
        return nullptr;
    // Stored before anything draws, so the slot is responsible for the release and the returned
    // pointer is only borrowed.
    state.SetTempTexture(kNormalsSpecSlot, buffer);
    Camera& camera = state.camera;
    GfxDevice& device = GetGfxDevice();
    device.SetOddNegativeScale(false);
    BindWithCameraDepth(camera, buffer);
    // A camera that clears nothing gets flag 1, colour only, because the depth belongs to its
    // target and has to keep what was drawn there earlier. Other cameras get 7, which resets depth
    // to 1 and stencil to 0 as well.
    device.Clear(camera.GetClearFlags() == kClearNothing ? 1 : 7, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f,
                 0);
    device.SetViewMatrix(state.worldToCamera);
    ShaderPassContext& context = GetGlobalPassContext();
    camera.GetCommandBuffers().Execute(kCameraEventBeforeGBuffer, context);
    DeferredGeometryPass pass;
    pass.path = Vesperine::kRenderPathPrePass;
    pass.lightMode = kLightModePrePassBase;
    pass.probes = DeferredProbeValues::kPerObject;
    pass.leftovers = &leftovers;
    pass.receivers = &receivers;
    DrawDeferredGeometry(state, items, layers, pass);
    camera.GetCommandBuffers().Execute(kCameraEventAfterGBuffer, context);
    return buffer;
}

// With a null depth, or without depth texture support, the two depth names keep whatever they held
// before; the normals are set either way.
void SetDepthAndNormals(RenderTexture* depth, RenderTexture* normalsSpec)
{
    ShaderPropertySheet& globals = GetGlobalPassContext().properties;
    if (GetGraphicsCaps().hasDepthTextures && depth != nullptr)
    {
        SetTexturePropertyWithIdentityST(depth, Property("_CameraDepthTexture"), globals);
        SetTexturePropertyWithIdentityST(depth, Property("_LastCameraDepthTexture"), globals);
    }
    SetTexturePropertyWithIdentityST(normalsSpec, Property("_CameraNormalsTexture"), globals);
    SetTexturePropertyWithIdentityST(normalsSpec, Property("_LastCameraNormalsTexture"), globals);
}

// The light buffer, or the fake one when no light draws; null without the
// light material (the final pass then reads the built-in no-light texture).
RenderTexture* RenderPrePassLights(RenderLoopState& state, const ActiveLights& lights,
                                   const LightLayerStencilMap& layers, bool hdr, const Vector4f& fade,
                                   const DeferredShadowLights& shadows)
{
    // Returning here also skips RenderDeferredLights, and with it the lighting events.
    Orvel::Material* material = PrePassLightMaterial();
    if (material == nullptr)
        return nullptr;
    const ColorRGBAf noLight = PrePassNoLightColor(hdr);
    RenderTexture* buffer = nullptr;
    // A failed request leaves the buffer null, just as a camera without lights does, so both cases
    // end with the fake buffer and the final pass still has something to read.
    if (CountDeferredLights(lights) > 0)
        buffer = TakeBuffer(0, hdr ? GetGfxDevice().GetDefaultHDRRenderTextureFormat() : 0, "Light Buffer");
    DeferredLightPass pass;
    pass.passIndex = hdr ? 1 : 0;
    pass.clearTarget = buffer != nullptr;
    pass.clearColor = noLight;
    pass.shadowFade = fade;
    pass.shadows = &shadows;
    // Without a buffer nothing draws, but the lighting events still fire.
    RenderDeferredLights(state, lights, buffer, *material, layers, pass);
    SetDeferredLightmapFade(fade);
    if (buffer == nullptr)
    {
        buffer = TakeBuffer(kFakeLightBufferSize, 0, "Fake Light Buffer");
        if (buffer == nullptr)
            return nullptr;
        // The light pass had no target to clear in this case, so the no-light colour is written
        // here.
        RenderTexture::SetActive(buffer);
        GetGfxDevice().Clear(1, noLight, 1.0f, 0);
    }
    state.SetTempTexture(kLightBufferSlot, buffer);
    return buffer;
}

// Draws the same sorted items a second time. No leftovers or receivers are passed, because
// RenderNormalsSpec has already collected both.
void RenderPrePassFinal(RenderLoopState& state, const RenderItemList& items,
                        const LightLayerStencilMap& layers, RenderTexture* lightBuffer, bool hdr)
{
    Camera& camera = state.camera;
    GfxDevice& device = GetGfxDevice();
    device.SetOddNegativeScale(false);
    // The light stage can leave its own buffer active, so the camera's target is bound again
    // before the clear.
    RenderTexture::SetActive(camera.GetCurrentTargetTexture());
    camera.Clear(true);
    ShaderPassContext& context = GetGlobalPassContext();
    Texture* light = lightBuffer;
    // Black for HDR and white for LDR match what PrePassNoLightColor returns; change one and the
    // other has to follow.
    if (light == nullptr)
        light = hdr ? static_cast<Texture*>(GetBlackTexture()) : static_cast<Texture*>(GetWhiteTexture());
    if (light != nullptr)
        SetTexturePropertyWithIdentityST(light, Property("_LightBuffer"), context.properties);
    camera.GetCommandBuffers().Execute(kCameraEventBeforeFinalPass, context);
    device.SetViewMatrix(state.worldToCamera);
    DeferredGeometryPass pass;
    pass.path = Vesperine::kRenderPathPrePass;
    pass.lightMode = kLightModePrePassFinal;
    pass.writeStencil = false;
    pass.objectLighting = true;
    DrawDeferredGeometry(state, items, layers, pass);
    camera.GetCommandBuffers().Execute(kCameraEventAfterFinalPass, context);
}

// Nothing reads the light buffer after the final pass.
void HintLightBufferNotKept(GfxDevice& device, RenderTexture& lightBuffer)
{
    constexpr int32_t kLightBufferHint = -4;
    for (RenderSurfaceBase* surface : {lightBuffer.GetColorSurface(), lightBuffer.GetDepthSurface()})
        if (surface != nullptr)
            device.SetRenderTargetLoadStoreHint(surface, kLightBufferHint);
}
} // namespace

ColorRGBAf PrePassNoLightColor(bool hdr)
{
    return hdr ? ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f) : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

// The outputs are reset first, so a caller that gets kNoGBuffer sees null textures and depthBound
// false. The opaque list is sorted in place and both geometry passes rely on that order.
DeferredResult RenderLightPrePass(RenderLoopState& state, RenderItemList& opaque, RenderItemList& leftovers,
                                  RenderTexture*& depthTexture, RenderTexture*& depthNormals,
                                  const ActiveLights& lights, bool& depthBound)
{
    depthTexture = nullptr;
    depthNormals = nullptr;
    depthBound = false;
    Camera& camera = state.camera;
    // From here to SyncFence the list belongs to the sort. The steps in between work on the lights
    // and the camera and must not touch opaque.
    JobFence sort =
        StartParallelSort(opaque.data(), opaque.size(), DeferredGBufferItemLess{state.sortByViewDepth != 0});
    const LightLayerStencilMap layers = LightLayerStencilMap::Build(lights);
    const bool hdr = camera.IsHDRActive();
    const Vector4f fade = SetDeferredFrameValues(state);
    // The flag lives in the global context and outlasts this call, so each way out of the function
    // has to set it back to true.
    ShaderPassContext& context = GetGlobalPassContext();
    // The normals pass and the lights drive the stencil themselves.
    context.setsStencilState = false;
    SyncFence(sort);

    DeferredReceivers receivers;
    RenderTexture* normalsSpec = RenderNormalsSpec(state, opaque, layers, leftovers, receivers);
    if (normalsSpec == nullptr)
    {
        context.setsStencilState = true;
        // The caller draws the whole opaque list forward after this result, so no item may be
        // handed back as a leftover too.
        leftovers.resize_uninitialized(0);
        return DeferredResult::kNoGBuffer;
    }
    // Until there is a separate depth texture the normals buffer is reported, with depthBound
    // false. Later depth passes then bind its colour surface together with the camera target's
    // depth.
    depthTexture = normalsSpec;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* depth = camera.GetCurrentTargetTexture();
    const bool es2 = device.GetRenderer() == kGfxRendererOpenGLES20;
    if (es2)
    {
        // OpenGL ES 2 draws the depth in a pass of its own instead of copying it. If that yields
        // nothing, depth stays the camera's target and depthBound stays false.
        if (RenderTexture* baseDepth = RenderLightPrePassBaseDepth(state, opaque, layers))
        {
            depthTexture = depth = baseDepth;
            depthBound = true;
        }
    }
    // The normals pass is what fills leftovers, so this step cannot move above it.
    if (NeedsShadowReceiverDepth(camera, lights))
        RenderShadowReceiverDepth(state, leftovers, normalsSpec,
                                  (camera.GetDepthTextureMode() & kDepthTextureBit) != 0);
    if (!es2)
    {
        bool copied = false;
        RenderTexture* copy = nullptr;
        CopyDeferredDepth(device, state, CameraTargetDepthFormat(camera), copy, copied);
        if (copied)
        {
            depthTexture = depth = copy;
            depthBound = true;
        }
    }
    SetDepthAndNormals(depth, normalsSpec);
    DeferredShadowLights shadows;
    // The light pass keeps a pointer to this local, so the shadows are released only after
    // RenderPrePassLights has returned.
    BuildDeferredShadowLights(state, lights, receivers.min, receivers.max, receivers.leftovers, shadows);
    RenderTexture* lightBuffer = RenderPrePassLights(state, lights, layers, hdr, fade, shadows);
    ReleaseDeferredShadowLights(shadows);
    context.setsStencilState = true;
    ClearStencilAfterLighting(camera);
    RenderPrePassFinal(state, opaque, layers, lightBuffer, hdr);
    if (lightBuffer != nullptr)
        HintLightBufferNotKept(device, *lightBuffer);
    // Combining may change the active target, so the camera's own is bound again for the steps
    // that follow in the frame.
    if ((camera.GetDepthTextureMode() & kDepthNormalsTextureBit) != 0)
    {
        depthNormals = CombineDepthNormals(state);
        RenderTexture::SetActive(camera.GetCurrentTargetTexture());
    }
    device.SetViewMatrix(state.worldToCamera);
    device.SetOddNegativeScale(false);
    return DeferredResult::kDrawn;
}

/*
 * Produces the depth and depth-normals textures that deferred rendering needs beside its geometry,
 * and draws the depth of items left over for forward rendering. Helpers that make a texture take
 * it through TakeCameraSizedTexture and enter it in a slot of the RenderLoopState, whose release
 * of the table ends its use. A null result or an untouched output means that no texture was made,
 * and the caller has to do without it. Some helpers change the active target and do not set the
 * old one back themselves, so the caller binds its own afterwards.
 */
#include "Runtime/Camera/RenderLoops/DeferredDepthPasses.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/ImageFilters/ImageFilters.h"
#include "Runtime/Camera/Passes/DepthPass.h"
#include "Runtime/Camera/RenderLoops/DeferredLights.h"
#include "Runtime/Camera/RenderLoops/DeferredShading.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"

namespace
{
constexpr int32_t kPointFilter = 0;
constexpr int32_t kLinearReadWrite = 1;
constexpr uint32_t kCombineHideFlags = 61;
constexpr uint32_t kDepthTextureBit = 1u << 0;

// Null when there is no pool or the pool gives no texture. The result is the caller's to look
// after until SetTempTexture enters it in the table.
RenderTexture* TakeCameraSizedTexture(int32_t depthFormat, int32_t colorFormat, uint32_t flags,
                                      const char* name)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    RenderTexture* texture =
        pool != nullptr ? pool->GetTempBuffer(0, 0, depthFormat, colorFormat, flags, kLinearReadWrite, 1)
                        : nullptr;
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    // Point filtering returns stored depths unmixed; blending across an edge would give a depth
    // that belongs to no surface.
    texture->SetFilterMode(kPointFilter);
    texture->Create();
    return texture;
}

bool IsForwardShadowReceiver(const RenderItem& item)
{
    const Vesperine::RuntimeShader* shader =
        item.shader != nullptr ? item.shader->GetRuntimeShader() : nullptr;
    // A negative entry means that the shader has no sub-shader for the path. The node is read only
    // once the shader has qualified.
    return shader != nullptr && shader->pathSubShaders[Vesperine::kRenderPathForward] >= 0 &&
           item.node->draw.ReceivesShadows();
}

// Kept by instance ID so a material destroyed with its scene is made again;
// once the engine has started again in this process the ID may name another
// material, which is kept only when it is over the combine shader.
Orvel::Material* CombineMaterial()
{
    static int32_t s_InstanceID = 0;
    ScriptMapper* mapper = GetScriptMapperIfExists();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr;
    if (shader == nullptr)
        return nullptr;
    if (Object* object = DereferenceInstanceIDOfClass(s_InstanceID, Orvel::Material::kClassID))
    {
        auto* kept = static_cast<Orvel::Material*>(object);
        if (kept->GetShaderInstanceID() == shader->GetInstanceID())
            return kept;
    }
    Orvel::Material* material = Orvel::Material::CreateMaterial(shader, kCombineHideFlags);
    // A failed creation leaves 0 here instead of a stale ID.
    s_InstanceID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

int32_t CameraTargetDepthFormat(const Camera& camera)
{
    constexpr int32_t kDepth24 = 2;
    const RenderTexture* target = camera.GetCurrentTargetTexture();
    // A target with depth format 0 is treated like the back buffer: format 0 gives 2, while format
    // 1 stays 1.
    return target != nullptr && target->GetDepthFormat() != 0 ? target->GetDepthFormat() : kDepth24;
}

RenderTexture* RenderLightPrePassBaseDepth(RenderLoopState& state, const RenderItemList& items,
                                           const LightLayerStencilMap& layers)
{
    constexpr int32_t kDepth24 = 2;
    constexpr int32_t kDepthColorFormat = 1;
    RenderTexture* texture = TakeCameraSizedTexture(kDepth24, kDepthColorFormat, 0, "Deferred BasePassDepth");
    if (texture == nullptr)
        return nullptr;
    // Made active ahead of the clear and the geometry, which go to whatever is bound. The earlier
    // target is not restored here.
    RenderTexture::SetActive(texture);
    state.SetTempTexture(kBasePassDepthSlot, texture);
    GfxDevice& device = GetGfxDevice();
    device.Clear(7, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    device.SetViewMatrix(state.worldToCamera);
    DeferredGeometryPass pass;
    pass.path = Vesperine::kRenderPathPrePass;
    pass.lightMode = kLightModePrePassBase;
    pass.writeStencil = false;
    DrawDeferredGeometry(state, items, layers, pass);
    return texture;
}

// target and copied are written only on success, so the caller must set both beforehand and can go
// on with its earlier texture when copied stays false.
void CopyDeferredDepth(GfxDevice& device, RenderLoopState& state, int32_t depthFormat, RenderTexture*& target,
                       bool& copied)
{
    const int32_t renderer = device.GetRenderer();
    if (renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore)
        return;
    constexpr uint32_t kPoolDepthFlag = 4;
    RenderTexture* texture = TakeCameraSizedTexture(depthFormat, 1, kPoolDepthFlag, "Deferred Depth");
    if (texture == nullptr)
        return;
    state.SetTempTexture(kDeferredDepthSlot, texture);
    device.ResolveDepthIntoTexture(texture->GetColorSurface(), texture->GetDepthSurface());
    target = texture;
    copied = true;
}

RenderTexture* CombineDepthNormals(RenderLoopState& state)
{
    // Looked up before the pool is asked, so a missing shader takes no texture.
    Orvel::Material* material = CombineMaterial();
    if (material == nullptr)
        return nullptr;
    RenderTexture* texture = TakeCameraSizedTexture(0, 0, 0, "Camera DepthNormals");
    if (texture == nullptr)
        return nullptr;
    RenderTexture::SetActive(texture);
    GetGfxDevice().Clear(1, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    // No source texture is passed, so the combine shader has to find its inputs in shader
    // properties set earlier.
    ImageFilters::Blit(nullptr, texture, material, 0, false, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    state.SetTempTexture(kCameraDepthNormalsSlot, texture);
    // Both names below get the same texture, so a shader that reads either one sees this result.
    ShaderPropertySheet& globals = GetGlobalPassContext().properties;
    SetTexturePropertyWithIdentityST(
        texture, FastPropertyName{PropertyNameToID("_CameraDepthNormalsTexture")}, globals);
    SetTexturePropertyWithIdentityST(
        texture, FastPropertyName{PropertyNameToID("_LastCameraDepthNormalsTexture")}, globals);
    return texture;
}

bool NeedsShadowReceiverDepth(const Camera& camera, const ActiveLights& lights)
{
    if (!GetGraphicsCaps().hasDepthTextures)
        return false;
    // Only this bit of the mode counts: a mode of 3 contains it, while 2 does not and goes on to
    // the light test.
    if ((camera.GetDepthTextureMode() & kDepthTextureBit) != 0)
        return true;
    if (!lights.hasMainLight || lights.lights.empty())
        return false;
    // The main light is expected at index 0 whenever hasMainLight is set; RenderDeferredLights
    // relies on the same order.
    const ActiveLight& main = lights.lights[0];
    return main.type == kLightDirectional && main.light != nullptr && main.light->m_Shadows.m_Type != 0;
}

void RenderShadowReceiverDepth(RenderLoopState& state, const RenderItemList& leftovers, RenderTexture* color,
                               bool depthTextureRequested)
{
    RenderItemList receivers(kMemTempAlloc);
    // The filtered list is filled only when no depth texture was asked for; otherwise items refers
    // to leftovers directly and nothing is copied.
    if (!depthTextureRequested)
    {
        for (const RenderItem& item : leftovers)
            if (IsForwardShadowReceiver(item))
                receivers.push_back(item);
    }
    const RenderItemList& items = depthTextureRequested ? leftovers : receivers;
    if (items.empty())
        return;
    // The camera's own depth is bound and not cleared, so the leftovers add to the depth already
    // drawn there.
    BindWithCameraDepth(state.camera, color);
    RenderDepthFromItems(items, nullptr, -1, false, GetGlobalPassContext());
}

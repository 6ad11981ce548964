/*
 * Turns a directional light's shadow map into a full-screen mask for later lighting passes. The
 * collect function gets a cached material and a pooled target, clears the target to full light,
 * then draws one quad whose corners carry rays to the far plane. The light's command buffers run
 * on either side of that draw, and the shader keywords are switched before and after it. Soft
 * shadows may select a filtered subshader; other cases use subshader 0.
 */
#include "Runtime/Lighting/ScreenSpaceShadows.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"

namespace
{
constexpr uint32_t kCollectHideFlags = 61;
constexpr int32_t kSoftShadows = 2;
constexpr int32_t kSoftShaderLevel = 30;
constexpr int32_t kLightDirectionalType = 1;
constexpr int32_t kLightEventBeforeMask = 2;
constexpr int32_t kLightEventAfterMask = 3;
constexpr int32_t kColorARGB32 = 0;
constexpr int32_t kLinearReadWrite = 1;
constexpr uint32_t kClearColor = 1;
constexpr int32_t kPrimitiveQuads = 2;

StaticPropertyName s_ShadowMapTexture("_ShadowMapTexture");

// Kept by instance ID, as the depth-normals combine material is, so a
// material destroyed with the engine is made again on the next start.
Orvel::Material* CollectMaterial()
{
    static int32_t s_InstanceID = 0;
    ScriptMapper* mapper = GetScriptMapperIfExists();
    Shader* shader =
        mapper != nullptr ? mapper->FindShader("Hidden/Internal-PrePassCollectShadows") : nullptr;
    // The shader is looked up on each call, before the kept material, so a material left from
    // earlier is not returned when the shader can't be found.
    if (shader == nullptr)
        return nullptr;
    if (Object* object = DereferenceInstanceIDOfClass(s_InstanceID, Orvel::Material::kClassID))
    {
        auto* kept = static_cast<Orvel::Material*>(object);
        // A kept material counts only while it was built on the shader just found; if the lookup
        // now yields another shader instance, a new material replaces it.
        if (kept->GetShaderInstanceID() == shader->GetInstanceID())
            return kept;
    }
    Orvel::Material* material = Orvel::Material::CreateMaterial(shader, kCollectHideFlags);
    // A failed creation stores 0, so no stale ID is kept and the next call tries again.
    s_InstanceID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// The quad's normals carry the view-space ray to the far plane, which the
// pass scales by the pixel's linear depth.
void DrawCollectQuad(const Camera& camera, const ChannelAssigns* channels)
{
    GfxDevice& device = GetGfxDevice();
    const float farPlane = camera.GetProjectionFar();
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    // The flip is applied after the camera transform and negates only z: a corner at camera-space
    // z -100 becomes 100, which a linear depth of 0.25 then scales to 25.
    const Matrix4x4f toView = flip * camera.GetWorldToCameraMatrix();
    const float us[4] = {0, 1, 1, 0};
    const float vs[4] = {0, 0, 1, 1};
    DeviceMatricesState matrices(device);
    LoadFullScreenOrthoMatrix(0, device, -1.0f, 100.0f);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    // The corners go round the quad: (0,0), (1,0), (1,1), (0,1). One u, v pair gives the viewport
    // point, the texture coordinate and the position, so each ray belongs to the pixel it lands
    // on. All four rays end on the far plane, so interpolating between them stays exact.
    for (int32_t i = 0; i < 4; ++i)
    {
        Vector3f world;
        camera.ViewportToWorldPoint(Vector3f(us[i], vs[i], farPlane), world);
        const Vector3f ray = toView.MultiplyPoint3(world);
        device.ImmediateTexCoord(0, us[i], vs[i], 0.0f);
        device.ImmediateNormal(ray.x, ray.y, ray.z);
        device.ImmediateVertex(us[i], vs[i], 0.1f);
    }
    device.ImmediateEnd();
}
} // namespace

int32_t ChooseShadowCollectSubShader(const Shader& shader, int32_t shadowType)
{
    // All three conditions must hold: type 2 at shader level 30 goes on to the tag search, while
    // level 29 gets subshader 0.
    if (shadowType != kSoftShadows || !SoftShadowsPossible() ||
        GetGraphicsCaps().shaderLevel < kSoftShaderLevel)
        return 0;
    const int32_t filtered =
        shader.GetSubShaderWithTagValue(ShaderTagNameToID("ShadowmapFilter"), ShaderTagNameToID("PCF_5x5"));
    return filtered >= 0 ? filtered : 0;
}

RenderTexture* CollectScreenSpaceShadows(Camera& camera, const SharedLightData& light,
                                         RenderTexture& shadowMap, int32_t shadowType,
                                         ShaderPassContext& context)
{
    Orvel::Material* material = CollectMaterial();
    RenderBufferManager* pool = GetRenderBufferManager();
    if (material == nullptr || pool == nullptr)
        return nullptr;
    // Set before the pass is chosen below, since the pass is set from this same context. The last
    // two arguments change once the mask is drawn.
    SetShadowKeywords(context, kLightDirectionalType, shadowType, false, false);
    RenderTexture* mask = pool->GetTempBuffer(-1, -1, 0, kColorARGB32, 0, kLinearReadWrite, 1);
    if (mask == nullptr)
    {
        RenderTexture::SetActive(nullptr);
        return nullptr;
    }
    mask->SetName("Screenspace ShadowMap");
    RenderTexture::SetActive(mask);
    GfxDevice& device = GetGfxDevice();
    // Red and blue one: full light in both channels the lighting passes read.
    device.Clear(kClearColor, ColorRGBAf(1, 0, 1, 0), 1.0f, 0);
    material->SetTextureProperty(s_ShadowMapTexture, &shadowMap);
    // Runs with the mask bound and cleared but before the collection pass is set, so state these
    // commands change can't displace that pass.
    light.commandBuffers.Execute(kLightEventBeforeMask, context);
    Shader* shader = material->GetShader();
    const int32_t subShader = shader != nullptr ? ChooseShadowCollectSubShader(*shader, shadowType) : 0;
    // Without channels nothing is drawn, and the mask is still returned, holding the clear colour
    // plus whatever the command buffers drew.
    if (const ChannelAssigns* channels = material->SetPassForSubShader(0, context, subShader))
        DrawCollectQuad(camera, channels);
    // Only after the draw that samples it: once released, the map can be handed out again, so the
    // caller must not use or release it after a non-null return.
    pool->ReleaseTempBuffer(&shadowMap);
    SetShadowKeywords(context, kLightDirectionalType, shadowType, true, SoftShadowsPossible());
    light.commandBuffers.Execute(kLightEventAfterMask, context);
    return mask;
}

/*
 * Gives the deferred paths' lights their shadows in two steps. BuildDeferredShadowLights finds,
 * per shadowed light in view, a cached map or the casters for a new one; SetupDeferredLightShadow
 * looks that record up again just before the light draws and leaves the keywords, material and
 * render target ready for it. The records point at the elements of the ActiveLights list, so that
 * list must stay in place between the two steps. ReleaseDeferredShadowLights comes last, when no
 * light will draw its map any more.
 */
#include "Runtime/Camera/RenderLoops/DeferredShadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredLights.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>

namespace
{
constexpr float kReceiverMargin = 0.01f;
constexpr int32_t kHardShadows = 1;
// The first of the four "_World2Shadow" matrices.
constexpr int32_t kMatWorldToShadow = 5;

StaticPropertyName s_ShadowMapTexture("_ShadowMapTexture");

// 0 turns shadows off for both callers, and is also the answer when no quality settings exist.
int32_t QualityShadows()
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    return quality != nullptr ? quality->GetCurrent().shadows : 0;
}

bool UsesScreenSpaceShadows()
{
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    return settings != nullptr && settings->GetShaderSettings().useScreenSpaceShadows;
}

// The shadow cache's key for a light. Find and Insert must both use it, or a kept map would not be
// found again.
int32_t LightID(const ActiveLight& light)
{
    return light.light->ownerInstanceID;
}

// Call it once the map exists: the matrices in data and the texture's size both come from it.
void SetSamplingValues(const ActiveLight& light, const ShadowMapData& data, RenderTexture& texture,
                       Orvel::Material& material, ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    // All four matrices are written whatever the light type, so none of an earlier light's stays
    // behind.
    for (int32_t split = 0; split < 4; ++split)
        device.GetBuiltinParamValues().SetMatrix(kMatWorldToShadow + split, data.worldToShadow[split]);
    if (light.type == kLightPoint)
    {
        const Vector3f position = light.light->GetWorldPosition();
        // w is one over the range, so a distance times w reaches 1 at the light's range: range 10
        // gives 0.1.
        SetBuiltinVectorByName("_LightPositionRange",
                               Vector4f{position.x, position.y, position.z, 1.0f / light.light->m_Range});
    }
    if (light.type == kLightDirectional)
        SetupCascadeShaderValues(data, context);
    const float w = float(texture.GetDataWidth()), h = float(texture.GetDataHeight());
    // Half a texel along each of the four diagonals; a map 1024 wide gives an x offset of about
    // 0.00049.
    SetBuiltinVectorByName("_ShadowOffsets0", Vector4f{-0.5f / w, -0.5f / h, 0, 0});
    SetBuiltinVectorByName("_ShadowOffsets1", Vector4f{0.5f / w, -0.5f / h, 0, 0});
    SetBuiltinVectorByName("_ShadowOffsets2", Vector4f{-0.5f / w, 0.5f / h, 0, 0});
    SetBuiltinVectorByName("_ShadowOffsets3", Vector4f{0.5f / w, 0.5f / h, 0, 0});
    material.SetTextureProperty(s_ShadowMapTexture, &texture);
}
} // namespace

// Compares addresses, so pass the same ActiveLight object the records were built from, not a copy
// of it.
const DeferredShadowLight* DeferredShadowLights::Find(const ActiveLight* light) const
{
    for (const DeferredShadowLight& record : records)
        if (record.light == light)
            return &record;
    return nullptr;
}

void BuildDeferredShadowLights(RenderLoopState& state, const ActiveLights& lights,
                               const Vector3f& receiversMin, const Vector3f& receiversMax,
                               bool leftoverReceivers, DeferredShadowLights& out)
{
    // Set ahead of the early return, so the flag holds even when no record is made.
    out.leftoverReceivers = leftoverReceivers;
    // Bounds that no receiver has grown still have min at +infinity and max at -infinity, which
    // this comparison catches.
    if (receiversMin.x > receiversMax.x || QualityShadows() == 0 || state.cullingOutput == nullptr)
        return;
    const Vector3f margin(kReceiverMargin, kReceiverMargin, kReceiverMargin);
    const Vector3f low = receiversMin - margin, high = receiversMax + margin;
    const AABB receivers{(low + high) * 0.5f, (high - low) * 0.5f};
    for (const ActiveLight& light : lights.lights)
    {
        if (light.light == nullptr || light.isOffScreen || light.light->m_Shadows.m_Type == 0)
            continue;
        DeferredShadowLight record;
        record.light = &light;
        record.cached = state.shadowCache != nullptr ? state.shadowCache->Find(LightID(light)) : nullptr;
        if (record.cached == nullptr)
            record.casters = CullShadowCasters(*state.cullingOutput, light, receivers);
        if (record.cached != nullptr || record.casters != nullptr)
            *out.records.emplace_back() = record;
    }
}

void ReleaseDeferredShadowLights(DeferredShadowLights& lights)
{
    for (DeferredShadowLight& record : lights.records)
    {
        ReleaseShadowMapJob(record.casters);
        // Cleared so that a released job can be neither drawn nor handed back a second time.
        record.casters = nullptr;
    }
}

RenderTexture* SetupDeferredLightShadow(RenderLoopState& state, const DeferredShadowLights* lights,
                                        const ActiveLight& light, Orvel::Material& material,
                                        RenderTexture* target, ShaderPassContext& context)
{
    const DeferredShadowLight* record = lights != nullptr ? lights->Find(&light) : nullptr;
    const int32_t quality = QualityShadows();
    if (record == nullptr || quality == 0)
    {
        // Without this the light would draw with the shadow keywords of the light before it.
        ResetLightAndShadowKeywords(context);
        return nullptr;
    }
    const SharedLightData& data = *light.light;
    // The hard-shadow quality level caps the type: a light of type 2 gets min(2, 1) = 1, while
    // higher levels leave it at 2.
    const int32_t shadowType =
        quality == kHardShadows ? std::min(data.m_Shadows.m_Type, kHardShadows) : data.m_Shadows.m_Type;
    SetShadowKeywords(context, light.type, shadowType, false, SoftShadowsPossible());
    GfxDevice& device = GetGfxDevice();
    ShadowMapData shadow;
    RenderTexture* texture = nullptr;
    {
        // The guard's scope ends before the sampling values are set, so the view set here and the
        // matrices of the map drawing don't reach the light's own draw.
        DeviceMatricesState matrices(device);
        device.SetViewMatrix(state.worldToCamera);
        if (record->cached != nullptr)
        {
            shadow = record->cached->data;
            texture = record->cached->texture;
        }
        else if (record->casters != nullptr)
            texture = RenderShadowMap(*record->casters, context, shadow);
    }
    if (texture == nullptr)
    {
        // The shadow keywords are already on at this point and have to go off again, as there is
        // no map to sample.
        ResetLightAndShadowKeywords(context);
        return nullptr;
    }
    SetSamplingValues(light, shadow, *texture, material, context);
    if (record->cached == nullptr && light.type == kLightDirectional)
    {
        Camera& camera = state.camera;
        if (RenderTexture* mask = CollectScreenSpaceShadowMap(camera, light, *texture, shadowType, context))
        {
            texture = mask;
            shadow.screenSpace = true;
            material.SetTextureProperty(s_ShadowMapTexture, mask);
        }
    }
    else if (record->cached != nullptr)
        SetShadowKeywords(context, light.type, shadowType, shadow.screenSpace, SoftShadowsPossible());
    BindWithCameraDepth(state.camera, target);
    if (record->cached != nullptr)
        return nullptr;
    // Items drawn forward after the path sample the map again from the cache.
    const bool keep =
        lights->leftoverReceivers && (UsesScreenSpaceShadows() || light.type != kLightDirectional);
    // The cache takes the texture over here, hence the null answer. A directional light's map is
    // kept only with screen-space shadows; otherwise the caller gets the texture to release.
    if (keep && state.shadowCache != nullptr)
    {
        state.shadowCache->Insert(LightID(light), texture, shadow);
        return nullptr;
    }
    return texture;
}

/*
 * Turns the shadow-receiving items of a forward call into one shadow map per light and sets the
 * shader values to sample it. Control passes through the functions in order: receiver bounds
 * gather in a record, preparation finds a cached map or culls casters against those bounds,
 * rendering fills the record's texture and data, and sampling set-up reads them. Bounds must
 * therefore be complete before preparation, and caster jobs may be released only after rendering
 * has used them. The records and the camera's shadow cache are the state that links these steps.
 */
#include "Runtime/Camera/RenderLoops/ForwardShadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Lighting/ShadowCache.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>

namespace
{
// Receiver bounds grow by this much on every side before casters are culled.
constexpr float kReceiverMargin = 0.01f;
constexpr int32_t kKeywordShadowsSingleCascade = 12;
// The first of the four "_World2Shadow" matrices.
constexpr int32_t kMatWorldToShadow = 5;

// The cache key: lookup and insertion both go through this ID, so a map can be found again by a
// later call whose records are new.
int32_t LightID(const ActiveLight& light)
{
    return light.light->ownerInstanceID;
}

// A cache hit makes the receiver bounds irrelevant and leaves casters null. On a miss
// shadowTexture stays null until RenderForwardShadowMap draws it.
void PrepareRecord(RenderLoopState& state, ForwardShadowLight& record)
{
    const ShadowCache::Entry* entry =
        state.shadowCache != nullptr ? state.shadowCache->Find(LightID(*record.light)) : nullptr;
    if (entry != nullptr)
    {
        record.cached = entry;
        record.shadowTexture = entry->texture;
        std::copy(std::begin(entry->data.splits), std::end(entry->data.splits), record.splits);
        return;
    }
    // Receivers spanning 0 to 2 on an axis become -0.01 to 2.01, so centre 1 and extent 1.01. At
    // least one receiver must have been added: with the initial infinities the centre would be
    // NaN.
    const Vector3f margin(kReceiverMargin, kReceiverMargin, kReceiverMargin);
    const Vector3f low = record.receiverMin - margin, high = record.receiverMax + margin;
    const AABB receivers{(low + high) * 0.5f, (high - low) * 0.5f};
    if (state.cullingOutput != nullptr)
        record.casters = CullShadowCasters(*state.cullingOutput, *record.light, receivers);
}

StaticPropertyName s_ShadowMapTexture("_ShadowMapTexture");

// Absent graphics settings count as off, which keeps the plain shadow map.
bool UsesScreenSpaceShadows()
{
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    return settings != nullptr && settings->GetShaderSettings().useScreenSpaceShadows;
}

void SetBuiltinMatrix(int32_t index, const Matrix4x4f& value)
{
    if (HasGfxDevice())
        GetGfxDevice().GetBuiltinParamValues().SetMatrix(index, value);
}
} // namespace

// Because the corners start as inverted infinities, the first box replaces both of them and no
// test for an empty record is needed.
void ForwardShadowLight::AddReceiver(const AABB& bounds)
{
    const Vector3f low = bounds.GetMin(), high = bounds.m_Center + bounds.m_Extent;
    receiverMin = Vector3f(std::min(receiverMin.x, low.x), std::min(receiverMin.y, low.y),
                           std::min(receiverMin.z, low.z));
    receiverMax = Vector3f(std::max(receiverMax.x, high.x), std::max(receiverMax.y, high.y),
                           std::max(receiverMax.z, high.z));
}

ForwardShadowLight* FindForwardShadowLight(const ActiveLight* light, ForwardShadowLight* main,
                                           ForwardShadowLights& additional)
{
    if (main != nullptr && main->light == light)
        return main;
    for (ForwardShadowLight& record : additional)
        if (record.light == light)
            return &record;
    return nullptr;
}

void AddShadowReceiverBounds(const AABB& bounds, const ActiveLight& light, const RenderLoopState& state,
                             ForwardShadowLights& records, float shadowDistance)
{
    // Null is passed for the main record, so only the given list is searched.
    if (ForwardShadowLight* record = FindForwardShadowLight(&light, nullptr, records))
    {
        record->AddReceiver(bounds);
        return;
    }
    // The negated third row of the view matrix gives depth in front of the camera. With a shadow
    // distance of 40, a light at depth 60 with range 10 reaches no nearer than 50 and gets no
    // record; with range 25 it reaches 35 and does.
    if (light.type != kLightDirectional)
    {
        const Vector3f position = light.light->GetWorldPosition();
        const Matrix4x4f& view = state.worldToCamera;
        const float viewDepth = -(view.Get(2, 0) * position.x + view.Get(2, 1) * position.y +
                                  view.Get(2, 2) * position.z + view.Get(2, 3));
        if (viewDepth - light.light->m_Range > shadowDistance)
            return;
    }
    ForwardShadowLight& record = *records.emplace_back();
    // Assigning a fresh record guarantees null pointers and inverted bounds before the first
    // receiver is added.
    record = ForwardShadowLight();
    record.light = &light;
    record.AddReceiver(bounds);
}

bool PrepareForwardShadowLights(RenderLoopState& state, ForwardShadowLight* main,
                                ForwardShadowLights& additional)
{
    if (main != nullptr)
        PrepareRecord(state, *main);
    for (ForwardShadowLight& record : additional)
        PrepareRecord(state, record);
    // The result covers the main record alone; an additional record without a shadow stays in the
    // list, and HasShadow tells it apart.
    return main != nullptr && main->HasShadow();
}

void RenderForwardShadowMap(RenderLoopState& state, ForwardShadowLight& record, bool cascades,
                            ShaderPassContext& context)
{
    const ActiveLight& light = *record.light;
    SetForwardShadowKeywords(context, light, false, cascades);
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(state.worldToCamera);
    // Texture and splits were already copied by PrepareRecord, so only the data is still to be
    // filled in.
    if (const ShadowCache::Entry* entry = record.cached)
    {
        record.data = entry->data;
        return;
    }
    if (record.casters == nullptr)
        return;
    record.shadowTexture = RenderShadowMap(*record.casters, context, record.data);
    std::copy(std::begin(record.data.splits), std::end(record.data.splits), record.splits);
    // The flag turns true only once a mask exists; if collection gives null, the record keeps the
    // ordinary map and the flag still matches it.
    record.data.screenSpace = false;
    if (light.type == kLightDirectional && record.shadowTexture != nullptr && UsesScreenSpaceShadows())
        if (RenderTexture* mask = CollectScreenSpaceShadows(state, record, context))
        {
            record.shadowTexture = mask;
            record.data.screenSpace = true;
        }
    // Insertion waits until the mask has replaced the map, so the cached texture and its
    // screenSpace flag agree. Finding the entry again lets HasShadow stay true after the casters
    // are released.
    if (record.shadowTexture != nullptr && state.shadowCache != nullptr)
    {
        state.shadowCache->Insert(LightID(light), record.shadowTexture, record.data);
        record.cached = state.shadowCache->Find(LightID(light));
    }
}

RenderTexture* CollectScreenSpaceShadows(RenderLoopState& state, const ForwardShadowLight& record,
                                         ShaderPassContext& context)
{
    Camera& camera = state.camera;
    camera.SetupRender(context, state.worldToCamera, camera.GetProjectionMatrix(), 0);
    SetupShadowMapSampling(state, record, context);
    SetupCascadeShaderValues(record.data, context);
    const SharedLightData& light = *record.light->light;
    SetLightColorAndCookie(light, context, 1.0f);
    // The record must still hold the drawn map here, not null, since it is dereferenced; the
    // caller tests this first.
    return CollectScreenSpaceShadowMap(camera, *record.light, *record.shadowTexture, light.m_Shadows.m_Type,
                                       context);
}

void SetupShadowMapSampling(const RenderLoopState& state, const ForwardShadowLight& record,
                            ShaderPassContext& context)
{
    // The four splits fill matrix indices 5 to 8.
    for (int32_t split = 0; split < 4; ++split)
        SetBuiltinMatrix(kMatWorldToShadow + split, record.data.worldToShadow[split]);
    context.properties.SetTexture(s_ShadowMapTexture, record.shadowTexture);
    const SharedLightData& light = *record.light->light;
    if (record.light->type == kLightPoint)
    {
        const Vector3f position = light.GetWorldPosition();
        // The w component is the reciprocal of the range: 0.1 for a range of 10.
        SetBuiltinVectorByName("_LightPositionRange",
                               Vector4f{position.x, position.y, position.z, 1.0f / light.m_Range});
    }
    const Vector4f fade = ComputeShadowFade(state.camera, light.m_Shadows.m_Strength);
    SetBuiltinVectorByName("orvel_LightmapFade", fade);
    SetBuiltinVectorByName("_LightShadowData", fade);
    // A record without a texture uses a size of 1, which avoids reading through null and keeps the
    // divisions below finite.
    const float w = record.shadowTexture != nullptr ? float(record.shadowTexture->GetDataWidth()) : 1.0f;
    const float h = record.shadowTexture != nullptr ? float(record.shadowTexture->GetDataHeight()) : 1.0f;
    // The four offsets are the diagonal half-texel steps; for a map 1024 wide, x is plus or minus
    // 0.5 / 1024, about 0.000488.
    SetBuiltinVectorByName("_ShadowOffsets0", Vector4f{-0.5f / w, -0.5f / h, 0, 0});
    SetBuiltinVectorByName("_ShadowOffsets1", Vector4f{0.5f / w, -0.5f / h, 0, 0});
    SetBuiltinVectorByName("_ShadowOffsets2", Vector4f{-0.5f / w, 0.5f / h, 0, 0});
    SetBuiltinVectorByName("_ShadowOffsets3", Vector4f{0.5f / w, 0.5f / h, 0, 0});
}

void SetForwardShadowKeywords(ShaderPassContext& context, const ActiveLight& light, bool screenSpace,
                              bool cascades)
{
    SetShadowKeywords(context, light.type, light.light->m_Shadows.m_Type, screenSpace, SoftShadowsPossible());
    // The keyword is switched off explicitly as well, or one set for an earlier directional light
    // would carry over to the next light on the same context.
    if (light.type == kLightDirectional && !cascades)
        context.keywords.Enable(kKeywordShadowsSingleCascade);
    else
        context.keywords.Disable(kKeywordShadowsSingleCascade);
}

void ReleaseForwardShadowCasterData(ForwardShadowLight* main, ForwardShadowLights& additional)
{
    const auto release = [](ForwardShadowLight& record)
    {
        // Cached records arrive here with null casters, so the release call has to accept null.
        // Clearing the pointer afterwards keeps HasShadow from counting a released job.
        ReleaseShadowMapJob(record.casters);
        record.casters = nullptr;
    };
    if (main != nullptr)
        release(*main);
    for (ForwardShadowLight& record : additional)
        release(record);
}

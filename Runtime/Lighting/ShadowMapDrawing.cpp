/*
 * Turns a prepared shadow job into a rendered shadow map. DrawShadowMap waits for the job, takes a
 * temporary texture and queues DrawShadowMapCommand with the header as its argument. The command
 * picks a routine by light type; that routine activates and clears the target, sets the bias and
 * view, and calls DrawShadowCasters for a face, a cascade or the spot view. The header carries
 * what both sides share: matrices, caster records, pass entries and a copy of the pass context. A
 * record's visibility mask decides which slices draw it.
 */
#include "Runtime/Lighting/ShadowMapDrawing.h"

#include "Runtime/Camera/BillboardParams.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardRendering.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/ActiveLight.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Lighting/ShadowCasterSort.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Lighting/ShadowMapJob.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int32_t kDepth16 = 1;
constexpr int32_t kClearAll = 7;
constexpr int32_t kSoftShadows = 2;
constexpr int32_t kSoftShaderLevel = 30;
constexpr float kSoftNormalBiasScale = 2.5f;
constexpr int32_t kCullOff = 0;
// Doubles as the state without an override: DrawShadowCasters starts from it and gives it back to
// the device when it is done.
constexpr int32_t kCullNone = -1;
// The light's command buffers run before and after its casters draw.
constexpr int32_t kLightEventBeforeCasters = 0;
constexpr int32_t kLightEventAfterCasters = 1;
// Renderer types whose normals do not follow their geometry (billboards,
// trails, lines and particles) take no normal offset.
constexpr uint32_t kFirstFlatRendererType = 5;
constexpr uint32_t kLastFlatRendererType = 8;

bool UsesScreenSpaceShadows()
{
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    return settings != nullptr && settings->GetShaderSettings().useScreenSpaceShadows;
}

// OpenGL ES depth ranges are twice as deep in clip space.
float DepthBias(float bias)
{
    return GetGraphicsCaps().isGLES ? bias * 2.0f : bias;
}

// Shaders that clip against the camera's planes clip against the shadow view's.
void SetView(GfxDevice& device, const Matrix4x4f& projection, const Matrix4x4f& view)
{
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    // Has to follow both setters, since the device is all it is given to find the new matrices in.
    UpdateCameraWorldClipPlanes(device);
}

void RunLightEvent(const ShadowMapJobHeader& header, int32_t event, ShaderPassContext& context)
{
    if (header.light != nullptr && header.light->light != nullptr)
        header.light->light->commandBuffers.Execute(event, context);
}

void ClearMap(GfxDevice& device)
{
    // White and depth 1 both stand for the far end, so a texel that no caster covers shadows
    // nothing.
    device.Clear(kClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
}

bool SameLODFadeStep(float a, float b)
{
    // Fades can share a batch only when both are positive, both zero or both negative. Positive
    // ones compare in sixteenths: 0.50 and 0.55 both give step 8, while 0.57 gives 9 and starts a
    // new batch. Negative ones must agree to within 1e-6.
    if ((a < 0.0f) != (b < 0.0f) || (a == 0.0f) != (b == 0.0f))
        return false;
    if (a > 0.0f)
        return int32_t(16.0f * a) == int32_t(16.0f * b);
    return a == 0.0f || std::fabs(a - b) <= 1e-6f;
}

void DrawPointLightFaces(ShadowMapJobHeader& header, GfxDevice& device, ShaderPassContext& context,
                         BillboardParamsScope& billboards)
{
    const Vector3f& p = header.lightPosition;
    // The fourth component turns a distance into a share of the range: a range of 20 gives 0.05,
    // so a caster 10 away scales to 0.5. PrepareShadowMapJob turns away a point light whose range
    // does not clear the near plane, so this does not divide by zero.
    SetBuiltinVectorByName("_LightPositionRange", Vector4f{p.x, p.y, p.z, 1.0f / header.range});
    SetBuiltinVectorByName("_WorldSpaceLightPos0", Vector4f{p.x, p.y, p.z, 1.0f});
    SetBuiltinVectorByName("orvel_LightShadowBias", Vector4f{DepthBias(header.bias), 0, 0, 0});
    // One billboard setup, from the first face's view and the light's position, serves all six
    // faces, whereas the cascades each set their own.
    billboards.Set(true, header.faceViews[0], p);
    for (int32_t face = 0; face < 6; ++face)
    {
        RenderTexture::SetActive(header.shadowMap, 0, face);
        ClearMap(device);
        // Once per map, not once per face, and after the first clear, which would otherwise wipe
        // what the commands drew.
        if (face == 0)
            RunLightEvent(header, kLightEventBeforeCasters, context);
        SetView(device, header.faceProjections[face], header.faceViews[face]);
        Plane planes[6];
        ExtractProjectionPlanes(header.faceProjections[face] * header.faceViews[face], planes);
        // The masks are rewritten for each face and use bit 0 alone, which is why every face draws
        // as slice 0. They hold for one face at a time, so this loop must run before each draw.
        for (ShadowCasterRecord& record : header.casterRecords)
            record.visibilityMask = AABBInsidePlanes(*record.bounds, planes, 4) ? 1u : 0u;
        DrawShadowCasters(header, 0, context);
    }
}

void DrawDirectionalCascades(ShadowMapJobHeader& header, GfxDevice& device, ShaderPassContext& context,
                             BillboardParamsScope& billboards)
{
    const Vector3f& d = header.lightDirection;
    SetBuiltinVectorByName("_WorldSpaceLightPos0", Vector4f{d.x, d.y, d.z, 0.0f});
    RenderTexture::SetActive(header.shadowMap);
    ClearMap(device);
    RunLightEvent(header, kLightEventBeforeCasters, context);
    const bool softNormals = header.shadowType == kSoftShadows &&
                             GetGraphicsCaps().shaderLevel >= kSoftShaderLevel && UsesScreenSpaceShadows() &&
                             SoftShadowsPossible();
    // Filtering over a wider area needs a larger offset: a normal bias of 0.4 becomes 1.0 when all
    // the soft-shadow conditions hold.
    const float normalBias = header.normalBias * (softNormals ? kSoftNormalBiasScale : 1.0f);
    for (int32_t cascade = 0; cascade < header.cascadeCount; ++cascade)
    {
        const ShadowCascade& fit = header.cascades[cascade];
        // A cascade that could not be fitted has no usable matrices. Its tile keeps the cleared
        // value.
        if (!fit.valid)
            continue;
        SetView(device, fit.projection, fit.view);
        billboards.Set(false, fit.view, fit.shadowCamera.GetPosition());
        // Read after SetView, because it belongs to the cascade's own projection. In an
        // orthographic projection this element is the depth change per world unit, so it converts
        // the bias: with -0.1, a bias of 0.05 becomes 0.005. The normal offset scales with the
        // larger texel side instead: 0.4 times a texel of 0.02 is 0.008.
        const float m22 = device.GetDeviceProjectionMatrix().Get(2, 2);
        SetBuiltinVectorByName("orvel_LightShadowBias",
                               Vector4f{-(header.bias * m22), 1.0f,
                                        normalBias * std::max(fit.texelSizeX, fit.texelSizeY), 0.0f});
        device.SetViewport(GetShadowCascadeViewport(header, cascade));
        DrawShadowCasters(header, cascade, context);
    }
}

void DrawSpotView(ShadowMapJobHeader& header, GfxDevice& device, ShaderPassContext& context,
                  BillboardParamsScope& billboards)
{
    const Vector3f& p = header.lightPosition;
    SetBuiltinVectorByName("_WorldSpaceLightPos0", Vector4f{p.x, p.y, p.z, 1.0f});
    RenderTexture::SetActive(header.shadowMap);
    ClearMap(device);
    RunLightEvent(header, kLightEventBeforeCasters, context);
    SetView(device, header.spotProjection, header.spotView);
    billboards.Set(false, header.spotView, p);
    SetBuiltinVectorByName("orvel_LightShadowBias", Vector4f{DepthBias(header.bias), 0, 0, 0});
    DrawShadowCasters(header, 0, context);
}
} // namespace

RenderTexture* DrawShadowMap(ShadowMapJobHeader& header, ShaderPassContext& context)
{
    // The job writes the light's values (the shadow type the filter depends on) into the header.
    SyncFence(header.fence);
    RenderBufferManager* pool = GetRenderBufferManager();
    RenderTexture* map = pool != nullptr ? pool->GetTempBuffer(header.width, header.height, kDepth16,
                                                               header.format, header.cube ? 1u : 0u, 1, 1)
                                         : nullptr;
    // Null here or after a failed Create means the light has no map, so callers must check the
    // result. On success the texture is not released here: the header and the caller hold the same
    // pointer.
    if (map == nullptr)
        return nullptr;
    map->SetName("Shadowmap");
    GLTextureSettings settings;
    // Only the native shadow format is filtered, where the sampler blends comparison results. The
    // other formats hold plain depths or distances, and blending those across an edge gives a
    // depth that no surface has.
    const bool filtered = header.format == kShadowMapFormatNative &&
                          (UsesScreenSpaceShadows() || header.shadowType == kSoftShadows);
    settings.m_FilterMode = filtered ? 1 : 0;
    map->SetTextureSettings(settings);
    if (!map->IsCreated() && !map->Create())
    {
        // The pool handed the buffer out already, so it must go back before the early return or it
        // would stay taken.
        pool->ReleaseTempBuffer(map);
        return nullptr;
    }
    header.shadowMap = map;
    // The command works on the header's copy of the context, since it may run on another thread.
    // The device receives bare pointers to the header and its fence, so the header must stay alive
    // until the command has finished.
    header.passContext.CopyFrom(context);
    GetGfxDevice().ExecuteAsyncCommand(&DrawShadowMapCommand, &header, &header.fence);
    context.properties.CopyFrom(header.passContext.properties);
    return map;
}

void DrawShadowMapCommand(GfxDeviceAsyncCommandArg* argument)
{
    ShadowMapJobHeader& header = *static_cast<ShadowMapJobHeader*>(argument);
    GfxDevice& device = GetGfxDevice();
    // Wireframe would leave the casters' interiors out of the map and let light through, so it is
    // off while the map draws and put back at the end.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetUserBackfaceMode(header.lightType == kLightPoint);
    ShaderPassContext& context = header.passContext;
    {
        // The inner block sets how long the billboard scope lives: it still exists while the
        // after-casters commands run, and ends before wireframe is put back.
        BillboardParamsScope billboards(context.keywords, device.GetBuiltinParamValues());
        if (header.lightType == kLightPoint)
            DrawPointLightFaces(header, device, context, billboards);
        else if (header.lightType == kLightDirectional)
            DrawDirectionalCascades(header, device, context, billboards);
        else if (header.lightType == kLightSpot)
            DrawSpotView(header, device, context, billboards);
        device.SetUserBackfaceMode(false);
        RunLightEvent(header, kLightEventAfterCasters, context);
    }
    device.SetWireframe(wireframe);
}

// Works in two steps: gather one sort record per visible caster and pass, then walk them in key
// order, applying a shader pass only when the state changes and batching the rest.
void DrawShadowCasters(ShadowMapJobHeader& header, int32_t slice, ShaderPassContext& context)
{
    std::vector<ShadowCasterSortRecord> records;
    records.reserve(header.passEntries.size());
    const Matrix4x4f& range = header.cullData.worldToClip;
    for (size_t c = 0; c < header.casterRecords.size(); ++c)
    {
        const ShadowCasterRecord& caster = header.casterRecords[c];
        // Bit n of the mask stands for slice n: a mask of 5 draws in slices 0 and 2 and is skipped
        // in slice 1.
        if ((caster.visibilityMask & (1u << slice)) == 0)
            continue;
        const RenderNode& node = header.casters.GetNode(uint32_t(caster.nodeIndex));
        const uint32_t depth = ShadowCasterSortDepth(range, caster.bounds->m_Center);
        for (size_t p = caster.firstPass; p < caster.endPass; ++p)
        {
            const ShadowCasterPassEntry& entry = header.passEntries[p];
            const uint64_t key =
                MakeShadowCasterSortKey((node.flags & kRenderNodeTwoSidedShadows) != 0,
                                        entry.material->shadowCasterHash, node.meshBatchKey, depth);
            records.push_back(ShadowCasterSortRecord{key, int32_t(c), int64_t(p)});
        }
    }
    // The sort works in place on the vector's storage, so the records must not be read or moved
    // until the fence is synced.
    JobFence sorted = SortShadowCasterKeys(records.data(), records.size());
    SyncFence(sorted);
    if (records.empty())
        return;

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix(), savedWorld = device.GetWorldMatrix();
    device.SetGlobalDepthBias(1.0f, 1.0f);
    SetLODFade(0.0f, context.value);
    int32_t biasIndex = -1;
    // Read back because flat renderers replace this vector for a moment and need the original to
    // restore. If the name is unknown, zeros stand in.
    const Vector4f bias = FindBuiltinVector("orvel_LightShadowBias", &biasIndex)
                              ? device.GetBuiltinParamValues().GetVector(biasIndex)
                              : Vector4f{0, 0, 0, 0};
    BatchRenderer batch(&header.casters);
    BatchPass pass;
    bool applied = false;
    uint64_t lastKeyHigh = 0;
    uint32_t lastIdentity = 0;
    float lastFade = 0.0f;
    int32_t cull = kCullNone;
    int32_t drawn = 0;
    for (const ShadowCasterSortRecord& record : records)
    {
        const ShadowCasterRecord& caster = header.casterRecords[size_t(record.caster)];
        const RenderNode& node = header.casters.GetNode(uint32_t(caster.nodeIndex));
        const ShadowCasterPassEntry& entry = header.passEntries[size_t(record.pass)];
        // Compares the upper half of the key, the batch key and the fade step; the key's lower
        // half may differ within a batch. The applied flag forces the first record to set its
        // state.
        const bool same = applied && (record.key >> 32) == lastKeyHigh && node.meshBatchKey == lastIdentity &&
                          SameLODFadeStep(caster.lodFade, lastFade);
        if (!same)
        {
            // Must come before any state change below: the nodes still queued were added under the
            // old fade, cull mode and pass, and would otherwise draw with the new ones.
            batch.Flush();
            SetLODFade(caster.lodFade, context.value);
            const int32_t wanted = (node.flags & kRenderNodeTwoSidedShadows) != 0 ? kCullOff : kCullNone;
            if (wanted != cull)
                device.SetForceCullMode(cull = wanted);
            const bool flat =
                node.rendererType >= kFirstFlatRendererType && node.rendererType <= kLastFlatRendererType;
            if (flat)
                SetBuiltinVectorByName("orvel_LightShadowBias", Vector4f{bias.x, bias.y, 0.0f, bias.w});
            // Material keywords are added for this one ApplyPass and then taken out again, or they
            // would pile up from one material to the next.
            const ShaderKeywordSet keywords = context.keywords;
            context.keywords.words[0] |= entry.material->keywords.words[0];
            context.keywords.words[1] |= entry.material->keywords.words[1];
            int32_t passIndex = 0;
            Vesperine::Pass* casterPass = entry.shader->GetShadowCasterPass(entry.subShader, passIndex);
            const ChannelAssigns* channels =
                casterPass != nullptr
                    ? casterPass->ApplyPass(int32_t(entry.material->stateKey), entry.material->properties,
                                            context, entry.shader->GetRuntimeShader())
                    : nullptr;
            context.keywords = keywords;
            if (flat)
                SetBuiltinVectorByName("orvel_LightShadowBias", bias);
            // A missing caster pass is remembered like any other: its record and the equal ones
            // after it are neither added nor counted.
            pass = BatchPass{casterPass, channels, BatchPass::kCanBatch};
            applied = true;
            lastKeyHigh = record.key >> 32;
            lastIdentity = node.meshBatchKey;
            lastFade = caster.lodFade;
        }
        if (pass.pass != nullptr)
        {
            batch.Add(uint32_t(caster.nodeIndex), entry.subMesh, pass);
            ++drawn;
        }
    }
    // The last batch is still pending here and has to draw before the matrices and depth bias are
    // put back.
    batch.Flush();
    // The back end's statistics are the frame's (a threaded client copies them from its worker).
    GetBackendGfxDevice()->GetFrameStats().AddShadowCasters(drawn);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetGlobalDepthBias(0.0f, 0.0f);
    if (cull != kCullNone)
        device.SetForceCullMode(kCullNone);
}

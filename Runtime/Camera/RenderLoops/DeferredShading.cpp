/*
 * Renders a camera's opaque items with deferred shading and returns the items that have no
 * deferred sub-shader. RenderDeferredShading sorts the items, takes the G-buffer targets, draws
 * geometry, prepares shadows and depth, then adds reflections and lights and, without HDR,
 * resolves the light buffer into the camera target. GBufferFrame carries the state of one geometry
 * pass, and DrawDeferredGeometry runs the same item loop for callers that bind their own targets.
 * The stages also talk through the stencil: geometry writes bits for lightmapping, shadow distance
 * and layer, and reflections and lights test them, so their order matters.
 */
#include "Runtime/Camera/RenderLoops/DeferredShading.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ImageFilters/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/DeferredDepthPasses.h"
#include "Runtime/Camera/RenderLoops/DeferredLights.h"
#include "Runtime/Camera/RenderLoops/DeferredReflections.h"
#include "Runtime/Camera/RenderLoops/DeferredShadows.h"
#include "Runtime/Camera/RenderLoops/ForwardRendering.h"
#include "Runtime/Camera/RenderLoops/ParallelIntroSort.h"
#include "Runtime/Camera/RenderLoops/SortableFloat.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/HDRDecodeValues.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Lighting/ObjectProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Lightmapping/LightmapBindings.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace
{
constexpr int32_t kGBufferCount = 4;
constexpr int32_t kHalfFloatFormat = 8;
constexpr int32_t kPointFilter = 0;
// Indices from 0xFFFE up, within the low 16 bits, mean that the item has no lightmap.
constexpr uint32_t kNoLightmapIndex = 0xFFFEu;
constexpr uint8_t kStencilReplace = 2;
// 0xEF is every bit but bit 4 (16), the one that light and probe volumes use for marking, so
// objects leave it alone.
constexpr uint8_t kObjectStencilWriteMask = 0xEF;
constexpr int32_t kStencilBase = 128;
constexpr int32_t kStencilNotLightmapped = 64;
constexpr int32_t kStencilBeyondShadows = 32;
// Camera clear flags that keep the target's colour, depth and stencil.
constexpr uint32_t kClearNothing = 4;
constexpr uint32_t kDepthTextureBit = 1u << 0;
constexpr uint32_t kDepthNormalsTextureBit = 1u << 1;

FastPropertyName Property(const char* name)
{
    return FastPropertyName{PropertyNameToID(name)};
}

// Starts inverted, with min at plus and max at minus infinity, so that the first Add replaces
// both. A pass without receivers hands out these inverted bounds.
struct ReceiverBounds
{
    Vector3f min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                 std::numeric_limits<float>::infinity()};
    Vector3f max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                 -std::numeric_limits<float>::infinity()};

    // Testing one axis is enough because Add updates the three together.
    bool IsEmpty() const { return min.x > max.x; }
    void Add(const AABB& bounds)
    {
        const Vector3f low = bounds.GetMin();
        const Vector3f high = bounds.m_Center + bounds.m_Extent;
        min = Vector3f(std::min(min.x, low.x), std::min(min.y, low.y), std::min(min.z, low.z));
        max = Vector3f(std::max(max.x, high.x), std::max(max.y, high.y), std::max(max.z, high.z));
    }
};

// One frame's G-buffer pass: the camera values it reads and what it hands on.
struct GBufferFrame
{
    // References: the loop state and the layer map must outlive the frame object.
    RenderLoopState& state;
    const LightLayerStencilMap& layers;
    RenderItemList* leftovers;
    ReceiverBounds receivers;
    int32_t path = Vesperine::kRenderPathDeferred;
    int32_t lightMode = kLightModeDeferred;
    bool writeStencil = true;
    bool leftoverReceivers = false;
    // Pooled textures, except that with HDR the last entry is the camera's own target, which must
    // not go back to the pool.
    RenderTexture* targets[kGBufferCount] = {};
    bool hdr = false;
    float shadowDistance = 0.0f;
    bool objectLighting = false;
    DeferredProbeValues probes = DeferredProbeValues::kNone;
};

// The per-object uploaders of one geometry pass; a null one uploads nothing.
struct ObjectValueSetters
{
    LightmapSTSetter* lightmapST = nullptr;
    SHConstantSetter* sh = nullptr;
    ReflectionProbeSetter* probes = nullptr;
    ReflectionProbeRecord defaultProbes;
    SphericalHarmonicsL2 ambient;
    bool hasLightProbes = false;
    bool hasLightProbeTetrahedra = false;
};

// Answers whether probe values changed, which a pass already set does not hold.
bool ApplyObjectValues(const RenderItem& item, ObjectValueSetters& setters)
{
    const CulledRenderer& node = *item.node;
    if (setters.lightmapST != nullptr)
        setters.lightmapST->Apply(item);
    bool changed = false;
    if (setters.sh != nullptr)
    {
        SHCoefficientsRecord sh;
        ComputeObjectSH(node, setters.ambient, setters.hasLightProbeTetrahedra, setters.hasLightProbes, sh);
        // Only SH and reflection probe changes are reported. The lightmap ST is applied above
        // without affecting the answer.
        changed = setters.sh->Apply(sh);
    }
    if (setters.probes != nullptr)
    {
        ReflectionProbeRecord scratch;
        changed |= setters.probes->Apply(ComputeObjectReflectionProbes(node, setters.defaultProbes, scratch));
    }
    return changed;
}

// Both probes sample the built-in black cube: the reflections pass adds the
// real reflections afterwards, so the G-buffer must not hold them twice.
ReflectionProbeRecord BlackCubeProbes()
{
    ReflectionProbeRecord record;
    ReflectionProbeRecord::Probe probe;
    probe.textureID = GetBlackCubeTextureID().m_ID;
    probe.hdrDecode = ComputeHDRDecodeValues(0, GetActiveColorSpace() == kLinearColorSpace);
    probe.position = Vector4f{0, 0, 0, 0};
    record.probes[0] = probe;
    record.probes[1] = probe;
    record.blend = 1.0f;
    return record;
}

// Without lightmap settings both flags stay false.
void ReadLightProbeAvailability(ObjectValueSetters& setters)
{
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    setters.hasLightProbes = settings != nullptr && settings->HasLightProbes();
    setters.hasLightProbeTetrahedra = settings != nullptr && settings->HasLightProbeTetrahedra();
}

// The first two targets use format 0. The normals (2) and the light buffer (3) use half floats
// where supported and fall back to 0.
int32_t GBufferFormat(int32_t target)
{
    if (target < 2)
        return 0;
    return GetGraphicsCaps().supportsRenderTextureFormat[kHalfFloatFormat] ? kHalfFloatFormat : 0;
}

// Targets 0-2 (and 3 without HDR) from the pool; when one is refused, those
// already taken go back and nothing is registered.
bool TakeGBufferTargets(GBufferFrame& frame)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    const int32_t count = frame.hdr ? kGBufferCount - 1 : kGBufferCount;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t readWrite = i < 2 ? 0 : 1;
        RenderTexture* texture =
            pool != nullptr ? pool->GetTempBuffer(0, 0, 0, GBufferFormat(i), 0, readWrite, 1) : nullptr;
        if (texture == nullptr)
        {
            for (int32_t taken = 0; taken < i; ++taken)
                pool->ReleaseTempBuffer(frame.targets[taken]);
            std::fill(std::begin(frame.targets), std::end(frame.targets), nullptr);
            return false;
        }
        texture->SetName("Deferred GBuffer");
        texture->SetFilterMode(kPointFilter);
        texture->Create();
        frame.targets[i] = texture;
    }
    // Registration waits until all targets are in hand, so a refusal leaves the state's table
    // untouched.
    for (int32_t i = 0; i < count; ++i)
        frame.state.SetTempTexture(kFirstGBufferSlot + i, frame.targets[i]);
    // With HDR the lights accumulate straight in the camera target, so no separate light buffer is
    // taken and no final resolve is needed.
    if (frame.hdr)
        frame.targets[3] = frame.state.camera.GetCurrentTargetTexture();
    return true;
}

RenderSurfaceBase* TargetDepthSurface(Camera& camera)
{
    RenderTexture* target = camera.GetCurrentTargetTexture();
    return target != nullptr ? target->GetDepthSurface() : GetGfxDevice().GetBackBufferDepthSurface();
}

// With HDR this binds twice: first the three pooled targets for the clear, then all four for
// drawing. Clearing with all four bound would wipe what camera.Clear just put into the camera
// target.
void BindAndClearGBuffer(GBufferFrame& frame)
{
    Camera& camera = frame.state.camera;
    if (frame.hdr)
    {
        RenderTexture::SetActive(camera.GetCurrentTargetTexture());
        camera.Clear(true);
    }
    const int32_t own = frame.hdr ? kGBufferCount - 1 : kGBufferCount;
    const bool keepDepth = camera.GetClearFlags() == kClearNothing;
    RenderSurfaceBase* colors[kGBufferCount] = {};
    for (int32_t i = 0; i < kGBufferCount; ++i)
        colors[i] = frame.targets[i] != nullptr ? frame.targets[i]->GetColorSurface() : nullptr;
    RenderSurfaceBase* depth = TargetDepthSurface(camera);
    // The pass's own targets are cleared; the camera target (HDR) was cleared above.
    RenderTexture::SetActiveTargets(own, colors, depth, frame.targets, 0, -1, 0);
    // A camera that clears nothing keeps its depth and stencil, so only the colours are cleared
    // then. The pooled colours need clearing in either case because they may hold another user's
    // contents.
    GetGfxDevice().Clear(keepDepth ? 1 : 7, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    if (frame.hdr)
        RenderTexture::SetActiveTargets(kGBufferCount, colors, depth, frame.targets, 0, -1, 0);
}

// Projects the box's half size onto the view's depth axis and compares the nearest depth of the
// box. Looking along world z with a z extent of 2 and a shadow distance of 50, depth 51 gives 49
// and is inside, while depth 53 gives 51 and is beyond. A box that straddles the limit counts as
// inside.
bool BeyondShadowDistance(const GBufferFrame& frame, const RenderItem& item)
{
    const Matrix4x4f& view = frame.state.worldToCamera;
    const Vector3f& extent = item.node->worldBounds.m_Extent;
    const float projected = std::fabs(view.Get(2, 0)) * extent.x + std::fabs(view.Get(2, 1)) * extent.y +
                            std::fabs(view.Get(2, 2)) * extent.z;
    return item.viewDepth - projected > frame.shadowDistance;
}

// A negative result means the item can't be drawn on this path, and DrawGeometryItems then moves
// it to the leftovers. A replacement sub-shader takes precedence over the path's choice, and one
// out of range is refused instead of falling back to it.
int32_t PathSubShader(const RenderItem& item, int32_t path)
{
    const Vesperine::RuntimeShader* shader =
        item.shader != nullptr ? item.shader->GetRuntimeShader() : nullptr;
    if (shader == nullptr)
        return -1;
    const int32_t replacement = item.GetReplacementSubShader();
    if (replacement >= 0)
        return replacement < shader->GetSubShaderCount() ? replacement : -1;
    return shader->pathSubShaders[path];
}

// The last state set for a draw: a change flushes the batch before it.
struct GBufferDrawState
{
    RenderItemDrawKey key;
    bool hasKey = false;
    // The -1 values match no real pass index or stencil reference, which starts at 128, so the
    // first draw sets everything.
    int32_t passIndex = -1;
    int32_t stencil = -1;
    BatchPass pass;
};

// Sets up one item and queues its subset for each pass with the frame's light mode. Queued draws
// use whatever state is set when they are flushed, so the batch is flushed before a key, pass or
// stencil change. Consecutive items that agree on all of these can share a batch.
void DrawGBufferItem(GBufferFrame& frame, const RenderItem& source, int32_t subShaderIndex,
                     const DeviceStencilState* stencilState, BatchRenderer& batch, GBufferDrawState& last,
                     ObjectValueSetters& setters)
{
    RenderItem item = source;
    // Keeps just the odd-scale bit and stores the sub-shader chosen here. The key is built from
    // this copy, so the word's other bits can't split a batch.
    item.passWord = uint16_t((item.passWord & kRenderItemOddNegativeScale) |
                             (uint32_t(subShaderIndex) & kRenderItemNoSubShader));
    ShaderPassContext& context = GetGlobalPassContext();
    GfxDevice& device = GetGfxDevice();
    const RenderItemDrawKey key = RenderItemDrawKey::FromItem(item);
    bool changed = !last.hasKey || RenderItemDrawKey::Differs(key, last.key);
    const Vesperine::RuntimeShader& shader = *item.shader->GetRuntimeShader();
    if (changed)
    {
        batch.Flush();
        last.key = key;
        last.hasKey = true;
        SetLODFade(item.node->lodFade, context.value);
        SetOddNegativeScale((item.node->transformType & 4) != 0);
    }
    else if (shader.batchingMode == Vesperine::kBatchingDisabledForLODFading && item.node->lodFade != 0.0f)
        batch.Flush();
    // The compound assignment calls ApplyObjectValues even when changed is already true. A
    // short-circuiting || would skip the upload for exactly those items.
    changed |= ApplyObjectValues(item, setters);

    const CulledRenderer& node = *item.node;
    GBufferStencilInput input;
    input.lightmapped = (item.lightmapIndices & 0xFFFFu) < kNoLightmapIndex;
    input.lightProbes = node.draw.UsesLightProbes(setters.hasLightProbeTetrahedra, setters.hasLightProbes);
    input.beyondShadowDistance = BeyondShadowDistance(frame, item);
    input.layer = node.layer;
    // Bits already in the device's reference are kept by the OR, so the result may hold more than
    // GBufferStencilReference returns.
    const int32_t reference = GBufferStencilReference(input, frame.layers) | device.GetStencilRef();
    // The receiver bounds later limit the shadow work, so objects beyond the shadow distance are
    // left out of them.
    const bool receiver = !input.beyondShadowDistance && node.draw.ReceivesShadows();

    const Vesperine::SubShader& subShader = shader.GetSubShader(subShaderIndex);
    for (int32_t passIndex = 0; passIndex < subShader.GetPassCount(); ++passIndex)
    {
        Vesperine::Pass* pass = subShader.GetPass(passIndex);
        if (pass->lightMode != frame.lightMode)
            continue;
        const bool passChanged = passIndex != last.passIndex || reference != last.stencil;
        if (passChanged)
            batch.Flush();
        // The pass is set again even for an unchanged index when the key or probe values changed,
        // because the earlier setup holds the old values.
        if (passChanged || changed)
        {
            SetupPassLightmaps(GetLightmapSettingsIfExists(), item.lightmapIndices, context);
            const ChannelAssigns* channels =
                item.material->SetPassWithShader(pass, context, item.shader, passIndex);
            if (frame.writeStencil)
                device.SetStencilState(stencilState, reference);
            last.pass = BatchPass{pass, channels, BatchPass::kCanBatch};
            last.passIndex = passIndex;
            last.stencil = reference;
            // The new values are now in the pass. A further matching pass of this item has another
            // index and is set up through passChanged.
            changed = false;
        }
        if (receiver)
            frame.receivers.Add(item.node->worldBounds);
        // Null channels mean that the pass could not be set, so there is nothing to draw with.
        if (last.pass.channels != nullptr)
            batch.AddCulled(node, item.subsetIndex, last.pass);
    }
}

// Draws the items in list order into whatever targets are bound. The setters and the batch are
// locals that refer to each other, so the closing Flush has to run before they go out of scope.
void DrawGeometryItems(GBufferFrame& frame, const RenderItemList& items,
                       const DeviceStencilState* stencilState)
{
    BatchRenderer batch(nullptr);
    ShaderPropertySheet& globals = GetGlobalPassContext().properties;
    SetLightmapDecodeValues(GetLightmapSettingsIfExists(), globals);
    LightmapSTSetter lightmapST(batch);
    SHConstantSetter sh;
    ReflectionProbeSetter probes;
    ObjectValueSetters setters;
    ReadLightProbeAvailability(setters);
    if (frame.objectLighting)
    {
        setters.lightmapST = &lightmapST;
        setters.sh = &sh;
        sh.Init(globals, &batch);
        if (const RenderSettings* settings = GetRenderSettingsIfExists())
            setters.ambient = settings->GetAmbientProbeInUse();
    }
    if (frame.probes != DeferredProbeValues::kNone)
        probes.Init(globals, &batch);
    // The black cube is the same for all items, so it is applied once here and setters.probes
    // stays null, which spares the per-item work. The per-object mode hands over the setter
    // instead.
    if (frame.probes == DeferredProbeValues::kBlackCube)
        probes.Apply(BlackCubeProbes());
    else if (frame.probes == DeferredProbeValues::kPerObject)
    {
        setters.probes = &probes;
        InitReflectionProbeData(setters.defaultProbes);
    }
    // One sixteenth is just a starting capacity; the list grows if more items are left over.
    if (frame.leftovers != nullptr)
        frame.leftovers->reserve(items.size() / 16);
    GBufferDrawState last;
    for (const RenderItem& item : items)
    {
        const int32_t subShader = PathSubShader(item, frame.path);
        if (subShader >= 0)
        {
            DrawGBufferItem(frame, item, subShader, stencilState, batch, last, setters);
            continue;
        }
        // With no list to collect them, items without a sub-shader for this path are skipped
        // entirely.
        if (frame.leftovers == nullptr)
            continue;
        frame.leftovers->push_back(item);
        // Leftovers are not in the G-buffer but can still receive shadows, so they widen the
        // bounds, and the flag tells the shadow setup that such receivers exist.
        if (!BeyondShadowDistance(frame, item) && item.node->draw.ReceivesShadows())
        {
            frame.receivers.Add(item.node->worldBounds);
            frame.leftoverReceivers = true;
        }
    }
    batch.Flush();
}

// Where an object passes, its reference replaces the stencil value, except for bit 4. The nearest
// surface therefore decides which lights apply to a pixel.
const DeviceStencilState* CreateObjectStencilState()
{
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.writeMask = kObjectStencilWriteMask;
    stencil.stencilPassOpFront = kStencilReplace;
    stencil.stencilPassOpBack = kStencilReplace;
    return GetGfxDevice().CreateStencilState(stencil);
}

void RenderDeferredGBuffer(GBufferFrame& frame, const RenderItemList& items)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = frame.state.camera;
    device.SetOddNegativeScale(false);
    const DeviceStencilState* stencilState = CreateObjectStencilState();

    // Targets are bound and cleared before the first camera event, so command buffers there draw
    // into the G-buffer and are not wiped.
    BindAndClearGBuffer(frame);
    device.SetViewMatrix(frame.state.worldToCamera);
    ShaderPassContext& context = GetGlobalPassContext();
    camera.GetCommandBuffers().Execute(kCameraEventBeforeGBuffer, context);

    DrawGeometryItems(frame, items, stencilState);
    camera.GetCommandBuffers().Execute(kCameraEventAfterGBuffer, context);
}

// Publishes the targets for the later stages. Missing textures leave their property as it was, and
// target 2 is also published under the normals name.
void SetGBufferGlobals(GBufferFrame& frame, RenderTexture* depth)
{
    ShaderPropertySheet& globals = GetGlobalPassContext().properties;
    if (GetGraphicsCaps().hasDepthTextures && depth != nullptr)
    {
        SetTexturePropertyWithIdentityST(depth, Property("_CameraDepthTexture"), globals);
        SetTexturePropertyWithIdentityST(depth, Property("_LastCameraDepthTexture"), globals);
    }
    static const char* const kNames[kGBufferCount] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1",
                                                      "_CameraGBufferTexture2", "_CameraGBufferTexture3"};
    for (int32_t i = 0; i < kGBufferCount; ++i)
        if (frame.targets[i] != nullptr)
            SetTexturePropertyWithIdentityST(frame.targets[i], Property(kNames[i]), globals);
    if (frame.targets[2] != nullptr)
        SetTexturePropertyWithIdentityST(frame.targets[2], Property("_CameraNormalsTexture"), globals);
}

void RenderDeferredFinalPass(RenderLoopState& state, Orvel::Material& material, RenderTexture* lightBuffer)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = state.camera;
    device.SetOddNegativeScale(false);
    RenderTexture* target = camera.GetCurrentTargetTexture();
    RenderTexture::SetActive(target);
    const bool wireframe = device.GetWireframe();
    // Wireframe would reduce the full-screen draw to its edges, so it is off for the pass and
    // restored at the end.
    device.SetWireframe(false);
    ShaderPassContext& context = GetGlobalPassContext();
    // 128 is the base bit that geometry writes into the stencil, which separates drawn pixels from
    // the background.
    context.properties.SetFloat(Property("_StencilNonBackground"), 128.0f, false);
    camera.Clear(true);
    Texture* light = lightBuffer != nullptr ? static_cast<Texture*>(lightBuffer)
                                            : static_cast<Texture*>(GetWhiteTexture());
    if (light != nullptr)
        SetTexturePropertyWithIdentityST(light, Property("_LightBuffer"), context.properties);
    camera.GetCommandBuffers().Execute(kCameraEventBeforeFinalPass, context);
    ImageFilters::Blit(nullptr, target, &material, 1, false, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    camera.GetCommandBuffers().Execute(kCameraEventAfterFinalPass, context);
    device.SetWireframe(wireframe);
}
} // namespace

// Finds the layers that at least one light leaves out and gives the first four of them the stencil
// bits 8, 4, 2 and 1. Masks of all layers and of all but layer 0 share everything except layer 0,
// which gets bit 8. Lights with an empty mask are ignored, as they would exclude all layers and
// use up the bits.
LightLayerStencilMap LightLayerStencilMap::Build(const ActiveLights& lights)
{
    uint32_t shared = ~0u;
    for (const ActiveLight& light : lights.lights)
        if (light.cullingMask != 0)
            shared &= light.cullingMask;
    LightLayerStencilMap map;
    map.excludedLayers = ~shared;
    int32_t bit = 3;
    for (uint32_t layer = 0; layer < 32 && bit >= 0; ++layer)
        if ((map.excludedLayers & (1u << layer)) != 0)
            map.bitOfLayer[layer] = int8_t(1 << bit--);
    return map;
}

int32_t LightLayerStencilMap::StencilBitsOf(uint32_t layer) const
{
    return layer < 32 ? bitOfLayer[layer] : 0;
}

// Builds the value the lights test. An object with neither lightmap nor light probes, beyond the
// shadow distance and in a layer with bit 8, gets 128 + 64 + 32 + 8 = 232. Bit 4 (16) is not used,
// matching the object write mask.
int32_t GBufferStencilReference(const GBufferStencilInput& input, const LightLayerStencilMap& map)
{
    int32_t reference = kStencilBase;
    if (!input.lightmapped && !input.lightProbes)
        reference += kStencilNotLightmapped;
    if (input.beyondShadowDistance)
        reference += kStencilBeyondShadows;
    return reference + map.StencilBitsOf(input.layer);
}

// Keys run from what must hold (sorting key, queue) to what saves state changes (lightmap, static
// batch, material). Distance breaks the remaining ties.
bool DeferredGBufferItemLess::operator()(const RenderItem& a, const RenderItem& b) const
{
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (sortByDistance)
    {
        // Comparing just the top 8 of 32 bits puts items at similar distances into one bucket, so
        // that they can still be grouped by lightmap and material below.
        const uint32_t topA = std::bit_cast<uint32_t>(SortableFloat(a.sortDistance)) >> 24;
        const uint32_t topB = std::bit_cast<uint32_t>(SortableFloat(b.sortDistance)) >> 24;
        if (topA != topB)
            return topA < topB;
    }
    if (a.lightmapIndices != b.lightmapIndices)
        return a.lightmapIndices < b.lightmapIndices;
    if (a.staticBatchKey != b.staticBatchKey)
        return a.staticBatchKey > b.staticBatchKey;
    const int32_t materialA = a.material != nullptr ? a.material->GetInstanceID() : 0;
    const int32_t materialB = b.material != nullptr ? b.material->GetInstanceID() : 0;
    if (materialA != materialB)
        return materialA < materialB;
    return SortableFloat(a.sortDistance) > SortableFloat(b.sortDistance);
}

Orvel::Material* GetDeferredShadingMaterial()
{
    static int32_t s_InstanceID = 0;
    GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    if (settings == nullptr)
        return nullptr;
    // Pass 0 draws a light, pass 1 resolves the light buffer.
    return settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading)
        .GetKeptMaterial(s_InstanceID, 2);
}

// Runs the item loop without taking, binding or clearing targets, running camera events or setting
// the view matrix; the caller does that. Without stencil writes there is no stencil state, and
// DrawGBufferItem leaves the device's one alone.
void DrawDeferredGeometry(RenderLoopState& state, const RenderItemList& items,
                          const LightLayerStencilMap& layers, const DeferredGeometryPass& pass)
{
    GBufferFrame frame{state, layers, pass.leftovers, ReceiverBounds{}};
    frame.path = pass.path;
    frame.lightMode = pass.lightMode;
    frame.writeStencil = pass.writeStencil;
    frame.objectLighting = pass.objectLighting;
    frame.probes = pass.probes;
    float farPlane = 0.0f;
    state.camera.GetShadowDistanceAndFar(frame.shadowDistance, farPlane);
    DrawGeometryItems(frame, items, pass.writeStencil ? CreateObjectStencilState() : nullptr);
    if (pass.receivers != nullptr)
        *pass.receivers =
            DeferredReceivers{frame.receivers.min, frame.receivers.max, frame.leftoverReceivers};
}

// Sets the frame's shadow fade centre and ambient colour and returns the fade values that both the
// geometry and the lighting stage use. Without render settings the ambient colour is black.
Vector4f SetDeferredFrameValues(const RenderLoopState& state)
{
    Vector4f centerAndType;
    float fadeNear = 0.0f, fadeFar = 0.0f;
    ComputeShadowFadeCenter(state.camera, state.shadowCullData, centerAndType, fadeNear, fadeFar);
    SetBuiltinVectorByName("orvel_ShadowFadeCenterAndType", centerAndType);
    ColorRGBAf ambient(0.0f, 0.0f, 0.0f, 0.0f);
    if (const RenderSettings* settings = GetRenderSettingsIfExists())
        ambient = settings->GetAmbientSkyColorTimesIntensity();
    // The conversion covers the colour channels; alpha is passed on as it is.
    if (GetActiveColorSpace() == kLinearColorSpace)
        ambient = ColorRGBAf(GammaToLinearSpace(ambient.r), GammaToLinearSpace(ambient.g),
                             GammaToLinearSpace(ambient.b), ambient.a);
    SetBuiltinVectorByName("orvel_Ambient", Vector4f{ambient.r, ambient.g, ambient.b, ambient.a});
    // Each light brings its own strength; the frame's values are at full
    // strength, fading towards the edge of the shadow culling sphere.
    Vector4f sphere;
    float distance = 0.0f, radius = 0.0f;
    GetShadowCullingSphere(state.camera, sphere, distance, radius);
    return CalculateLightShadowFade(state.camera, 1.0f, distance, radius);
}

void SetDeferredLightmapFade(const Vector4f& fade)
{
    SetBuiltinVectorByName("orvel_LightmapFade", Vector4f{fade.x, fade.y, 1.0f, 1.0f});
}

// Clears only when the camera asks for it. Flag 4 selects the stencil alone, so colour and depth
// stay.
void ClearStencilAfterLighting(const Camera& camera)
{
    constexpr uint32_t kClearStencil = 4;
    if (camera.GetClearStencilAfterLightingPass())
        GetGfxDevice().Clear(kClearStencil, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
}

// Logged once, since the condition can recur every frame.
void WarnDeferredFellBackToForward()
{
    LogStringOnce(
        "Deferred shading could not get its G-buffer targets; the camera is drawn forward this frame.",
        kLogModeWarning, 0);
}

// Draws the frame, or returns early without touching the targets. The opaque list is sorted in
// place, even when kNoGBuffer is returned, and leftovers receives the items this path can't draw.
// Only kDrawn means that pixels were written.
DeferredResult RenderDeferredShading(RenderLoopState& state, RenderItemList& opaque,
                                     RenderItemList& leftovers, RenderTexture*& depthTexture,
                                     RenderTexture*& depthNormals, const ActiveLights& lights,
                                     bool& depthCopied)
{
    Orvel::Material* material = GetDeferredShadingMaterial();
    if (material == nullptr)
        return DeferredResult::kNoShader;
    Camera& camera = state.camera;
    JobFence sort =
        StartParallelSort(opaque.data(), opaque.size(), DeferredGBufferItemLess{state.sortByViewDepth != 0});
    const LightLayerStencilMap layers = LightLayerStencilMap::Build(lights);
    GBufferFrame frame{state, layers, &leftovers, ReceiverBounds{}};
    frame.hdr = camera.IsHDRActive();
    frame.objectLighting = true;
    Orvel::Material* reflections = GetDeferredReflectionsMaterial();
    // Reflections come from one source: the separate stage if it has a material, otherwise the
    // probes sampled per object during the G-buffer pass.
    frame.probes = reflections != nullptr ? DeferredProbeValues::kBlackCube : DeferredProbeValues::kPerObject;
    float farPlane = 0.0f;
    camera.GetShadowDistanceAndFar(frame.shadowDistance, farPlane);
    // The job writes to the list, so it must finish before the draw loop reads it, and also before
    // the early return below hands the list back.
    SyncFence(sort);
    if (!TakeGBufferTargets(frame))
        return DeferredResult::kNoGBuffer;

    const Vector4f fade = SetDeferredFrameValues(state);
    ShaderPassContext& context = GetGlobalPassContext();
    // The G-buffer and the lights drive the stencil themselves.
    context.setsStencilState = false;
    SetDeferredLightmapFade(fade);
    RenderDeferredGBuffer(frame, opaque);
    DeferredShadowLights shadows;
    // Has to follow the G-buffer pass, which collects the receiver bounds used here.
    BuildDeferredShadowLights(state, lights, frame.receivers.min, frame.receivers.max,
                              frame.leftoverReceivers, shadows);
    if (NeedsShadowReceiverDepth(camera, lights))
    {
        RenderShadowReceiverDepth(state, leftovers, frame.targets[0],
                                  (camera.GetDepthTextureMode() & kDepthTextureBit) != 0);
        if (frame.hdr)
            RenderTexture::SetActive(camera.GetCurrentTargetTexture());
    }
    depthTexture = frame.targets[0];
    CopyDeferredDepth(GetGfxDevice(), state, CameraTargetDepthFormat(camera), depthTexture, depthCopied);
    // The depth global points at the copy when one was made, and otherwise at the camera's own
    // target.
    SetGBufferGlobals(frame, depthCopied ? depthTexture : camera.GetCurrentTargetTexture());

    if (reflections != nullptr)
    {
        ReflectionProbesView probes;
        GetVisibleReflectionProbes(probes);
        RenderTexture* buffer = RenderDeferredReflections(state, *reflections, probes, frame.hdr);
        // Accepts a null buffer, so a refused reflection buffer costs the reflections but not the
        // frame.
        ComposeDeferredReflections(state, *reflections, buffer, frame.targets[3], frame.hdr);
    }
    DeferredLightPass lightPass;
    const LightBlend blend = DeferredLightBlend(frame.hdr);
    // The pass keeps pointers to the local blend and shadows, so both must live until
    // RenderDeferredLights returns.
    lightPass.blend = &blend;
    lightPass.shadowFade = fade;
    lightPass.shadows = &shadows;
    // Replaces the geometry pass's variant, whose z and w were forced to 1, with the full fade
    // values.
    SetBuiltinVectorByName("orvel_LightmapFade", fade);
    RenderDeferredLights(state, lights, frame.targets[3], *material, layers, lightPass);
    ReleaseDeferredShadowLights(shadows);
    context.setsStencilState = true;

    // With HDR the light is already in the camera target, so there is nothing to resolve. The two
    // events still run, so command buffers attached to them work in both modes.
    if (frame.hdr)
    {
        camera.GetCommandBuffers().Execute(kCameraEventBeforeFinalPass, context);
        camera.GetCommandBuffers().Execute(kCameraEventAfterFinalPass, context);
    }
    else
        RenderDeferredFinalPass(state, *material, frame.targets[3]);
    if ((camera.GetDepthTextureMode() & kDepthNormalsTextureBit) != 0)
        depthNormals = CombineDepthNormals(state);

    // Leaves the camera target, view matrix and scale sign as later passes expect them. The
    // stencil clear acts on the bound target, so it comes after the bind.
    RenderTexture::SetActive(camera.GetCurrentTargetTexture());
    ClearStencilAfterLighting(camera);
    GetGfxDevice().SetViewMatrix(state.worldToCamera);
    SetOddNegativeScale(false);
    return DeferredResult::kDrawn;
}

/*
 * Runs a camera's render loop: culled renderers become draw items, the opaque ones are drawn by
 * the chosen path, then come the skybox, the after-opaque image filters and the transparent items.
 * DoRenderLoop fixes that order and RenderLoopState carries the lists and borrowed pointers
 * between steps. Items point into the culling output's nodes, so that output must stay alive and
 * unmoved until the loop ends. Deferred paths hand back items they cannot draw, which go through
 * forward rendering, plus depth textures that later passes add to. The constant setters flush
 * batched draws before they change a value.
 */
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Passes/DepthPass.h"
#include "Runtime/Camera/Passes/ReplacementPass.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/DeferredShading.h"
#include "Runtime/Camera/RenderLoops/ForwardRendering.h"
#include "Runtime/Camera/RenderLoops/LightPrePass.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/GrabPass.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace
{
// The default queue of a shader that has no runtime form to ask.
constexpr int32_t kDefaultQueue = 2000;

// Property names made once and in place: a name requested before the shader
// module starts is filled in where it lives.
template <size_t N> struct NameTable
{
    explicit NameTable(const char* const (&texts)[N])
    {
        for (size_t i = 0; i < N; ++i)
            names[i].Init(texts[i]);
    }
    FastPropertyName names[N];
};

// A built-in name has a second home in the device's parameter values, so both are written;
// updating the sheet alone would leave the device with the old value. Without a device only the
// sheet is set.
void SetVectorValue(ShaderPropertySheet& sheet, FastPropertyName name, const Vector4f& value)
{
    sheet.SetVector(name, value, false);
    if (name.IsBuiltinVector() && HasGfxDevice())
        GetGfxDevice().GetBuiltinParamValues().SetVector(name.BuiltinIndex(), value);
}

void SetCubeValue(ShaderPropertySheet& sheet, FastPropertyName name, int32_t textureID)
{
    constexpr int32_t kCubeDimension = 4;
    sheet.SetTextureID(name, TextureID(textureID), kCubeDimension);
    if (name.IsBuiltinTexture() && HasGfxDevice())
        GetGfxDevice().GetBuiltinParamValues().SetTexture(
            name.BuiltinIndex(), BuiltinTextureValue{TextureID(textureID), 0, kCubeDimension, -1});
}

// Pending draws were queued under the constants in force at that time. Setters call this before
// writing new ones, or the queued draws would pick up the wrong values. A null batch means there
// is nothing to flush.
void FlushPendingDraws(BatchRenderer* batch)
{
    if (batch != nullptr && batch->HasPendingDraws())
        batch->Flush();
}

// Works on the bits so that 0.0 and -0.0 both give 0, while any other value gives 1 or -1 by its
// sign bit.
int32_t SignClass(float value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    if ((bits & 0x7fffffffu) == 0)
        return 0;
    return (bits & 0x80000000u) != 0 ? -1 : 1;
}

// A negative subShader asks for the queue of the shader's active sub-shader. A null shader, or one
// without a runtime form, counts as queue 2000.
int32_t ShaderQueue(const Shader* shader, int32_t subShader)
{
    const Vesperine::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return kDefaultQueue;
    return runtime->GetSubShaderRenderQueue(subShader >= 0 ? subShader : runtime->activeSubShader);
}

// An id that no longer resolves to a material falls back to the default one. BuildRenderItems uses
// the result without a null check and depends on this.
Orvel::Material* MaterialOfID(int32_t instanceID)
{
    Object* object = DereferenceInstanceIDOfClass(instanceID, Orvel::Material::kClassID);
    return object != nullptr ? static_cast<Orvel::Material*>(object) : Orvel::Material::GetDefault();
}

Orvel::Material* MaterialOfSlot(const BaseRenderer& renderer, int32_t slot)
{
    return MaterialOfID(renderer.GetMaterial(slot).GetInstanceID());
}

// The frame's transparency order: view depth for sort mode 2, distance for
// mode 1, otherwise view depth exactly for orthographic cameras.
uint8_t SortsByViewDepth(const Camera& camera)
{
    switch (camera.GetTransparencySortMode())
    {
    case 1:
        return 0;
    case 2:
        return 1;
    default:
        return camera.GetOrthographic() ? 1 : 0;
    }
}

// Restores the device's wireframe flag on every way out of the loop.
class WireframeScope
{
public:
    // The flag is read at construction, so the scope has to open before anything in the loop
    // changes it.
    explicit WireframeScope(GfxDevice& device) : m_Device(device), m_Wireframe(device.GetWireframe()) {}
    ~WireframeScope() { m_Device.SetWireframe(m_Wireframe); }
    WireframeScope(const WireframeScope&) = delete;
    WireframeScope& operator=(const WireframeScope&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Wireframe;
};

// What a deferred path hands back for the forward leftovers and the depth
// textures.
struct DeferredOutput
{
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    bool depthBound = false;
};

// Leftovers live only for this call: the path fills them and RenderLeftoverForward draws them
// before the list goes away. The textures in result outlive it, because DoRenderLoop passes them
// on for the transparent items.
void RenderDeferredPath(int32_t path, RenderLoopState& state, CameraCullingOutput& output,
                        DeferredOutput& result)
{
    RenderItemList leftovers(kMemDynamicArray);
    const DeferredResult drawn =
        path == kRenderPathDeferred
            ? RenderDeferredShading(state, state.opaqueItems, leftovers, result.depthTexture,
                                    result.depthNormalsTexture, output.activeLights, result.depthBound)
            : RenderLightPrePass(state, state.opaqueItems, leftovers, result.depthTexture,
                                 result.depthNormalsTexture, output.activeLights, result.depthBound);
    if (drawn == DeferredResult::kNoGBuffer)
    {
        // Without its targets the camera is drawn forward this frame.
        WarnDeferredFellBackToForward();
        RenderForwardObjects(state, state.opaqueItems, true, false, output.activeLights, true, 0);
        return;
    }
    RenderLeftoverForward(path, state, output, result.depthBound, result.depthTexture,
                          result.depthNormalsTexture, leftovers);
}

void RenderSkyboxStep(Camera& camera)
{
    // Both skybox events fire only when a skybox is really drawn; a camera with other clear flags
    // or no material triggers neither.
    if (camera.GetClearFlags() != 1 || camera.GetSkyboxMaterial() == nullptr)
        return;
    ShaderPassContext& context = GetGlobalPassContext();
    camera.GetCommandBuffers().Execute(kCameraEventBeforeSkybox, context);
    camera.RenderSkybox();
    camera.GetCommandBuffers().Execute(kCameraEventAfterSkybox, context);
}

// The camera's pixels into the filters' source when the camera drew
// straight into its target.
void GrabTargetInto(Camera& camera, RenderTexture& source)
{
    GetGfxDevice().RenderTargetHint();
    // The copy is cropped to the source, not scaled: a viewport 1920 pixels wide and a source 1024
    // wide copy 1024 columns. The rectangle is rounded to pixels before it is flipped for the
    // device.
    const GfxRect rect = FlipRectForDevice(RoundRectToPixels(camera.GetScreenViewportRect()));
    RenderTexture::GrabPixels(&source, rect.x, rect.y, std::min(rect.width, source.GetDataWidth()),
                              std::min(rect.height, source.GetDataHeight()));
    source.SetTexelSizeYFlip(false);
}

// The colour surface of texture with the depth surface of the current target.
void BindWithTargetDepth(Camera& camera, RenderTexture& texture)
{
    // A null current target means the camera draws to the back buffer, whose depth surface is used
    // instead. Sharing the depth lets new draws be tested against what the camera has already
    // drawn.
    RenderTexture* current = camera.GetCurrentTargetTexture();
    RenderSurfaceBase* depth =
        current != nullptr ? current->GetDepthSurface() : GetGfxDevice().GetBackBufferDepthSurface();
    RenderSurfaceBase* color = texture.GetColorSurface();
    RenderTexture* owner = &texture;
    RenderTexture::SetActiveTargets(1, &color, depth, &owner, 0, -1, 0);
}
} // namespace

// Collects the fields of an item that Differs compares, so a new field that should separate two
// draws has to be added in both places.
RenderItemDrawKey RenderItemDrawKey::FromItem(const RenderItem& item)
{
    RenderItemDrawKey key;
    key.material = item.material;
    key.shader = item.shader;
    key.customPropertyHash = item.customPropertyHash;
    key.passWord = item.passWord;
    key.lightmapIndices = item.lightmapIndices;
    key.lodFade = item.lodFade;
    return key;
}

// Positive fades match when they fall in the same sixteenth: 0.50 and 0.55 give 8 and 8.8, both
// floored to 8, while 0.57 gives 9.12 and does not match. Negative fades must agree to within
// 1e-6, and fades of different sign class, zero against 0.01 for instance, do not match.
bool LODFadesMatch(float a, float b)
{
    const int32_t sign = SignClass(a);
    if (sign != SignClass(b))
        return false;
    if (sign < 0)
        return std::fabs(a - b) <= 1e-6f;
    return std::floor(16.0f * a) == std::floor(16.0f * b);
}

// The fades go through LODFadesMatch instead of a plain comparison, so small steps of a positive
// fade do not separate two draws.
bool RenderItemDrawKey::Differs(const RenderItemDrawKey& a, const RenderItemDrawKey& b)
{
    return a.material != b.material || a.shader != b.shader || a.customPropertyHash != b.customPropertyHash ||
           a.passWord != b.passWord || a.lightmapIndices != b.lightmapIndices ||
           !LODFadesMatch(a.lodFade, b.lodFade);
}

// The default record is uploaded at once, so the constants agree with m_Last from the start. Apply
// depends on that: a first record equal to the default returns false and uploads nothing. The
// sheet must outlive the setter's use.
void ReflectionProbeSetter::Init(ShaderPropertySheet& sheet, BatchRenderer* batch)
{
    m_Sheet = &sheet;
    m_Batch = batch;
    m_Last = ReflectionProbeRecord();
    Upload();
}

// Compares raw bytes, so 0.0 against -0.0 counts as a change and costs one extra upload. Returns
// true when the constants were changed.
bool ReflectionProbeSetter::Apply(const ReflectionProbeRecord& record)
{
    if (std::memcmp(&record, &m_Last, sizeof(record)) == 0)
        return false;
    // Flushed before the upload, since the queued draws still need the previous probes.
    FlushPendingDraws(m_Batch);
    m_Last = record;
    Upload();
    return true;
}

// Writes both probes whether or not both changed. The name table is a function static, filled on
// the first call and shared by all setters.
void ReflectionProbeSetter::Upload()
{
    // Per probe: cube, decode values, box minimum, box maximum, position.
    static NameTable<10> table({"orvel_SpecCube0", "orvel_SpecCube0_HDR", "orvel_SpecCube0_BoxMin",
                                "orvel_SpecCube0_BoxMax", "orvel_SpecCube0_ProbePosition", "orvel_SpecCube1",
                                "orvel_SpecCube1_HDR", "orvel_SpecCube1_BoxMin", "orvel_SpecCube1_BoxMax",
                                "orvel_SpecCube1_ProbePosition"});
    for (int32_t i = 0; i < 2; ++i)
    {
        // The box is stored as centre and half-size but uploaded as corners: centre 2 and extent 3
        // on an axis give -1 and 5.
        const ReflectionProbeRecord::Probe& probe = m_Last.probes[i];
        const Vector3f low = probe.boxCenter - probe.boxExtents;
        const Vector3f high = probe.boxCenter + probe.boxExtents;
        // The first probe's box carries the blend between the two.
        const float lowW = i == 0 ? m_Last.blend : 1.0f;
        // Five names per probe, in the order of the table: the first probe uses entries 0 to 4 and
        // the second 5 to 9. Reordering the table breaks the fixed indices below.
        const FastPropertyName* names = table.names + 5 * i;
        SetCubeValue(*m_Sheet, names[0], probe.textureID);
        SetVectorValue(*m_Sheet, names[1], probe.hdrDecode);
        SetVectorValue(*m_Sheet, names[2], Vector4f{low.x, low.y, low.z, lowW});
        SetVectorValue(*m_Sheet, names[3], Vector4f{high.x, high.y, high.z, 1.0f});
        SetVectorValue(*m_Sheet, names[4], probe.position);
    }
}

// Uploads the default record for the same reason as the probe setter: Apply skips any record equal
// to m_Last and so needs the constants to match it already.
void SHConstantSetter::Init(ShaderPropertySheet& sheet, BatchRenderer* batch)
{
    m_Sheet = &sheet;
    m_Batch = batch;
    m_Last = SHCoefficientsRecord();
    Upload();
}

bool SHConstantSetter::Apply(const SHCoefficientsRecord& record)
{
    if (std::memcmp(&record, &m_Last, sizeof(record)) == 0)
        return false;
    FlushPendingDraws(m_Batch);
    m_Last = record;
    Upload();
    return true;
}

// Packs nine coefficients for each of three channels into seven vectors, the channels lying one
// after another: channel 1, index 2 is element 11.
void SHConstantSetter::Upload()
{
    static NameTable<7> table(
        {"orvel_SHAr", "orvel_SHAg", "orvel_SHAb", "orvel_SHBr", "orvel_SHBg", "orvel_SHBb", "orvel_SHC"});
    const FastPropertyName* names = table.names;
    const auto c = [this](int32_t channel, int32_t index)
    { return m_Last.coefficients[channel * 9 + index]; };
    // The linear terms go in x, y, z order, which is 3, 1, 2 in the stored order. Coefficient 6
    // belongs to 3z² - 1; its constant part, minus one times the coefficient, is folded into w
    // here.
    for (int32_t k = 0; k < 3; ++k)
        SetVectorValue(*m_Sheet, names[k], Vector4f{c(k, 3), c(k, 1), c(k, 2), c(k, 0) - c(k, 6)});
    // The other part of that term, three times coefficient 6 for z², goes here. With a coefficient
    // of 0.2 the vector gets 0.6 and the w above loses 0.2, so the two loops have to change
    // together.
    for (int32_t k = 0; k < 3; ++k)
        SetVectorValue(*m_Sheet, names[3 + k], Vector4f{c(k, 4), c(k, 5), 3.0f * c(k, 6), c(k, 7)});
    SetVectorValue(*m_Sheet, names[6], Vector4f{c(0, 8), c(1, 8), c(2, 8), 1.0f});
}

// Chooses between the renderer's own lightmap scale and offset and the neutral default. Each half
// of lightmapIndices below 0xFFFE is a real index, the static one low and the dynamic one high:
// 0xFFFF0003 has static lightmap 3 and no dynamic one, and one of the two is enough.
void LightmapSTSetter::Apply(const RenderItem& item)
{
    constexpr uint32_t kNoLightmap = 0xFFFE;
    // The item's copy of the indices: most draws never read their record here.
    const bool own =
        item.staticBatchKey == 0 &&
        ((item.lightmapIndices & 0xFFFFu) < kNoLightmap || (item.lightmapIndices >> 16) < kNoLightmap) &&
        item.node->renderer != nullptr;
    if (!own)
    {
        constexpr Vector4f kDefaultST{1, 1, 0, 0};
        // A run of draws without lightmaps writes the default once. The flag stands for what the
        // device holds, so nothing else may write these two vectors while it is set.
        if (!m_DefaultsSet)
            Write(kDefaultST, kDefaultST);
        m_DefaultsSet = true;
        return;
    }
    Write(item.node->draw.lightmapST, item.node->draw.dynamicLightmapST);
    m_DefaultsSet = false;
}

// Skips the flush and the write when both values are already in place, so neighbouring items with
// equal values can stay in one batch. The indices are looked up on the first call and kept; when
// the name is not found nothing is written.
void LightmapSTSetter::Write(const Vector4f& st, const Vector4f& dynamicST)
{
    static int32_t s_Index = -1, s_DynamicIndex = -1;
    if (s_Index < 0)
    {
        FindBuiltinVector("orvel_LightmapST", &s_Index);
        FindBuiltinVector("orvel_DynamicLightmapST", &s_DynamicIndex);
    }
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    if (s_Index < 0 || (values.GetVector(s_Index) == st && values.GetVector(s_DynamicIndex) == dynamicST))
        return;
    FlushPendingDraws(&m_Batch);
    values.SetVector(s_Index, st);
    values.SetVector(s_DynamicIndex, dynamicST);
}

RenderLoopState::RenderLoopState(Camera& owningCamera)
    : camera(owningCamera), opaqueItems(kMemDynamicArray), transparentItems(kMemDynamicArray)
{
}

RenderLoopState::~RenderLoopState() = default;

// Takes the camera's values for the loop and empties the lists, so it has to run before
// BuildRenderItems, which reads the view matrix, the position and the sort mode.
void RenderLoopState::Setup(bool skipCustom, bool replacement)
{
    worldToCamera = camera.GetWorldToCameraMatrix();
    cameraPosition = camera.GetPosition();
    renderRect = camera.GetRenderTargetRect();
    sortByViewDepth = SortsByViewDepth(camera);
    skipCustomRenderables = skipCustom ? 1 : 0;
    hasReplacement = replacement ? 1 : 0;
    opaqueItems.resize_uninitialized(0);
    transparentItems.resize_uninitialized(0);
    // The slots are cleared without giving anything back to the pool, so ReleaseTempTextures has
    // to run before the next Setup.
    std::fill(std::begin(owner->m_TempTextures), std::end(owner->m_TempTextures), nullptr);
}

ImageFilters& RenderLoopState::GetImageFilters()
{
    return camera.GetImageFilters();
}

// Overwrites the slot without releasing what was there. The slot is used as a plain array index
// and must be in range.
void RenderLoopState::SetTempTexture(int32_t slot, RenderTexture* texture)
{
    owner->m_TempTextures[slot] = texture;
}

RenderTexture* RenderLoopState::GetTempTexture(int32_t slot) const
{
    // kTempActiveTarget is not a stored slot but stands for whatever target is active at the time
    // of the call.
    return slot == kTempActiveTarget ? RenderTexture::GetActive() : owner->m_TempTextures[slot];
}

// Returns the buffers to the pool and empties the slots, so a second call finds nothing to
// release. Pointers obtained from the slots must not be used afterwards.
void RenderLoopState::ReleaseTempTextures()
{
    RenderBufferManager* pool = GetRenderBufferManager();
    for (RenderTexture*& texture : owner->m_TempTextures)
    {
        if (texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(texture);
        texture = nullptr;
    }
    Vesperine::ReleaseGrabPassTextures();
}

int32_t RenderLoopState::GetNodeIndex(const RenderItem& item) const
{
    // Pointer arithmetic into the node array: valid only while cullingOutput is set, that is
    // inside DoRenderLoop, and for items built from that same output.
    return int32_t(item.node - cullingOutput->nodes.data());
}

// The caller owns the state and ends it with DeleteRenderLoopState; the state keeps a reference to
// the camera, which must live longer.
RenderLoopState* CreateRenderLoopState(Camera& camera)
{
    return new RenderLoopState(camera);
}

void DeleteRenderLoopState(RenderLoopState* state)
{
    delete state;
}

// The material's own tag value wins over the one its shader declares. Without a tag to match,
// replacementTag being -1, sub-shader 0 is used. When neither material nor shader has the tag the
// result is -1, and the item is then not drawn at all.
int32_t FindReplacementSubShader(const Orvel::Material& material, const Shader& replacement,
                                 int32_t replacementTag)
{
    if (replacementTag == -1)
        return 0;
    int32_t value = material.GetTag(replacementTag);
    if (value == -1)
    {
        const Shader* shader = material.GetShader();
        const Vesperine::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        value = runtime != nullptr ? runtime->GetTag(replacementTag, true) : -1;
        if (value == -1)
            return -1;
    }
    return replacement.GetSubShaderWithTagValue(replacementTag, value);
}

// Makes one item per material slot and sorts it by render queue into the opaque or the transparent
// list. Nodes without a renderer make no items. The lists are appended to, so Setup must have
// emptied them.
void BuildRenderItems(RenderLoopState& state, CameraCullingOutput& output, Shader* replacement,
                      int32_t replacementTag)
{
    const Matrix4x4f& view = state.worldToCamera;
    for (size_t n = 0; n < output.nodes.size(); ++n)
    {
        // The record holds what the items need of a renderer with one
        // material slot: the renderer itself is read only for further slots.
        CulledRenderer& node = output.nodes[n];
        const BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr)
            continue;
        // After every script hook of the frame, so the draws see the renderer as it is now.
        UpdateCulledDrawState(node);
        const RendererDrawState& draw = node.draw;
        if (draw.castShadows == 3)
            continue;
        const Vector3f& center = node.worldBounds.m_Center;
        // Third row of the view matrix times the centre. It is negative in front of the camera,
        // which is why viewDepth stores it negated.
        const float viewZ = view.Get(2, 0) * center.x + view.Get(2, 1) * center.y +
                            view.Get(2, 2) * center.z + view.Get(2, 3);
        // Both forms grow towards the camera. For a centre 10 units straight ahead, view depth
        // gives -10 and distance gives -100, since the distance stays squared. A sortBias of 2
        // lowers these to -12 and -102, as if the object were farther away.
        const float distance =
            (state.sortByViewDepth != 0 ? viewZ : -SqrMagnitude(center - state.cameraPosition)) -
            draw.sortBias;
        const uint16_t mirrored = (node.transformType & 4) != 0 ? kRenderItemOddNegativeScale : 0;
        // Two 16-bit indices in one word, static low and dynamic high, the layout
        // LightmapSTSetter::Apply takes apart.
        const uint32_t lightmaps = uint32_t(draw.lightmapIndex) | (uint32_t(draw.dynamicLightmapIndex) << 16);
        const bool oneSlot = draw.materialCount == 1;
        for (int32_t slot = 0; slot < draw.materialCount; ++slot)
        {
            Orvel::Material* material =
                oneSlot ? MaterialOfID(draw.firstMaterialID) : MaterialOfSlot(*renderer, slot);
            Shader* shader = material->GetShader();
            int32_t subShader = -1;
            if (replacement != nullptr)
            {
                subShader = FindReplacementSubShader(*material, *replacement, replacementTag);
                if (subShader < 0)
                    continue;
            }
            const int32_t custom = material->GetCustomRenderQueue();
            // A queue set on the material wins even under a replacement shader. Otherwise the
            // queue comes from the shader that will draw, using the matched sub-shader when there
            // is a replacement.
            const int32_t queue = custom >= 0              ? custom
                                  : replacement != nullptr ? ShaderQueue(replacement, subShader)
                                                           : ShaderQueue(shader, -1);
            RenderItemList& list = queue > kLastOpaqueQueue ? state.transparentItems : state.opaqueItems;
            RenderItem& item = *list.emplace_back();
            item.material = material;
            item.queue = int16_t(queue);
            item.subsetIndex = uint16_t(oneSlot ? draw.firstSubsetIndex : renderer->GetSubsetIndex(slot));
            // The sub-shader and the mirrored flag share one word. Without a replacement the
            // sub-shader bits are all set, which marks that none was chosen.
            item.passWord = uint16_t(
                (subShader < 0 ? kRenderItemNoSubShader : (subShader & kRenderItemNoSubShader)) | mirrored);
            item.materialIndex = uint16_t(slot);
            item.lightmapIndices = lightmaps;
            item.staticBatchKey = int32_t(draw.staticBatchMeshID);
            item.sortDistance = distance;
            item.viewDepth = -viewZ;
            // Points into output.nodes, so the node array must not grow or move while items exist.
            item.node = &node;
            item.shader = replacement != nullptr ? replacement : shader;
            item.rendererOrder = draw.secondarySortKey;
            item.sortingKey = draw.sortKey;
            item.customPropertyHash = draw.customPropertyHash;
            item.lodFade = node.lodFade;
        }
    }
}

// The three pointers set first are borrowed for the length of the call and cleared at the end. The
// temp textures are not released here; that is left to the caller.
void DoRenderLoop(RenderLoopState& state, int32_t path, CameraCullingOutput& output, ShadowCache* cache,
                  bool skipCustomRenderables)
{
    state.cullingOutput = &output;
    state.shadowCullData = &output.shadowCullData;
    state.shadowCache = cache;
    GfxDevice& device = GetGfxDevice();
    {
        // The inner block ends before the pointers are cleared, so the wireframe flag is restored
        // as soon as the last draw is done.
        WireframeScope wireframe(device);
        Shader* replacement = output.replacementShader;
        const int32_t replacementTag = output.replacementTag;
        state.Setup(skipCustomRenderables, replacement != nullptr);
        // Needs the matrices and empty lists from Setup, and has to finish before any path runs,
        // since each one draws from these lists.
        BuildRenderItems(state, output, replacement, replacementTag);
        device.SetSRGBWrite(GetActiveColorSpace() == kLinearColorSpace);

        state.firstQueue = 0;
        state.endQueue = kLastOpaqueQueue + 1;
        // Stays null on the forward path and when a deferred path falls back, and the depth
        // texture step at the end then returns at once.
        DeferredOutput deferred;
        if (path == kRenderPathDeferred || path == kRenderPathLightPrePass)
            RenderDeferredPath(path, state, output, deferred);
        else
            RenderForwardObjects(state, state.opaqueItems, true, false, output.activeLights, true, 0);

        Camera& camera = state.camera;
        RenderSkyboxStep(camera);
        // Runs between the opaque and the transparent items, so these filters see no transparent
        // object. It can change the camera's current target, and the transparent items then draw
        // into the filtered image.
        RenderImageFilterStep(state, camera.GetTargetTexture(), true);

        // Starts on the number where the opaque range ended, so the two ranges meet without
        // sharing a queue.
        state.firstQueue = kLastOpaqueQueue + 1;
        state.endQueue = kLastQueue;
        RenderForwardObjects(state, state.transparentItems, false, false, output.activeLights, false, 0);
        RenderForwardObjectsIntoDepthTextures(camera, deferred.depthTexture, deferred.depthNormalsTexture,
                                              state.transparentItems, replacement, replacementTag,
                                              deferred.depthBound, false, false, GetGlobalPassContext());
    }
    state.cullingOutput = nullptr;
    state.shadowCullData = nullptr;
    state.shadowCache = nullptr;
}

// Called with afterOpaque for the filters between the queues and without it for the others; the
// flag selects the events and the source. Both events fire even when the camera has no filters.
void RenderImageFilterStep(RenderLoopState& state, RenderTexture* target, bool afterOpaque)
{
    Camera& camera = state.camera;
    ShaderPassContext& context = GetGlobalPassContext();
    camera.GetCommandBuffers().Execute(
        afterOpaque ? kCameraEventBeforeImageEffectsOpaque : kCameraEventBeforeImageEffects, context);
    const bool intermediate = camera.NeedsIntermediateTarget();
    ImageFilters& filters = state.GetImageFilters();
    bool straightToTarget = false;
    if (!filters.IsEmpty())
    {
        straightToTarget = camera.RendersStraightToTarget(intermediate);
        // A source is needed only when the camera drew straight into its target, because the
        // filters then have no texture to read and the pixels have to be copied into one. A null
        // source skips the copy.
        RenderTexture* source = !straightToTarget ? nullptr
                                : afterOpaque     ? filters.GetAfterOpaqueSource()
                                                  : filters.GetChainSource(intermediate, true);
        if (source != nullptr)
            GrabTargetInto(camera, *source);
    }
    filters.DoRender(target, intermediate, afterOpaque, straightToTarget, camera.IsHDRActive());
    // The transparent queues draw where the after-opaque chain left the image;
    // without a chain texture the camera keeps its target.
    if (!straightToTarget && afterOpaque)
        if (RenderTexture* chain = filters.GetChainSource(intermediate, false))
            camera.SetCurrentTargetTexture(chain);
    camera.GetCommandBuffers().Execute(
        afterOpaque ? kCameraEventAfterImageEffectsOpaque : kCameraEventAfterImageEffects, context);
}

// Draws the items a deferred path handed back and then adds them to the depth-normals texture.
// With an empty list it returns before touching the fog setting.
void RenderLeftoverForward(int32_t path, RenderLoopState& state, CameraCullingOutput& output, bool depthBound,
                           RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                           RenderItemList& leftovers)
{
    if (leftovers.empty())
        return;
    // Deferred shading has fogged its own objects: the leftovers draw without fog.
    RenderSettings* settings = path == kRenderPathDeferred ? GetRenderSettingsIfExists() : nullptr;
    // Remembers whether fog was on, so that it is switched back on only if this function switched
    // it off.
    const bool fog = settings != nullptr && settings->m_Fog;
    if (fog)
        settings->SetUseFog(false);
    constexpr uint32_t kDeferredLeftoverSetup = 128;
    RenderForwardObjects(state, leftovers, true, true, output.activeLights, false, kDeferredLeftoverSetup);
    // The first true skips the depth texture, so leftovers are added to the depth-normals texture
    // alone; the second selects the set-up flags used after leftovers.
    RenderForwardObjectsIntoDepthTextures(state.camera, depthTexture, depthNormalsTexture, leftovers,
                                          output.replacementShader, output.replacementTag, depthBound, true,
                                          true, GetGlobalPassContext());
    if (fog)
        settings->SetUseFog(true);
}

// Adds items to depth textures that a deferred path has already made. A null depthTexture ends the
// call even when there is a depth-normals texture, so both depend on it.
void RenderForwardObjectsIntoDepthTextures(Camera& camera, RenderTexture* depthTexture,
                                           RenderTexture* depthNormalsTexture, RenderItemList& items,
                                           Shader* replacement, int32_t replacementTag, bool depthBound,
                                           bool skipDepth, bool afterLeftovers,
                                           const ShaderPassContext& context)
{
    if (depthTexture == nullptr || items.empty())
        return;
    // The passes draw with the context's properties; the set-up after them rebinds the camera's target.
    ShaderPassContext& cameraContext = GetGlobalPassContext();
    const uint32_t setupFlags = afterLeftovers ? 2 : 18;
    const uint32_t mode = camera.GetDepthTextureMode();
    if (!skipDepth && GetGraphicsCaps().hasDepthTextures && (mode & 1) != 0)
    {
        // With depthBound the texture brings its own depth surface. Without it, only its colour
        // surface is used, together with the depth of the camera's current target.
        if (depthBound)
            RenderTexture::SetActive(depthTexture);
        else
            BindWithTargetDepth(camera, *depthTexture);
        RenderDepthFromItems(items, replacement, replacementTag, false, context);
        // The pass above bound another target, so the camera is set up again before anything else
        // draws; the depth-normals pass also takes its depth surface from the camera's target.
        camera.SetupRender(cameraContext, camera.GetWorldToCameraMatrix(), camera.GetProjectionMatrix(),
                           setupFlags);
    }
    // Bit 2 of the depth texture mode asks for depth-normals and bit 1, tested above, for depth; a
    // mode of 3 runs both passes.
    if (depthNormalsTexture == nullptr || (mode & 2) == 0)
        return;
    const ScriptMapper* mapper = GetScriptMapperIfExists();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
    // Without a supported shader the texture keeps what it has and simply lacks these items.
    if (shader == nullptr || !shader->IsSupported())
        return;
    BindWithTargetDepth(camera, *depthNormalsTexture);
    RenderReplacementFromItems(items, *shader, "RenderType", context);
    camera.SetupRender(cameraContext, camera.GetWorldToCameraMatrix(), camera.GetProjectionMatrix(),
                       setupFlags);
}

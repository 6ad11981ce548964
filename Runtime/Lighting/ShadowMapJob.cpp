/*
 * Prepares one light's shadow map and computes what drawing it needs. PrepareShadowMapJob comes
 * first: it turns away lights with nothing to draw, waits for the caster lists, copies the casters
 * into a header, picks size and format, and schedules ShadowMapJob on that header. The job
 * collects the casters' shadow passes and then builds the matrices for the light's type; a
 * directional light goes on through cascade fitting, culling per cascade and placement in the
 * atlas. Passes must be collected before fitting, because the fit reads the visible casters'
 * bounds gathered there.
 */
#include "Runtime/Lighting/ShadowMapJob.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Renderers/MeshDrawing.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace
{
constexpr int32_t kStableFit = 1;
constexpr int32_t kCloseFit = 0;
constexpr float kMinNearPlane = 0.1f;
// The far plane lies one percent past the range, so geometry right at the range is not clipped: a
// range of 10 gives 10.1.
constexpr float kPointRangeScale = 1.01f;
constexpr float kSplitGrowth = 1.01f;
constexpr float kLargeVideoMemoryMB = 480.0f;
constexpr float kBudgetShare = 0.3f;
constexpr int32_t kDepth16 = 1;
constexpr int32_t kDimension2D = 2;
constexpr int32_t kDimensionCube = 4;
constexpr int32_t kNodeDataPerCaster = 128;
constexpr float kDirectionalSizeScale = 3.8f;
// Cascades of an atlas grow by this many texels of their tile, so filtering
// at a tile's edge never reads its neighbour.
constexpr float kCascadeBorderTexels = 10.0f;

const QualitySetting* CurrentQuality()
{
    const QualitySettings* settings = GetQualitySettingsIfExists();
    return settings != nullptr ? &settings->GetCurrent() : nullptr;
}

bool IsEmptyBox(const AABB& box)
{
    // Written as a negated test so that a NaN extent counts as empty too. A flat box with a zero
    // extent does not.
    return !(box.m_Extent.x >= 0.0f && box.m_Extent.y >= 0.0f && box.m_Extent.z >= 0.0f);
}

int32_t NextPowerOfTwo(int32_t value)
{
    // 1000 becomes 1024 and 1024 stays as it is. Zero and negative values are caught first, since
    // as unsigned numbers they would be zero or too large for bit_ceil to represent.
    return value <= 1 ? 1 : int32_t(std::bit_ceil(uint32_t(value)));
}

bool UsesScreenSpaceShadows()
{
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    return settings != nullptr && settings->GetShaderSettings().useScreenSpaceShadows;
}

// Point lights render distances into a float colour map.
bool ChoosePointLightFormat(int32_t& format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderToCubemap)
        return false;
    // The first supported candidate wins, so the order of the list is the order of preference.
    for (int32_t candidate : {kShadowMapFormatRFloat, kShadowMapFormatRGFloat, kShadowMapFormatRHalf})
        if (caps.supportsRenderTextureFormat[candidate])
        {
            format = candidate;
            return true;
        }
    return false;
}

int32_t ShadowBudgetKB()
{
    const float memory = GetGraphicsCaps().videoMemoryMB;
    const int64_t inUse = HasGfxDevice() ? GetGfxDevice().GetFrameStats().GetRenderTextureBytes() : 0;
    // A share of the memory left over by render textures: 512 MB with 100 MB in use leaves 421888
    // KB, of which about 126566 may be spent. The result turns negative when more is in use than
    // the device reports, and then no size fits.
    return int32_t((memory * 1024.0f - float(inUse / 1024)) * kBudgetShare);
}

void AddCasterNodes(const CameraCullingOutput& culling, const ShadowCullingOutput& casters,
                    ShadowMapJobHeader& header)
{
    for (int32_t list = 0; list < kCullingListCount; ++list)
    {
        const RendererCullData& renderers = culling.parameters.renderers[list];
        const IndexList& found = casters.visible[list];
        for (int32_t i = 0; i < found.size; ++i)
        {
            const int32_t index = found.indices[i];
            // The caster lists index into the culling's renderer lists, so an index past the end
            // or an empty slot is skipped. The list and index travel with the render node, and
            // NodeLODFade uses them to find the scene node again.
            BaseRenderer* renderer = index < renderers.count ? renderers.nodes[index].renderer : nullptr;
            if (renderer != nullptr)
                renderer->AddAsRenderNode(header.casters, uint32_t(list), uint32_t(index),
                                          culling.replacementTag);
        }
    }
}

void DestroyHeader(ShadowMapJobHeader* header)
{
    // Used only on paths that give up before the job is scheduled; afterwards the job holds a
    // pointer to the header.
    header->ReleaseWithLabel(kMemTempJobAlloc);
}

void RunShadowMapJob(void* userData)
{
    ShadowMapJob(*static_cast<ShadowMapJobHeader*>(userData));
}
} // namespace

// Keeps pointers to the culling output and the light, which the job follows later, so both must
// outlive it.
ShadowMapJobHeader::ShadowMapJobHeader(const CameraCullingOutput& cullingOutput,
                                       const ActiveLight& activeLight, const AABB& receiverBounds)
    : culling(&cullingOutput), light(&activeLight), cullData(cullingOutput.shadowCullData),
      receivers(receiverBounds)
{
}

int32_t GetLightShadowResolution(const SharedLightData& light)
{
    int32_t resolution = light.m_Shadows.m_Resolution;
    // A light set to -1 follows the quality level; without quality settings the lowest step
    // applies. The result is held to 0..3 because PrepareShadowMapJob turns it into a shift of 3
    // minus this: 3 keeps the full size and 0 leaves an eighth.
    if (resolution == -1)
    {
        const QualitySetting* quality = CurrentQuality();
        resolution = quality != nullptr ? quality->shadowResolution : 0;
    }
    return std::clamp(resolution, 0, 3);
}

int32_t SanitizeShadowCascadeCount(int32_t count)
{
    // A count out of range falls back to a single cascade instead of being clamped to the nearest
    // limit.
    return count >= 1 && count <= kMaxShadowCascades ? count : 1;
}

// Entries i and i + 1 bound slice i, so five entries serve up to four cascades. With two cascades,
// a split of 0.25, a near plane at 0.3 and a distance of 100.3, the fractions begin 0, 0.25, 1 and
// the distances 0.3, 25.3, 100.3.
void SetupShadowCascadeSplits(int32_t cascadeCount, float nearClip, float shadowDistance, float distances[5],
                              float fractions[5])
{
    const QualitySetting* quality = CurrentQuality();
    std::fill(fractions, fractions + 5, 0.0f);
    if (quality != nullptr && cascadeCount == 4)
    {
        fractions[1] = quality->shadowCascade4Split.x;
        fractions[2] = quality->shadowCascade4Split.y;
        fractions[3] = quality->shadowCascade4Split.z;
    }
    else if (quality != nullptr && cascadeCount == 2)
        fractions[1] = quality->shadowCascade2Split;
    fractions[cascadeCount] = 1.0f;
    // A NaN or a fraction out of order would make a slice of negative or
    // undefined thickness.
    for (int32_t i = 1; i < cascadeCount; ++i)
        fractions[i] =
            std::isnan(fractions[i]) ? fractions[i - 1] : std::clamp(fractions[i], fractions[i - 1], 1.0f);
    distances[0] = nearClip;
    for (int32_t i = 1; i <= cascadeCount; ++i)
        distances[i] = nearClip + (shadowDistance - nearClip) * fractions[i];
    // Written directly so that rounding in the interpolation cannot move the last split off the
    // shadow distance.
    distances[cascadeCount] = shadowDistance;
    // Entries past the last cascade each grow by one percent, so they lie beyond the shadow
    // distance and keep rising: fractions go 1, 1.01, 1.0201.
    for (int32_t i = cascadeCount + 1; i <= kMaxShadowCascades; ++i)
    {
        distances[i] = distances[i - 1] * kSplitGrowth;
        fractions[i] = fractions[i - 1] * kSplitGrowth;
    }
}

void GetShadowCascadeAtlasLayout(int32_t cascadeCount, int32_t& columns, int32_t& rows)
{
    // One cascade takes the whole map, two lie side by side, and three or four share a two by two
    // grid, where three leave one tile empty.
    columns = cascadeCount >= 2 ? 2 : 1;
    rows = cascadeCount >= 3 ? 2 : 1;
}

// Sizes grow with the light's share of the screen, are rounded up to a power of two, then shifted
// down by the resolution step and limited. A directional light on a 1920 by 1080 view asks for
// 7296, rounded to 8192: shift 0 is cut to 4096 with much video memory, and shift 3 gives 1024.
int32_t CalculateShadowMapSize(const ShadowMapSizeInputs& in)
{
    const bool large = in.videoMemoryMB >= kLargeVideoMemoryMB;
    // The light's rectangle is a fraction of the viewport, so this is its longer side in pixels.
    // At 300 pixels and shift 0, a spot light doubles it to 600 and gets 1024, while a point
    // light, which has six faces to fill, gets 512.
    const float rectPixels =
        std::max(in.lightRectWidth * in.viewportWidth, in.lightRectHeight * in.viewportHeight);
    int32_t size = 0, limit = 0, minimum = 16;
    switch (in.lightType)
    {
    case kLightSpot:
        limit = std::min(large ? 2048 : 1024, in.maxRenderTextureSize);
        size = NextPowerOfTwo(int32_t(2.0f * rectPixels)) >> in.resolutionShift;
        break;
    case kLightDirectional:
        limit = std::min(large ? 4096 : 2048, in.maxRenderTextureSize);
        size = NextPowerOfTwo(int32_t(std::trunc(std::max(in.viewportWidth, in.viewportHeight)) *
                                      kDirectionalSizeScale)) >>
               in.resolutionShift;
        minimum = 32;
        break;
    case kLightPoint:
        limit = std::min(large ? 1024 : 512, in.maxCubeMapSize);
        size = NextPowerOfTwo(int32_t(rectPixels)) >> in.resolutionShift;
        break;
    default:
        return 128;
    }
    // The minimum is tested after the shift: a spot light 5 pixels wide gives 16, which shift 3
    // turns into 2, and ends up at 16 again.
    return size < minimum ? minimum : std::min(size, limit);
}

// Halves both sides until the estimate is strictly below the budget, and reports whether a usable
// size is left. With no budget at all, 32 goes to 16, 8 and 4; the loop stops because 8 was
// already under 10, and 4 is too small, so the answer is false. A map that fits at 8 is still
// accepted.
bool FitShadowMapToBudget(int32_t& width, int32_t& height, int32_t format, bool cube, int32_t budgetKB)
{
    for (;;)
    {
        const int32_t bytes = EstimateRenderTextureMemorySize(width, height, 1, format, kDepth16,
                                                              cube ? kDimensionCube : kDimension2D, false);
        if (bytes / 1024 < budgetKB)
            break;
        const int32_t oldWidth = width, oldHeight = height;
        width /= 2;
        height /= 2;
        if (oldHeight < 10 || oldWidth < 10)
            break;
    }
    return width >= 5 && height > 4;
}

CallbackArrayOf<const ShadowCullingOutput&, const CameraCullingOutput&>& GetShadowCasterCullingCallbacks()
{
    static CallbackArrayOf<const ShadowCullingOutput&, const CameraCullingOutput&> callbacks;
    return callbacks;
}

CallbackArrayOf<BaseRenderer* const*, int32_t, Camera*>& GetShadowCasterRendererCallbacks(int32_t type)
{
    static CallbackArrayOf<BaseRenderer* const*, int32_t, Camera*> callbacks[kRendererTypeCount];
    // An out-of-range type lands on the first or last list instead of reading past the array.
    return callbacks[std::clamp(type, 0, kRendererTypeCount - 1)];
}

void NotifyShadowCasterRenderers(const ShadowCullingOutput& casters, const CameraCullingOutput& culling)
{
    Camera* camera = nullptr;
    std::vector<BaseRenderer*> ofType;
    for (int32_t type = 0; type < kRendererTypeCount; ++type)
    {
        const auto& callbacks = GetShadowCasterRendererCallbacks(type);
        // Types without listeners are passed over before their casters are gathered, so the walk
        // over all the lists is paid for only where someone listens.
        if (callbacks.IsEmpty())
            continue;
        // Looked up once, when the first type with listeners comes along. It stays null without a
        // render manager or a current camera, so callbacks may receive null.
        if (camera == nullptr && GetRenderManager() != nullptr)
            camera = GetRenderManager()->GetCurrentCamera();
        ofType.clear();
        for (int32_t list = 0; list < kCullingListCount; ++list)
        {
            const RendererCullData& renderers = culling.parameters.renderers[list];
            const IndexList& found = casters.visible[list];
            for (int32_t i = 0; i < found.size; ++i)
            {
                BaseRenderer* renderer =
                    found.indices[i] < renderers.count ? renderers.nodes[found.indices[i]].renderer : nullptr;
                if (renderer != nullptr && renderer->GetRendererType() == type)
                    ofType.push_back(renderer);
            }
        }
        // The array is reused for the next type, so its pointer is good only while the callbacks
        // run.
        if (!ofType.empty())
            callbacks.Invoke(ofType.data(), int32_t(ofType.size()), camera);
    }
}

ShadowMapJobHeader* PrepareShadowMapJob(const CameraCullingOutput& culling, const ActiveLight& light,
                                        const AABB& receivers)
{
    if (IsEmptyBox(receivers) || light.shadowedLight == nullptr)
        return nullptr;
    const SharedLightData& data = *light.light;
    if (light.type == kLightPoint || light.type == kLightSpot)
    {
        // A light whose far plane is not beyond its near plane has no view to draw.
        const float farPlane = light.type == kLightPoint ? data.m_Range * kPointRangeScale : data.m_Range;
        // The negated comparison also rejects a NaN range. A point light of range 0.05 has its far
        // plane at 0.0505, short of the least near plane of 0.1, and is turned away before
        // anything is allocated.
        if (!(farPlane > std::max(data.m_Shadows.m_NearPlane, kMinNearPlane)))
            return nullptr;
    }
    auto* header = OrvelNew<ShadowMapJobHeader>(kMemTempJobAlloc, culling, light, receivers);
    header->resolutionShift = 3 - GetLightShadowResolution(data);

    const ShadowCullData& range = header->cullData;
    const Camera* camera = range.camera;
    const QualitySetting* quality = CurrentQuality();
    // Several cascades need a directional light, a perspective camera and screen-space shadows. An
    // orthographic camera or another light type keeps the header's initial count.
    if (light.type == kLightDirectional && camera != nullptr && !camera->GetOrthographic())
        header->cascadeCount = UsesScreenSpaceShadows() && quality != nullptr
                                   ? SanitizeShadowCascadeCount(quality->shadowCascades)
                                   : 1;
    SetupShadowCascadeSplits(header->cascadeCount, range.nearClip, range.shadowDistance,
                             header->splitDistances, header->splitFractions);
    for (int32_t i = 0; i < kMaxShadowCascades; ++i)
    {
        // The fourth component is a squared radius, so minus infinity makes a sphere that contains
        // no point. Cascades that get fitted overwrite it later.
        header->splitSpheres[i] = Vector4f{0, 0, 0, -ShadowMapJobHeader::kInf};
        if (i >= header->cascadeCount)
            header->worldToShadow[i].SetZero();
    }

    ShadowedLight& shadowed = *light.shadowedLight;
    // The lists are read from here on, so the wait must come first. The culling callbacks then run
    // even when the light turns out to have no casters.
    shadowed.WaitForCasters();
    GetShadowCasterCullingCallbacks().Invoke(shadowed.output, culling);
    int32_t casterCount = 0;
    for (const IndexList& list : shadowed.output.visible)
        casterCount += list.size;
    if (casterCount == 0)
    {
        DestroyHeader(header);
        return nullptr;
    }
    // Casters are mostly mesh renderers, each with its block.
    header->casters.ReserveSingleMaterialNodes(size_t(casterCount), sizeof(MeshRenderNodeData));
    AddCasterNodes(culling, shadowed.output, *header);
    NotifyShadowCasterRenderers(shadowed.output, culling);

    const GraphicsCaps& caps = GetGraphicsCaps();
    ShadowMapSizeInputs size;
    size.lightType = light.type;
    size.resolutionShift = header->resolutionShift;
    size.videoMemoryMB = caps.videoMemoryMB;
    size.viewportWidth = range.viewportWidth;
    size.viewportHeight = range.viewportHeight;
    size.lightRectWidth = light.screenRect.width;
    size.lightRectHeight = light.screenRect.height;
    size.maxRenderTextureSize = caps.maxRenderTextureSize;
    size.maxCubeMapSize = caps.maxCubeMapSize;
    header->width = header->height = CalculateShadowMapSize(size);
    // Two cascades sit side by side, so half the height keeps their tiles square: 2048 by 1024
    // splits into two tiles of 1024.
    if (header->cascadeCount == 2)
        header->height /= 2;

    if (light.type == kLightPoint)
    {
        header->cube = true;
        if (!ChoosePointLightFormat(header->format))
        {
            DestroyHeader(header);
            return nullptr;
        }
    }
    else
        header->format = caps.hasShadowSamplers ? kShadowMapFormatNative : kShadowMapFormatDepth;

    // Comes after the format is chosen, because the memory estimate depends on it, and before
    // scheduling, because the header can still be destroyed here.
    if (!FitShadowMapToBudget(header->width, header->height, header->format, header->cube, ShadowBudgetKB()))
    {
        DestroyHeader(header);
        return nullptr;
    }
    // From here the job writes to the header. The fence must be synced, as DrawShadowMap does,
    // before its results are read.
    ScheduleJob(header->fence, &RunShadowMapJob, header);
    return header;
}

namespace
{
// Clip space -1..1 to texture space 0..1.
Matrix4x4f TextureBiasMatrix()
{
    // Scales by a half and then shifts by a half on each axis: -1 becomes 0, 0 becomes 0.5 and 1
    // stays 1.
    Matrix4x4f bias;
    bias.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
    bias.Get(0, 3) = bias.Get(1, 3) = bias.Get(2, 3) = 0.5f;
    return bias;
}

// The basis of each cube face's view: rows x, y, z.
const Vector3f kCubeFaceAxes[6][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

int32_t ShadowProjection()
{
    const QualitySetting* quality = CurrentQuality();
    return quality != nullptr ? quality->shadowProjection : kCloseFit;
}

// Without a replacement shader this is the material's active subshader, and a replacement without
// a tag uses its first. Otherwise the material's tag value picks the match, taken from the slot
// or, when that is negative, from the shader. A result of -1 makes CollectCasterPasses leave the
// material out.
int32_t CasterSubShader(const Shader* replacement, int32_t replacementTag, const Shader& shader,
                        const RenderNodeMaterial& slot)
{
    if (replacement == nullptr)
        return shader.GetActiveSubShaderIndex();
    if (replacementTag < 0)
        return 0;
    int32_t value = slot.tagValue;
    if (value < 0)
    {
        const Vesperine::RuntimeShader* runtime = shader.GetRuntimeShader();
        value = runtime != nullptr ? runtime->GetTag(replacementTag, true) : -1;
    }
    return value < 0 ? -1 : replacement->GetSubShaderWithTagValue(replacementTag, value);
}

// Zero is the answer for a node index past its list, a renderer without a LOD mask or a group out
// of range. It is also the fade DrawShadowCasters starts from.
float NodeLODFade(const ShadowMapJobHeader& header, const RenderNode& node)
{
    const CullingParameters& scene = header.culling->parameters;
    const RendererCullData& list = scene.renderers[node.listIndex];
    if (int32_t(node.nodeIndex) >= list.count)
        return 0.0f;
    const SceneNode& sceneNode = list.nodes[node.nodeIndex];
    if (sceneNode.lodMask == 0 || sceneNode.lodGroupIndex >= scene.lodGroupCount)
        return 0.0f;
    return ComputeRendererLODFade(sceneNode.lodGroupIndex, sceneNode.lodMask, scene.lodGroupSelection,
                                  scene.lodGroupFades);
}

// Relies on the header's box starting out inverted, with its minimum above its maximum.
// FitDirectionalCascade recognises a light without visible casters by that.
void GrowVisibleCasters(ShadowMapJobHeader& header, const AABB& bounds)
{
    const Vector3f low = bounds.GetMin(), high = bounds.m_Center + bounds.m_Extent;
    header.visibleCasterMin = Min(header.visibleCasterMin, low);
    header.visibleCasterMax = Max(header.visibleCasterMax, high);
}

void CollectCasterPasses(ShadowMapJobHeader& header)
{
    const Shader* replacement = header.culling->replacementShader;
    const int32_t tag = header.culling->replacementTag;
    // Casters mostly have one material with a caster pass each.
    header.casterRecords.reserve(header.casters.GetNodeCount());
    header.passEntries.reserve(header.casters.GetNodeCount());
    for (uint32_t r = 0; r < uint32_t(header.casters.GetNodeCount()); ++r)
    {
        const RenderNode& node = header.casters.GetNode(r);
        // A caster outside the camera's view can still throw a shadow into it, so it gets a record
        // all the same; it just does not widen the box that directional cascades are fitted to.
        const bool seen = header.lightType != kLightDirectional ||
                          AABBInsidePlanes(node.worldBounds, header.cullData.cameraPlanes);
        const RenderNodeMaterial* materials = header.casters.GetMaterials(r);
        const uint32_t* subsets = header.casters.GetSubsetIndices(r);
        const size_t first = header.passEntries.size();
        for (int32_t m = 0; m < node.materialCount; ++m)
        {
            SharedMaterialData* material = materials[m].shared;
            if (material == nullptr)
                continue;
            // With a replacement the passes come from that shader, yet the material's own shader
            // is still needed for its tag value, so both must exist.
            Shader* shader = replacement != nullptr ? const_cast<Shader*>(replacement) : material->shader;
            if (shader == nullptr || material->shader == nullptr)
                continue;
            const int32_t subShader = CasterSubShader(replacement, tag, *material->shader, materials[m]);
            int32_t passIndex = 0;
            if (subShader < 0 || shader->GetShadowCasterPass(subShader, passIndex) == nullptr)
                continue;
            header.passEntries.push_back(
                ShadowCasterPassEntry{int32_t(subsets[m]), subShader, shader, material});
        }
        // A caster none of whose materials has a shadow pass gets no record. For the others, first
        // and the current size bracket its run of entries in the shared array.
        if (header.passEntries.size() == first)
            continue;
        ShadowCasterRecord record;
        // Points into the node itself, so no node may be added or moved once records exist.
        record.bounds = &node.worldBounds;
        record.lodFade = NodeLODFade(header, node);
        record.nodeIndex = int32_t(r);
        record.firstPass = first;
        record.endPass = header.passEntries.size();
        header.casterRecords.push_back(record);
        if (seen)
            GrowVisibleCasters(header, node.worldBounds);
    }
}

void SetupPointLightFaces(ShadowMapJobHeader& header, const SharedLightData& light)
{
    const float nearPlane = std::max(light.m_Shadows.m_NearPlane, kMinNearPlane);
    const float farPlane = light.m_Range * kPointRangeScale;
    Matrix4x4f translate;
    // The move to the light's position comes first and the face's rotation second, hence basis
    // times translate.
    translate.SetTranslate(-header.lightPosition);
    for (int32_t face = 0; face < 6; ++face)
    {
        const Vector3f* axes = kCubeFaceAxes[face];
        Matrix4x4f basis;
        basis.SetBasisTransposed(axes[0], axes[1], axes[2]);
        header.faceViews[face] = basis * translate;
        // Ninety degrees with a square aspect makes the six faces meet without gaps or overlap.
        header.faceProjections[face].SetPerspective(90.0f, 1.0f, nearPlane, farPlane);
        // The view looks down its negative z axis: the first face's z row is (-1, 0, 0), so it
        // faces +x.
        header.faceDirections[face] = -axes[2];
    }
}

void SetupSpotLightView(ShadowMapJobHeader& header, const SharedLightData& light)
{
    const Matrix4x4f& local = light.localToWorld;
    Matrix4x4f unscaled, worldToLight, flip;
    // The light's transform may carry scale, which would stretch the view, so the axes are
    // normalized before the matrix is inverted.
    unscaled.SetPositionAndAxes(local.GetPosition(), Normalize(local.GetAxisX()), Normalize(local.GetAxisY()),
                                Normalize(local.GetAxisZ()));
    InvertMatrix4x4Full(unscaled, worldToLight);
    // The light shines along its +z while the view looks down -z, so z is mirrored after the
    // transform into the light's space.
    flip.SetScale(Vector3f(1, 1, -1));
    header.spotView = flip * worldToLight;
    header.spotProjection.SetPerspectiveCotan(
        light.spotCotangent, std::max(light.m_Shadows.m_NearPlane, kMinNearPlane), light.m_Range);
    header.worldToShadow[0] = TextureBiasMatrix() * header.spotProjection * header.spotView;
}

// How far the stable-fit sphere's range reaches past the shadow distance, as
// a share of it, so the sphere of the last cascade ends at the distance.
float StableRangeScale(const Camera& camera, float nearClip, float farClip)
{
    Matrix4x4f inverse;
    InvertMatrix4x4Full(camera.GetImplicitProjection(nearClip, farClip), inverse);
    // The inverse projection applied to the clip-space point (1, 1, 1, 1), which gives a far
    // corner of the frustum in view space before the divide by w.
    const Vector4f corner{inverse.Get(0, 0) + inverse.Get(0, 1) + inverse.Get(0, 2) + inverse.Get(0, 3),
                          inverse.Get(1, 0) + inverse.Get(1, 1) + inverse.Get(1, 2) + inverse.Get(1, 3),
                          inverse.Get(2, 0) + inverse.Get(2, 1) + inverse.Get(2, 2) + inverse.Get(2, 3),
                          inverse.Get(3, 0) + inverse.Get(3, 1) + inverse.Get(3, 2) + inverse.Get(3, 3)};
    if (!(std::fabs(corner.w) > 1e-7f) || !(farClip > 0.0f))
        return 1.0f;
    const float k = Magnitude(Vector3f(corner.x, corner.y, corner.z) / corner.w) / farClip;
    const float t = GetShadowNearFraction(camera);
    // Solves for where the corner ray leaves a sphere centred at t on the view axis with radius 1
    // - t, in units where that sphere ends at 1. The ray is k times as long as its depth. With k =
    // 1.25 and t = 0.5 the root is 0.25 and the scale (0.5 + 0.5) / 1.5625 = 0.64. A degenerate
    // case returns 1 and leaves the range as it is.
    const float root = t * t + k * k * (1.0f - t) * (1.0f - t) - k * k * t * t;
    return root >= 0.0f && k > 0.0f ? (t + std::sqrt(root)) / (k * k) : 1.0f;
}

void BoxCorners(const Vector3f& low, const Vector3f& high, Vector3f corners[8])
{
    // Bits 0, 1 and 2 of the index choose the high side in x, y and z: corner 5 is high x, low y,
    // high z.
    for (int32_t i = 0; i < 8; ++i)
        corners[i] = Vector3f((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z);
}

struct LightAxes
{
    Vector3f x, y, z;
};

// The cascade's box in the light's x and y, relative to the shadow camera.
struct CascadeExtents
{
    float minX, maxX, minY, maxY;
};

bool FitCascadeExtents(ShadowMapJobHeader& header, ShadowCascade& cascade, const Camera& camera,
                       const LightAxes& axes, const Vector3f& cameraPosition, float sliceNear, float sliceFar,
                       bool stable, const Matrix4x4f& cameraProjectionInverse, CascadeExtents& box)
{
    const ShadowCullData& range = header.cullData;
    const int32_t projection = ShadowProjection();
    Vector3f corners[8], slice[8];
    // The stable fit works in view space, so its corners do not depend on where the camera is or
    // how it turns. The other fits take world-space corners directly.
    FrustumCornersFromClipToWorld(stable ? cameraProjectionInverse : range.clipToWorld, corners);
    FrustumSliceCorners(corners, sliceNear, sliceFar, slice);
    const auto project = [&](const Vector3f& p, CascadeExtents& e)
    {
        const float px = Dot(p - cameraPosition, axes.x), py = Dot(p - cameraPosition, axes.y);
        e.minX = std::min(e.minX, px);
        e.maxX = std::max(e.maxX, px);
        e.minY = std::min(e.minY, py);
        e.maxY = std::max(e.maxY, py);
    };
    const float inf = ShadowMapJobHeader::kInf;
    // Starts inside out so that the first projected corner sets all four sides.
    box = CascadeExtents{inf, -inf, inf, -inf};
    if (stable)
    {
        // The sphere's size depends only on the slice's shape, so the box stays the same size as
        // the camera rotates. View space looks down -z, hence the absolute value when the split is
        // cut to the sphere's far end or the shadow distance. The centre is then taken to world
        // space, where the light's axes live.
        const Sphere sphere = FrustumSliceEnclosingSphere(slice);
        cascade.splitFar = std::min(range.shadowDistance, std::fabs(sphere.center.z) + sphere.radius);
        const Vector3f center = camera.GetCameraToWorldMatrix().MultiplyPoint3(sphere.center);
        cascade.sphere = Sphere{center, sphere.radius};
        const float cx = Dot(center - cameraPosition, axes.x), cy = Dot(center - cameraPosition, axes.y);
        box = CascadeExtents{cx - sphere.radius, cx + sphere.radius, cy - sphere.radius, cy + sphere.radius};
        return true;
    }
    for (const Vector3f& corner : slice)
        project(corner, box);
    if (projection != kCloseFit)
        return true;
    // Close fit: only the part of the slice that receivers occupy, seen
    // along the light.
    Vector3f receiverCorners[8];
    BoxCorners(header.receivers.GetMin(), header.receivers.m_Center + header.receivers.m_Extent,
               receiverCorners);
    CascadeExtents receivers{inf, -inf, inf, -inf};
    for (const Vector3f& corner : receiverCorners)
        project(corner, receivers);
    // Intersects the slice with the receivers: -10..30 against 0..50 leaves 0..30. If nothing is
    // left, the false result keeps the cascade from becoming valid.
    box.minX = std::max(box.minX, receivers.minX);
    box.maxX = std::min(box.maxX, receivers.maxX);
    box.minY = std::max(box.minY, receivers.minY);
    box.maxY = std::min(box.maxY, receivers.maxY);
    return box.minX < box.maxX && box.minY < box.maxY;
}

void FitDirectionalCascade(ShadowMapJobHeader& header, int32_t index, const SharedLightData& light,
                           float rangeScale, const Matrix4x4f& cameraProjectionInverse)
{
    ShadowCascade& cascade = header.cascades[index];
    // Every run starts from a fresh cascade, and valid is set only on the last line, so each early
    // return below leaves a cascade that drawing skips.
    cascade = ShadowCascade();
    cascade.worldToShadow.SetIdentity();
    const bool noCasters = !(header.visibleCasterMin.x <= header.visibleCasterMax.x);
    if (noCasters)
    {
        cascade.projection.SetOrtho(-1, 1, -1, 1, 0.1f, 10.0f);
        return;
    }
    const ShadowCullData& range = header.cullData;
    const Camera& camera = *range.camera;
    const float nearClip = range.nearClip, farClip = range.farClip;
    // The shadowed part of the camera's depth as a fraction of near to far. With planes at 1 and
    // 101 and a distance of 51, f is 0.5; a cascade from 0 to 0.25 then covers 0 to 0.125 of the
    // frustum, so it ends at 13.5.
    const float f = (range.shadowDistance * rangeScale - nearClip) / (farClip - nearClip);
    if (!(f > 1e-5f))
        return;
    const float sliceNear = f * header.splitFractions[index], sliceFar = f * header.splitFractions[index + 1];
    // Equal fractions make a slice without thickness: nothing to fit.
    if (!(sliceFar > sliceNear))
        return;
    cascade.splitNear = nearClip + (farClip - nearClip) * sliceNear;
    cascade.splitFar = nearClip + (farClip - nearClip) * sliceFar;

    const LightAxes axes{Normalize(light.localToWorld.GetAxisX()), Normalize(light.localToWorld.GetAxisY()),
                         Normalize(light.localToWorld.GetAxisZ())};
    const Vector3f casterCenter = (header.visibleCasterMin + header.visibleCasterMax) * 0.5f;
    const float casterRadius = Magnitude(header.visibleCasterMax - header.visibleCasterMin) * 0.5f;
    // A temporary origin behind the visible casters as the light sees them: a radius of 10 puts it
    // 12 back from their centre. The box and the depths below are measured from here.
    const Vector3f cameraPosition = casterCenter - axes.z * (1.2f * casterRadius);

    Vector3f corners[8];
    const Vector3f receiverHigh = header.receivers.m_Center + header.receivers.m_Extent;
    // The depth range takes in casters and receivers, so neither is cut off by the near or far
    // plane.
    BoxCorners(Min(header.visibleCasterMin, header.receivers.GetMin()),
               Max(header.visibleCasterMax, receiverHigh), corners);
    float dmin = ShadowMapJobHeader::kInf, dmax = -ShadowMapJobHeader::kInf;
    for (const Vector3f& corner : corners)
    {
        const float d = Dot(corner - cameraPosition, axes.z);
        dmin = std::min(dmin, d);
        dmax = std::max(dmax, d);
    }
    const float zc = (dmin + dmax) * 0.5f;

    CascadeExtents box;
    const bool stable = ShadowProjection() == kStableFit;
    if (!FitCascadeExtents(header, cascade, camera, axes, cameraPosition, sliceNear, sliceFar, stable,
                           cameraProjectionInverse, box))
        return;
    const float h = (dmax - dmin) * 0.5f;
    float wx = box.maxX - box.minX, wy = box.maxY - box.minY;
    if (header.cascadeCount > 1)
    {
        // With a 1024 tile and a box 102.4 wide, a texel is 0.1, so the width grows by 1 to 103.4.
        // The texel sizes below must be taken after this, since both the snapping and the normal
        // bias rely on the final width.
        wx += wx / float(header.tileWidth) * kCascadeBorderTexels;
        wy += wy / float(header.tileHeight) * kCascadeBorderTexels;
    }
    cascade.texelSizeX = wx / float(header.tileWidth);
    cascade.texelSizeY = wy / float(header.tileHeight);
    // A box without area would snap by fmod of 0: NaN.
    if (!(cascade.texelSizeX > 0.0f) || !(cascade.texelSizeY > 0.0f) || !std::isfinite(wx) ||
        !std::isfinite(wy))
        return;

    const float bx = (box.minX + box.maxX) * 0.5f, by = (box.minY + box.maxY) * 0.5f;
    Vector3f p = cameraPosition + axes.x * bx + axes.y * by + axes.z * zc;
    // Whole texels only, so a moving camera does not make the edges crawl.
    const double snapX = std::fmod(double(Dot(p, axes.x)), double(cascade.texelSizeX));
    // The remainder past a whole texel is subtracted: with a texel of 0.1, a coordinate of 12.34
    // moves to 12.3. The position must be snapped along the light's own axes, and before any
    // matrix is built from it.
    const double snapY = std::fmod(double(Dot(p, axes.y)), double(cascade.texelSizeY));
    p = p - axes.x * float(snapX) - axes.y * float(snapY);
    // The point was at the middle of the depth range and now steps back 1.1 half-depths. With h =
    // 50 it stands 55 before the middle; the near plane at 5 then meets the start of the range and
    // the far plane at 110 lies 5 past its end.
    p = p - axes.z * (1.1f * h);

    const QualitySetting* quality = CurrentQuality();
    const float nearOffset = quality != nullptr ? std::max(quality->shadowNearPlaneOffset, 0.0f) : 0.0f;
    // The quality offset moves the near plane towards the light and may make it negative, which an
    // orthographic projection allows. Negative offsets count as zero.
    cascade.nearClip = 0.1f * h - nearOffset;
    cascade.farClip = 2.2f * h;
    cascade.shadowCamera.SetPositionAndAxes(p, axes.x, axes.y, axes.z);
    cascade.projection.SetOrtho(-wx * 0.5f, wx * 0.5f, -wy * 0.5f, wy * 0.5f, cascade.nearClip,
                                cascade.farClip);
    Matrix4x4f flipped;
    // The view needs its z axis reversed, while shadowCamera keeps the light's own axes.
    flipped.SetPositionAndAxes(p, axes.x, axes.y, -axes.z);
    InvertMatrix4x4Full(flipped, cascade.view);
    cascade.viewProjection = cascade.projection * cascade.view;
    cascade.worldToShadow = TextureBiasMatrix() * cascade.viewProjection;
    cascade.valid = true;
}

// Copies the bounds into one plain array for the culling call and writes its masks back to the
// records. Bit i stands for cascade i, the bit DrawShadowCasters tests. It reads every cascade's
// splits and sphere, so all of them must have been fitted.
void NarrowCasterCascades(ShadowMapJobHeader& header, const SharedLightData& light)
{
    const size_t count = header.casterRecords.size();
    std::vector<AABB> bounds(count);
    std::vector<uint32_t> masks(count);
    for (size_t i = 0; i < count; ++i)
        bounds[i] = *header.casterRecords[i].bounds;
    ShadowCascadeCullInfo info[kMaxShadowCascades];
    for (int32_t i = 0; i < header.cascadeCount; ++i)
        info[i] = ShadowCascadeCullInfo{header.cascades[i].splitNear, header.cascades[i].splitFar,
                                        header.cascades[i].sphere};
    CullShadowCastersPerCascade(bounds.data(), masks.data(), int32_t(count), info, header.cascadeCount,
                                Normalize(light.localToWorld.GetAxisX()),
                                Normalize(light.localToWorld.GetAxisY()), header.lightDirection,
                                header.cullData);
    for (size_t i = 0; i < count; ++i)
        header.casterRecords[i].visibilityMask = masks[i];
}

void SetupDirectionalCascades(ShadowMapJobHeader& header, const SharedLightData& light)
{
    GetShadowCascadeAtlasLayout(header.cascadeCount, header.columns, header.rows);
    header.tileWidth = header.width / header.columns;
    header.tileHeight = header.height / header.rows;
    header.cascadeCursor = 0;
    const Camera* camera = header.cullData.camera;
    if (camera == nullptr)
        return;
    const bool stable = ShadowProjection() == kStableFit;
    const float rangeScale =
        stable ? StableRangeScale(*camera, header.cullData.nearClip, header.cullData.farClip) : 1.0f;
    Matrix4x4f projectionInverse;
    InvertMatrix4x4Full(camera->GetImplicitProjection(header.cullData.nearClip, header.cullData.farClip),
                        projectionInverse);
    // Goes row by row, so cascade index, row and column relate as they do in the tile loop below
    // and in GetShadowCascadeViewport; all three must change together.
    for (int32_t row = 0; row < header.rows; ++row)
        for (int32_t column = 0; column < header.columns && header.cascadeCursor < header.cascadeCount;
             ++column)
        {
            const int32_t index = header.cascadeCursor++;
            FitDirectionalCascade(header, index, light, rangeScale, projectionInverse);
            const ShadowCascade& cascade = header.cascades[index];
            header.worldToShadow[index] = cascade.worldToShadow;
            // Stores the squared radius, so a test against the sphere needs no square root.
            header.splitSpheres[index] =
                Vector4f{cascade.sphere.center.x, cascade.sphere.center.y, cascade.sphere.center.z,
                         cascade.sphere.radius * cascade.sphere.radius};
        }
    NarrowCasterCascades(header, light);
    int32_t firstValid = -1;
    for (int32_t index = 0; index < header.cascadeCount; ++index)
    {
        ShadowCascade& cascade = header.cascades[index];
        const int32_t row = index / header.columns, column = index % header.columns;
        if (!cascade.valid)
        {
            header.worldToShadow[index].SetIdentity();
            continue;
        }
        // Shrinks the cascade's 0..1 range to its tile and moves it there. Cascade 3 in a two by
        // two atlas is scaled by 0.5 and shifted by 0.5 both ways, so 0.2 ends up at 0.6.
        Matrix4x4f tile;
        tile.SetScale(Vector3f(1.0f / float(header.columns), 1.0f / float(header.rows), 1.0f));
        tile.Get(0, 3) = float(column) / float(header.columns);
        tile.Get(1, 3) = float(row) / float(header.rows);
        header.worldToShadow[index] = tile * cascade.worldToShadow;
        if (firstValid < 0)
            firstValid = index;
    }
    // Taken as a copy, since the loop below may overwrite the slot it came from. Slots without a
    // valid cascade get the first valid one's matrix, or slot 3's when there is none.
    const Matrix4x4f fallback = header.worldToShadow[firstValid >= 0 ? firstValid : 3];
    for (int32_t slot = 0; slot < kMaxShadowCascades; ++slot)
        if (slot >= header.cascadeCount || !header.cascades[slot].valid)
            header.worldToShadow[slot] = fallback;
}
} // namespace

void ShadowMapJob(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light->light;
    // The values drawing needs are copied into the header, which is why DrawShadowMap has to wait
    // for the fence before it looks at the shadow type.
    header.lightType = light.m_Type;
    header.range = light.m_Range;
    header.shadowType = light.m_Shadows.m_Type;
    header.bias = light.m_Shadows.m_Bias;
    header.normalBias = light.m_Shadows.m_NormalBias;
    header.lightPosition = light.localToWorld.GetPosition();
    header.lightDirection = light.localToWorld.GetAxisZ();
    // Must run before the matrices are set up: it also gathers the visible casters' box that
    // directional cascades are fitted to. Without any record the matrices are skipped.
    CollectCasterPasses(header);
    if (!header.casterRecords.empty())
        SetupShadowMapMatrices(header);
}

void SetupShadowMapMatrices(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light->light;
    if (header.lightType == kLightPoint)
        SetupPointLightFaces(header, light);
    else if (header.lightType == kLightSpot)
        SetupSpotLightView(header, light);
    else if (header.lightType == kLightDirectional)
        SetupDirectionalCascades(header, light);
}

GfxRect GetShadowCascadeViewport(const ShadowMapJobHeader& header, int32_t cascade)
{
    // The column count is held to at least 1, so a header whose atlas was not laid out does not
    // divide by zero. With tiles of 1024 in two columns, cascade 3 starts at (1024, 1024).
    const int32_t column = cascade % std::max(header.columns, 1), row = cascade / std::max(header.columns, 1);
    const int32_t x = column * header.tileWidth, y = row * header.tileHeight;
    // A single cascade stays one texel inside the map on each side, 1022 of 1024, so the casters
    // leave the outermost texels at their cleared value.
    if (header.cascadeCount == 1)
        return GfxRect{x + 1, y + 1, header.tileWidth - 2, header.tileHeight - 2};
    return GfxRect{x, y, header.tileWidth, header.tileHeight};
}

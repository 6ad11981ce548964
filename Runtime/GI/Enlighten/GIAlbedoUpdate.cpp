/*
 * Fills a system's albedo and emission buffers by one of two routes, then notes its guid for
 * sending. The full route gathers renderer records from the scene mapping, draws them into the
 * system's texture data and stages both images. The short route sets one instance's colour in the
 * kit and stages the last emission image again without drawing. Both read the emission texels kept
 * in the system's data, and both finish by adding the guid to m_PendingAlbedoSends.
 * IssueAlbedoUpdate is the last step and expects buffers that one of these routes has already
 * staged.
 */
#include "Runtime/GI/Enlighten/GIAlbedoUpdate.h"

#include "Platform/LightingKitLinux/KitMemory.h"
#include "Platform/LightingKitLinux/MaterialBuffers.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIAlbedoRendering.h"
#include "Runtime/GI/Enlighten/GIGuid.h"
#include "Runtime/GI/Enlighten/GIObjectLookups.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Lightmapping/EnlightenSceneMapping.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/Renderer.h"

#include <cstring>
#include <vector>

namespace
{
// The emission images are RGBM over this range, as the meta pass writes them.
constexpr float kEmissionRange = 97.0f;
// Must agree with the doubled size asked for in UpdateSystemAlbedoAndEmission. A 48 x 32 system is
// drawn at 96 x 64 and halved once to 48 x 32, which is what its texture data holds; with a count
// of 0 the full 96 x 64 texels would be written there.
constexpr int32_t kDownsampleCount = 1;
constexpr int32_t kDilationPasses = 1;

// The records of the system's renderers in the scene mapping (none without one).
std::vector<GIRendererRecord> RendererRecords(const Hash128& guid)
{
    std::vector<GIRendererRecord> records;
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr)
        return records;
    // The system owns a run of consecutive entries in m_Renderers, given by a start index and a
    // length.
    const EnlightenSceneMapping& mapping = settings->GetSceneMapping();
    const EnlightenSystemInformation* system = mapping.FindSystemInformation(guid);
    if (system == nullptr)
        return records;
    // The second condition cuts the run off at the end of the array. With rendererIndex 5,
    // rendererSize 4 and 7 renderers in the mapping, entries 5 and 6 give two records and the loop
    // stops.
    for (uint32_t i = 0; i < system->rendererSize && system->rendererIndex + i < mapping.m_Renderers.size();
         ++i)
    {
        const EnlightenRendererInformation& information = mapping.m_Renderers[system->rendererIndex + i];
        GIRendererRecord record;
        record.instanceID = information.renderer.instanceID;
        const Vector4f st =
            GetRendererDynamicLightmapST(FindMeshRendererByInstanceID(record.instanceID), information);
        record.lightmapST[0] = st.x;
        record.lightmapST[1] = st.y;
        record.lightmapST[2] = st.z;
        record.lightmapST[3] = st.w;
        records.push_back(record);
    }
    return records;
}

// In gamma colour space the meta pass writes gamma-encoded albedo (its
// emission is linear in either space).
void TellTexelEncoding(RadiosityData& data)
{
    // Both routes call this before they stage an image, so a change of colour space is picked up
    // at the next update.
    lkit::SetAlbedoGammaEncoded(data.dynamicMaterialWorkspace, GetActiveColorSpace() != kLinearColorSpace);
}

// Wraps texels that stay where they are; nothing is copied, so they must outlive the returned
// image. The last value is the row length in bytes: 4 bytes per texel, so 48 texels give 192.
lkit::KitImage ImageOf(const uint8_t* texels, int32_t width, int32_t height)
{
    return lkit::KitImage{texels, width, height, 4 * width};
}

// Shared by both routes, so the range given to the kit is the same whichever one staged the
// emission. It reads whatever emissiveTextureData holds at that moment, which must be width x
// height texels.
bool InitialiseEmission(RadiosityData& data, int32_t width, int32_t height)
{
    const lkit::KitImage emission = ImageOf(data.emissiveTextureData, width, height);
    return lkit::InitialiseEmissiveBufferFromTexture(data.dynamicMaterialWorkspace, data.materialData,
                                                     &emission, data.emissiveBuffer, kEmissionRange);
}

} // namespace

bool UpdateSystemAlbedoAndEmission(const Hash128& guid, bool renderEmission)
{
    EnlightenRuntimeManager* manager = GetRuntimeManager();
    if (manager == nullptr)
        return false;
    // Systems are named by guid in the mapping and in the pending sets, but their data is stored
    // under a separate data hash, so the guid has to be translated before the lookup.
    RadiosityData* data = manager->GetDataStore().FindSystem(manager->GetSystemDataHash(guid));
    int32_t width = 0;
    int32_t height = 0;
    // A system whose core gives no albedo size would ask for an empty render target.
    if (data == nullptr || !data->GetAlbedoTextureSize(width, height) || width <= 0 || height <= 0)
        return false;
    // The steps below use the fields directly, so these getter checks have to stay ahead of them.
    if (data->GetAlbedoTextureData() == nullptr || data->GetEmissiveTextureData() == nullptr ||
        data->GetAlbedoBuffer() == nullptr || data->GetEmissiveBuffer() == nullptr ||
        data->GetDynamicMaterialWorkspace() == nullptr || data->materialData == nullptr)
        return false;
    // An empty list does not stop the update: the render is still called, with a record count of
    // 0.
    const std::vector<GIRendererRecord> records = RendererRecords(guid);
    // Rendered at twice the size and halved; each result lands in its texture data.
    if (!RenderGIAlbedoAndEmission(
            2 * width, 2 * height, records.data(), int32_t(records.size()), data->albedoTextureData,
            renderEmission ? data->emissiveTextureData : nullptr, kGIMetaRealtimeEmission, kDownsampleCount,
            kDilationPasses, data->texelGroups))
        return false;
    // The emission is staged below in either case. Without this clear, the image of an earlier
    // render would be staged again after emission had been switched off; zero bytes decode to
    // black.
    if (!renderEmission)
        std::memset(data->emissiveTextureData, 0, size_t(width) * size_t(height) * 4);
    TellTexelEncoding(*data);
    const lkit::KitImage albedo = ImageOf(data->albedoTextureData, width, height);
    if (!lkit::InitialiseAlbedoBufferFromTexture(data->dynamicMaterialWorkspace, data->materialData, &albedo,
                                                 data->albedoBuffer))
        return false;
    return InitialiseEmission(*data, width, height);
}

// Marks the instance's emission as dynamic, sets its colour, then stages the stored emission image
// again. The texture data itself is not changed, so the colour lives in the kit's workspace and
// not in the image.
bool UpdateInstanceEmissiveColor(const Hash128& instanceHash, RadiosityData* data, const ColorRGBAf& color)
{
    if (data == nullptr || data->GetDynamicMaterialWorkspace() == nullptr ||
        data->GetEmissiveTextureData() == nullptr || data->GetEmissiveBuffer() == nullptr ||
        data->materialData == nullptr)
        return false;
    // The kit takes this colour as linear in either colour space, so the conversion does not
    // depend on the active one: a channel of 0.5 becomes about 0.214. Alpha is passed on
    // unchanged.
    const lkit::Float4 linear{GammaToLinearSpace(color.r), GammaToLinearSpace(color.g),
                              GammaToLinearSpace(color.b), color.a};
    const size_t size = lkit::CalcMaterialGuidsLookupWorkspaceSize(data->materialData);
    void* lookup = lkit::AlignedMalloc(size, 16, "GI material lookup 16");
    const lkit::GeoGuid instance = GIGuidFromHash(instanceHash);
    const lkit::GeoGuid every = lkit::GeoGuid::AllOnes();
    // The two kit calls share the lookup memory and must run in this order. The chain stops at the
    // first failure, so no colour is set for an instance the kit could not make dynamic.
    const bool made =
        lookup != nullptr &&
        lkit::InitialiseMaterialEmissiveAsDynamic(data->dynamicMaterialWorkspace, data->materialData,
                                                  instance, every, every, lookup) &&
        lkit::SetMaterialEmissiveColour(data->dynamicMaterialWorkspace, data->materialData, instance, every,
                                        every, lookup, linear);
    // Released before the result is tested, so that the early return below does not leak it.
    lkit::AlignedFree(lookup, "GI material lookup 16");
    int32_t width = 0;
    int32_t height = 0;
    if (!made || !data->GetAlbedoTextureSize(width, height))
        return false;
    TellTexelEncoding(*data);
    return InitialiseEmission(*data, width, height);
}

void EnlightenRuntimeManager::ProcessAlbedoRenders()
{
    // The result is not used, and the set is emptied afterwards either way. A system whose render
    // failed is therefore drawn again only after its guid has been inserted once more.
    for (const Hash128& guid : m_PendingAlbedoRenders)
        RenderSystemAlbedo(guid);
    m_PendingAlbedoRenders.Clear();
}

bool EnlightenRuntimeManager::RenderSystemAlbedo(const Hash128& guid)
{
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    // Without lightmap settings, or with realtime lightmaps off, the albedo is still rendered and
    // the emission is staged as black.
    const bool renderEmission = settings != nullptr && settings->m_GISettings.m_EnableRealtimeLightmaps;
    if (!UpdateSystemAlbedoAndEmission(guid, renderEmission))
        return false;
    // Inserted only on success, so a failed render does not by itself queue a send.
    m_PendingAlbedoSends.Insert(guid);
    return true;
}

bool EnlightenRuntimeManager::IssueAlbedoUpdate(const Hash128& guid)
{
    RadiosityData* data = m_DataStore.FindSystem(GetSystemDataHash(guid));
    if (data == nullptr || m_UpdateManager == nullptr)
        return false;
    lkit::AlbedoBuffer* albedo = data->GetAlbedoBuffer();
    lkit::EmissiveBuffer* emission = data->GetEmissiveBuffer();
    lkit::DynamicMaterialWorkspace* workspace = data->GetDynamicMaterialWorkspace();
    if (albedo == nullptr || emission == nullptr || workspace == nullptr || data->materialData == nullptr)
        return false;
    // Brings both buffers up to date from the workspace before their pointers are queued.
    lkit::UpdateAlbedoBuffer(workspace, data->materialData, albedo);
    lkit::UpdateEmissiveBuffer(workspace, data->materialData, emission);
    lkit::SystemAlbedoData record;
    record.m_AlbedoBuffer = albedo;
    record.m_EmissiveBuffer = emission;
    record.m_Flags = 0;
    record.m_Enable = 1;
    // The record carries pointers to the system's buffers and not their contents. The kit is
    // addressed by the system's guid, not by the data hash used for the lookup above.
    m_UpdateManager->EnqueueSetSystemAlbedoData(GIGuidFromHash(guid), record);
    return true;
}

bool EnlightenRuntimeManager::UpdateRendererEmissiveColor(const BaseRenderer& renderer,
                                                          const ColorRGBAf& color)
{
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr)
        return false;
    // Every renderer the engine calls this for is an object; only objects are in the mapping.
    const auto* object = dynamic_cast<const Renderer*>(&renderer);
    if (object == nullptr)
        return false;
    // From here the path goes from instance ID to renderer entry, from there to an index into
    // m_Systems, then to the guid and the data. A negative systemId means there is no system to
    // update.
    const EnlightenSceneMapping& mapping = settings->GetSceneMapping();
    const EnlightenRendererInformation* information = mapping.GetRendererInformation(object->GetInstanceID());
    if (information == nullptr || information->systemId < 0 ||
        size_t(information->systemId) >= mapping.m_Systems.size())
        return false;
    const Hash128 guid = mapping.m_Systems[size_t(information->systemId)].inputSystemHash.hash;
    // May be null; UpdateInstanceEmissiveColor tests for it and returns false.
    RadiosityData* data = m_DataStore.FindSystem(GetSystemDataHash(guid));
    if (!UpdateInstanceEmissiveColor(information->instanceHash.hash, data, color))
        return false;
    m_PendingAlbedoSends.Insert(guid);
    return true;
}

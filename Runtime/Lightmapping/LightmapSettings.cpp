/*
 * Holds the lightmaps and real-time GI mapping of the loaded scenes and keeps the renderers'
 * indices into them right as scenes come and go. The registered callbacks lead to OnSceneLoaded,
 * which starts afresh or merges the new scene's settings behind the present ones, and to
 * OnSceneUnloaded, which cuts a scene out and moves later indices down. Ranges for each scene
 * record which part belongs to whom. The texture ID table runs parallel to m_Lightmaps and is
 * rebuilt after each change to that list made here.
 */
#include "Runtime/Lightmapping/LightmapSettings.h"

#include "Runtime/BaseClasses/AfterLoadQueue.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/HDRDecodeValues.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TransferFlags.h"

#include <algorithm>

namespace
{
// Has to agree with kFirstReservedLightmapIndex, from which pass setup treats an index as no
// lightmap.
constexpr uint16_t kReservedIndex = 0xFFFE;
constexpr int32_t kTexture2DClassID = 28;

// Holds a reference, so reading through this wrapper writes straight into the caller's instance ID
// while the field keeps its own stored type name.
struct StoredLightProbesReference
{
    int32_t& instanceID;
    static const char* GetTypeString() { return "PPtr<LightProbes>"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(instanceID, transfer);
    }
};

// An index moved by shift; reserved values stay, and one pushed into them becomes "none".
uint16_t Shifted(uint16_t index, int32_t shift)
{
    if (index >= kReservedIndex)
        return index;
    // Computed in 32 bits so that overflow shows: 65530 + 10 is 65540 rather than a wrapped 4, and
    // 2 - 3 is -1. Both become 0xFFFF.
    const int32_t moved = int32_t(index) + shift;
    return moved >= 0 && moved < kReservedIndex ? uint16_t(moved) : uint16_t(0xFFFF);
}

// A missing texture is replaced by the black one, so each lightmap still gets an entry and the
// table keeps its numbering.
TextureID TextureIDOf(int32_t instanceID)
{
    auto* texture = static_cast<Texture*>(DereferenceInstanceIDOfClass(instanceID, kTexture2DClassID));
    return texture != nullptr ? texture->GetTextureID() : GetBlackTextureID();
}

void SceneLoaded(int32_t scene, AfterLoadQueue& objects, int32_t mode)
{
    if (LightmapSettings* settings = GetLightmapSettingsIfExists())
        settings->OnSceneLoaded(scene, objects, mode);
}

void SceneUnloaded(int32_t scene)
{
    if (LightmapSettings* settings = GetLightmapSettingsIfExists())
        settings->OnSceneUnloaded(scene);
}
} // namespace

template <typename TransferFunction> void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_BounceScale, "m_BounceScale");
    transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
    transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
    // Older data has a flag where the mode is now (true when absent).
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        // The old flag maps to the mode as true to 0 and false to 1.
        if (transfer.IsStoredVersionAtMost(1))
        {
            bool dynamicEnvironment = true;
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
            m_EnvironmentLightingMode = dynamicEnvironment ? 0 : 1;
        }
    }
    transfer.Transfer(m_EnvironmentLightingMode, "m_EnvironmentLightingMode");
    transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps", kAlignBytesFlag);
}

template <typename TransferFunction> void LightmapSettings::Transfer(TransferFunction& transfer)
{
    LevelGameManager::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    StoredLightProbesReference probes{m_LightProbes};
    transfer.Transfer(probes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode", kAlignBytesFlag);
    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_RuntimeCPUUsage, "m_RuntimeCPUUsage");
    // Runs after the fields are read, because it overwrites some of them for old data.
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
        ConvertOldVersions(transfer);
}

// The tests are cumulative: version 1 data takes both branches, version 2 or 3 just the first, and
// version 4 or later neither.
void LightmapSettings::ConvertOldVersions(TolerantBinaryReader& transfer)
{
    if (transfer.IsStoredVersionAtMost(3))
        m_LightmapsMode = 1;
    if (transfer.IsStoredVersionAtMost(1))
    {
        m_GISettings.m_EnableBakedLightmaps = true;
        m_GISettings.m_EnableRealtimeLightmaps = false;
    }
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

void LightmapSettings::AfterLoad(int32_t mode)
{
    LevelGameManager::AfterLoad(mode);
    std::string reason;
    // A damaged mapping has been emptied by Validate at this point. Loading goes on, and the baked
    // lightmaps are kept.
    if (!m_EnlightenSceneMapping.Validate(reason))
    {
        const std::string message =
            "LightmapSettings: the real-time GI scene mapping is damaged (" + reason + "); it is dropped";
        LogString(message.c_str(), 0, "", __LINE__, kLogModeError, GetInstanceID(), 0, nullptr);
    }
    RebuildLightmapTextureIDs();
}

bool LightmapSettings::HasLightProbes() const
{
    const auto* probes =
        static_cast<const LightProbes*>(DereferenceInstanceIDOfClass(m_LightProbes, LightProbes::kClassID));
    return probes != nullptr && probes->GetData().GetProbeCount() > 0;
}

// Asks for cells where HasLightProbes asks for probes, so the two can answer differently for the
// same object.
bool LightmapSettings::HasLightProbeTetrahedra() const
{
    const auto* probes =
        static_cast<const LightProbes*>(DereferenceInstanceIDOfClass(m_LightProbes, LightProbes::kClassID));
    return probes != nullptr && probes->GetData().GetCellCount() > 0;
}

// Sets the mode to 1, the same value old data is given. The lightmaps and the scene mapping are
// not touched.
void LightmapSettings::Reset()
{
    LevelGameManager::Reset();
    m_LightmapsMode = 1;
    m_RuntimeCPUUsage = 25;
    m_GISettings = GISettings();
}

// Entry i holds the direct and indirect texture of m_Lightmaps[i]. The textures are looked up here
// and not when drawing, so a change to the list shows only after a rebuild.
void LightmapSettings::RebuildLightmapTextureIDs()
{
    m_LightmapTextureIDs.clear();
    for (const LightmapData& data : m_Lightmaps)
        m_LightmapTextureIDs.emplace_back(TextureIDOf(data.m_Lightmap.instanceID),
                                          TextureIDOf(data.m_IndirectLightmap.instanceID));
}

// An index outside the table gives a pair of default texture IDs.
std::pair<TextureID, TextureID> LightmapSettings::GetLightmapTextureIDs(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_LightmapTextureIDs.size())
        return {};
    return m_LightmapTextureIDs[size_t(index)];
}

// Replaces the whole table; null empties it.
void LightmapSettings::SetRealtimeLightmapTextureIDs(const RealtimeLightmapTextureIDs* triples,
                                                     uint32_t count)
{
    // With a null pointer the count must be 0 as well, so that the range passed to assign is
    // empty.
    if (triples == nullptr)
        count = 0;
    m_RealtimeLightmapTextureIDs.assign(triples, triples + count);
}

LightmapSettings::RealtimeLightmapTextureIDs
LightmapSettings::GetRealtimeLightmapTextureIDs(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_RealtimeLightmapTextureIDs.size())
        return {};
    return m_RealtimeLightmapTextureIDs[size_t(index)];
}

void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    RebuildLightmapTextureIDs();
}

void LightmapSettings::AppendLightmaps(int32_t scene, const std::vector<LightmapData>& lightmaps)
{
    const int64_t count = int64_t(lightmaps.size());
    if (count <= 0)
        return;
    // The total must stay below the reserved values: with 65000 present, 533 more are accepted and
    // 534 are refused. A refused list leaves lightmaps and ranges unchanged.
    if (count + int64_t(m_Lightmaps.size()) >= kReservedIndex)
    {
        ORVEL_LOG_ERROR(Format("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ",
                               int32_t(count), kMaxLightmaps)
                            .c_str());
        return;
    }
    // Recorded before the insert, while the size of the list is still the position of the first
    // new lightmap.
    m_LightmapRanges.push_back({scene, int32_t(m_Lightmaps.size()), int32_t(count)});
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.end());
    RebuildLightmapTextureIDs();
}

// Removes the scene's lightmaps and answers how to move the indices behind them: those from the
// first value on change by the second. With ranges 0 to 2, 3 to 4 and 5 to 8, removing the middle
// one answers (5, -2), and index 6 becomes 4. (0, 0) means that nothing moves.
std::pair<int32_t, int32_t> LightmapSettings::RemoveLightmaps(int32_t scene)
{
    const auto found = std::find_if(m_LightmapRanges.begin(), m_LightmapRanges.end(),
                                    [scene](const LightmapRange& range) { return range.scene == scene; });
    if (found == m_LightmapRanges.end())
        return {0, 0};
    // Copied, because erasing the range below invalidates the iterator.
    const LightmapRange range = *found;
    const bool last = found + 1 == m_LightmapRanges.end();
    // Both ends are limited to the list, so a range that no longer fits it erases just the part
    // that exists.
    const size_t first = std::min(size_t(std::max(range.first, 0)), m_Lightmaps.size());
    const size_t end = std::min(first + size_t(std::max(range.count, 0)), m_Lightmaps.size());
    m_Lightmaps.erase(m_Lightmaps.begin() + std::ptrdiff_t(first), m_Lightmaps.begin() + std::ptrdiff_t(end));
    // erase answers the range after the removed one, and the loop moves that and the later ones
    // down.
    for (auto later = m_LightmapRanges.erase(found); later != m_LightmapRanges.end(); ++later)
        later->first -= range.count;
    RebuildLightmapTextureIDs();
    if (last)
        return {0, 0};
    return {range.first + range.count, -range.count};
}

// For a load that replaces the others: both kinds of range start over, with everything held now
// belonging to this scene.
void LightmapSettings::ResetSceneRanges(int32_t scene)
{
    m_EnlightenSceneMapping.ResetSceneRanges(scene);
    m_LightmapRanges.clear();
    if (!m_Lightmaps.empty())
        m_LightmapRanges.push_back({scene, 0, int32_t(m_Lightmaps.size())});
}

// One vector serves all lightmaps, so the first one's texture stands for the set. If there is none
// or it cannot be found, the defaults apply.
Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    if (!m_Lightmaps.empty())
    {
        const int32_t id = m_Lightmaps.front().m_Lightmap.instanceID;
        if (auto* texture = static_cast<Texture*>(DereferenceInstanceIDOfClass(id, kTexture2DClassID)))
            return ComputeHDRDecodeValues(texture->GetUsageMode(),
                                          GetActiveColorSpace() == kLinearColorSpace && texture->GetSRGB());
    }
    return ComputeHDRDecodeValues(0, false);
}

// Depends on the active colour space alone, so it can be answered without a settings object.
Vector4f LightmapSettings::GetDynamicLightmapDecodeValues()
{
    return {5.0f, GetActiveColorSpace() == kLinearColorSpace ? 1.0f : 0.4545455f, 0.0f, 0.0f};
}

void LightmapSettings::OnSceneLoaded(int32_t scene, const AfterLoadQueue& objects, int32_t loadMode)
{
    if (loadMode == 1 || loadMode == 5)
        MergeLoadedScene(scene, objects);
    else
        ResetSceneRanges(scene);
    // Comes after the branches above, so the mapping already has its ranges when the GI data is
    // loaded.
    if (IEnlighten* enlighten = GetIEnlighten())
        enlighten->LoadSceneGIData(scene);
}

// Finds the loaded scene's own settings object among the queued objects and copies its contents
// behind the present ones. Without such an object nothing is merged.
void LightmapSettings::MergeLoadedScene(int32_t scene, const AfterLoadQueue& objects)
{
    // The items carry their class: the scene's other objects are not read to find the settings.
    LightmapSettings* loaded = nullptr;
    for (int32_t queue = 0; queue < AfterLoadQueue::kQueueCount && loaded == nullptr; ++queue)
        for (const AfterLoadQueue::Item& item : objects.GetQueue(queue))
            if (item.classID == kClassID && item.object != nullptr && item.object != this)
            {
                loaded = static_cast<LightmapSettings*>(item.object);
                break;
            }
    if (loaded == nullptr)
        return;
    // A scene with neither lightmaps nor systems has nothing to append, but its light probes are
    // still taken over below.
    if (!loaded->m_Lightmaps.empty() || !loaded->m_EnlightenSceneMapping.m_Systems.empty())
    {
        // The present mode stays in force for both scenes; a difference is just logged.
        if (loaded->m_LightmapsMode != m_LightmapsMode)
            ORVEL_LOG_WARNING(Format("The loaded level has a different lightmaps mode than the current one. "
                                     "Current: %d. Loaded: %d. Will use: %d.",
                                     m_LightmapsMode, loaded->m_LightmapsMode, m_LightmapsMode)
                                  .c_str());
        // The counts are taken before appending, because they are the shifts for the new scene's
        // renderers. With 4 lightmaps present, a loaded renderer's index 1 becomes 5.
        const int32_t lightmaps = int32_t(m_Lightmaps.size());
        const int32_t atlases = int32_t(m_EnlightenSceneMapping.m_SystemAtlases.size());
        // With both counts at 0 the indices are already right, and the walk over the objects is
        // skipped.
        if (lightmaps != 0 || atlases != 0)
            for (int32_t queue = 0; queue < AfterLoadQueue::kQueueCount; ++queue)
                for (const AfterLoadQueue::Item& item : objects.GetQueue(queue))
                    if (auto* renderer = dynamic_cast<BaseRenderer*>(item.object))
                    {
                        // Only renderers from the load queue are moved; those already in the scene
                        // keep their indices, since new entries go to the end.
                        renderer->SetLightmapIndex(Shifted(renderer->GetLightmapIndex(), lightmaps));
                        renderer->SetDynamicLightmapIndex(
                            Shifted(renderer->GetDynamicLightmapIndex(), atlases));
                    }
        AppendLightmaps(scene, loaded->m_Lightmaps);
        // Tested here because AppendScene would record a range even for a mapping without systems.
        if (!loaded->m_EnlightenSceneMapping.m_Systems.empty())
            m_EnlightenSceneMapping.AppendScene(scene, loaded->m_EnlightenSceneMapping);
    }
    // Probes are replaced, not merged, and a scene without a reference leaves the present one in
    // place.
    if (loaded->m_LightProbes != 0)
        m_LightProbes = loaded->m_LightProbes;
}

// Cuts the scene out of the mapping and the lightmap list, then applies both answers to the
// remaining renderers in one walk.
void LightmapSettings::OnSceneUnloaded(int32_t scene)
{
    std::pair<int32_t, int32_t> atlas{0, 0};
    if (const int32_t range = m_EnlightenSceneMapping.FindSceneRange(scene); range >= 0)
    {
        atlas = m_EnlightenSceneMapping.RemoveScene(range);
        if (IEnlighten* enlighten = GetIEnlighten())
            enlighten->UpdateGIData("");
    }
    const std::pair<int32_t, int32_t> lightmap = RemoveLightmaps(scene);
    if (atlas.second == 0 && lightmap.second == 0)
        return;
    RendererScene& rendererScene = GetRendererScene();
    for (int32_t i = 0; i < rendererScene.GetNodeCount(); ++i)
    {
        BaseRenderer* renderer = rendererScene.GetNode(i).renderer;
        if (renderer == nullptr)
            continue;
        // With (5, -2), index 5 becomes 3, while 4 and below stay, including those in the removed
        // part. Reserved values pass the test too, but Shifted leaves them alone. A (0, 0) answer
        // shifts by nothing.
        if (renderer->GetLightmapIndex() >= lightmap.first)
            renderer->SetLightmapIndex(Shifted(renderer->GetLightmapIndex(), lightmap.second));
        if (renderer->GetDynamicLightmapIndex() >= atlas.first)
            renderer->SetDynamicLightmapIndex(Shifted(renderer->GetDynamicLightmapIndex(), atlas.second));
    }
}

LightmapSettings* GetLightmapSettingsIfExists()
{
    return static_cast<LightmapSettings*>(GetManagerTable().GetManagerIfExists(kLightmapSettingsSlot));
}

// Registers the base class first if that has not happened yet, since the registration below names
// it as the parent.
void RegisterClass_LightmapSettings()
{
    if (Object::ClassIDToClassInfo(LevelGameManager::kClassID) == nullptr)
        RegisterClass_LevelGameManager();
    Object::RegisterClass(LightmapSettings::kClassID, LevelGameManager::kClassID, "LightmapSettings",
                          sizeof(LightmapSettings), &ProduceObject<LightmapSettings>, false);
}

void RegisterLightmapSettingsCallbacks()
{
    GetCallbackRegistry().afterAfterLoad.Register(&SceneLoaded);
    GetCallbackRegistry().beforeSceneUnload.Register(&SceneUnloaded);
}

// Must pass the same functions as the registration above, as they identify the entries to remove.
void UnregisterLightmapSettingsCallbacks()
{
    GetCallbackRegistry().afterAfterLoad.Unregister(&SceneLoaded);
    GetCallbackRegistry().beforeSceneUnload.Unregister(&SceneUnloaded);
}

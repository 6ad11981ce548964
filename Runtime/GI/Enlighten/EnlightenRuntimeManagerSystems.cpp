// The runtime manager's systems and probe sets: what the scene mapping and
// the light probes want is loaded from the scene's GI folder, registered with
// the kit, and unloaded again once the kit has let go of it.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/GI/Enlighten/GIGuid.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneRecord.h"

#include <cstring>

namespace
{
// Keeps three sets of hashes in line: what the scene wants, what the data store holds and what the
// kit has registered. UpdateGIData runs the steps in a fixed order: load missing data, lay out the
// probe output, create the update manager if there is none, sync the registrations, then drop
// unwanted data. Each sync compares a wanted set with the registered one, posts removals before
// additions and waits for the kit before it unloads data. An entry is known by two hashes, the
// store's data key and the kit's GUID, and the maps filled here lead from GUID to key.
void LogGIError(const std::string& message)
{
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError, 0, 0, nullptr);
}

// The kit's GUID of a record: the first sixteen bytes of its head.
template <typename Record> Hash128 GuidOfRecord(const Record& record)
{
    Hash128 guid;
    std::memcpy(guid.bytes, &record, sizeof(guid.bytes));
    return guid;
}

LightmapSettings* GetSettings()
{
    return GetLightmapSettingsIfExists();
}
} // namespace

// For the scene path Scenes/Cave.scene the name is Cave and the folder is Scenes/GI/Cave, so two
// scenes in one folder keep separate data as long as their names differ.
std::string GetSceneGIDataFolder(const std::string& scenePath)
{
    const std::string name = DeletePathNameExtension(GetLastPathNameComponent(scenePath));
    return AppendPathName(AppendPathName(DeleteLastPathNameComponent(scenePath), "GI"), name);
}

void EnlightenRuntimeManager::LoadSceneGIData(int32_t sceneHandle)
{
    const SceneRecord* scene = GetRuntimeSceneManager().GetSceneByHandle(sceneHandle);
    if (scene == nullptr)
        return;
    std::string scenePath(scene->GetPath().c_str());
    if (const int32_t buildIndex = scene->GetBuildIndex(); buildIndex != -1)
    {
        const BuildSettings* build = GetBuildSettingsIfExists();
        scenePath = build != nullptr ? build->GetScenePathAt(buildIndex).c_str() : "";
    }
    UpdateGIData(GetSceneGIDataFolder(scenePath));
}

void EnlightenRuntimeManager::UpdateGIData(const std::string& folder)
{
    LightmapSettings* settings = GetSettings();
    LightProbes* probes = GetLightProbes();

    // Stays empty without lightmap settings, and the syncs below then treat every registered
    // system as one to remove.
    KeySet wantedSystems;
    if (settings != nullptr)
        for (const EnlightenSystemInformation& system : settings->GetSceneMapping().m_Systems)
            wantedSystems.Insert(system.radiositySystemHash.hash);

    KeySet wantedProbeSets;
    ProbeSetLookup lookup;
    if (probes != nullptr)
    {
        for (const ProbeSetIndex& set : probes->GetData().m_ProbeSets)
            wantedProbeSets.Insert(set.m_Hash.hash);
        probes->RebuildProbeSetLookup();
        lookup = probes->GetProbeSetLookup();
    }

    LoadMissingSystemData(folder, wantedSystems);
    // The probe sets loaded before this call decide whether the output must be laid out again.
    const Hash128 loadedProbeSetsBefore = m_DataStore.GetLoadedProbeSets().GetContentHash();
    LoadMissingProbeSetData(folder, wantedProbeSets);

    const uint32_t probeCount = probes != nullptr ? probes->GetData().GetProbeCount() : 0;
    // An equal probe count is not enough to keep the array: swapping one set of 50 probes for
    // another of 50 leaves the count alone but can change which record belongs to which set. The
    // hash was taken before loading because afterwards the new sets would already be counted in
    // it.
    if (probeCount != m_ProbeOutput.size() || !(wantedProbeSets.GetContentHash() == loadedProbeSetsBefore))
        ResizeProbeOutput(probeCount);

    if (m_UpdateManager == nullptr)
        RecreateUpdateManager();
    SyncSystems(wantedSystems, true);
    SyncProbeSets(wantedProbeSets, true, lookup);
    m_DataStore.CommitNewData();
    // After the two syncs no unwanted entry is still registered, and the kit was waited for after
    // the removals, so these calls drop only data that no registration refers to.
    m_DataStore.RemoveSystemsNotIn(wantedSystems);
    m_DataStore.RemoveProbeSetsNotIn(wantedProbeSets);
    SyncWithLoadedData(lookup);

    if (probes != nullptr)
        probes->SetRealtimeCoefficients(m_ProbeOutput.data(), uint32_t(m_ProbeOutput.size()));
    if (settings != nullptr && settings->m_GISettings.m_EnableRealtimeLightmaps)
    {
        UpdateAllAlbedo();
        std::memset(m_LastEnvironmentHash.bytes, 0xFF, sizeof(m_LastEnvironmentHash.bytes));
    }
    // Comes last because it finds the textures through the registered systems, which the syncs
    // have just settled.
    PublishRealtimeLightmaps();
}

void EnlightenRuntimeManager::LoadMissingSystemData(const std::string& folder, KeySet& wanted)
{
    for (const Hash128& key : wanted)
    {
        if (m_DataStore.FindSystem(key) != nullptr)
            continue;
        // All four are tried, so each missing file is reported by its reader.
        bool loaded = m_DataStore.LoadSystemInputWorkspace(folder, key);
        loaded &= m_DataStore.LoadSystemVisibility(folder, key);
        loaded &= m_DataStore.LoadSystemCore(folder, key);
        loaded &= m_DataStore.LoadSystemMaterialData(folder, key);
        if (!loaded)
            LogGIError("Failed loading system data for hash: 0x" + std::string(Hash128ToString(key).c_str()));
    }
}

void EnlightenRuntimeManager::LoadMissingProbeSetData(const std::string& folder, KeySet& wanted)
{
    for (const Hash128& key : wanted)
        if (m_DataStore.FindProbeSet(key) == nullptr)
            m_DataStore.LoadProbeSet(folder, key);
}

void EnlightenRuntimeManager::ResizeProbeOutput(uint32_t probeCount)
{
    // Registered probe sets write through addresses inside the array: they
    // leave the kit first and are registered again (at their new records)
    // by the syncs that follow.
    if (!m_RegisteredProbeSets.empty())
    {
        // A copy is needed: ApplyProbeSetChanges removes from m_RegisteredProbeSets while it walks
        // the list it was given.
        dynamic_array<GIRegistration> removed(kMemTempAlloc);
        for (const GIRegistration& registration : m_RegisteredProbeSets)
            removed.push_back(registration);
        ApplyProbeSetChanges(removed, dynamic_array<Hash128>(kMemTempAlloc), ProbeSetLookup());
    }
    // The removals are only queued until here; resizing before the kit has run them could leave it
    // writing into freed memory.
    if (m_UpdateManager != nullptr)
        m_UpdateManager->FlushAndWait();
    m_ProbeOutput.resize(probeCount);
    // Clears kept records too, since they may now belong to another probe.
    std::fill(m_ProbeOutput.begin(), m_ProbeOutput.end(), RealtimeProbeCoefficients());
}

// Makes the registered systems match the wanted set as far as their data allows. With A and B
// registered and B and C wanted, A is removed, C is added and B is left running. With unload false
// the data of A stays in the store, so it can be registered again without reading files.
void EnlightenRuntimeManager::SyncSystems(KeySet& wanted, bool unload)
{
    dynamic_array<Hash128> added(kMemTempAlloc);
    dynamic_array<GIRegistration> removed(kMemTempAlloc);
    if (ComputeSetDifference(m_RegisteredSystems, wanted, added, removed) == 0)
        return;
    ApplySystemChanges(removed, added);
    if (!unload)
        return;
    for (const GIRegistration& registration : removed)
    {
        // The kit may still read the data until it has run the removal.
        m_UpdateManager->FlushAndWait();
        m_DataStore.RemoveSystem(registration.m_DataKey);
    }
}

void EnlightenRuntimeManager::SyncProbeSets(KeySet& wanted, bool unload, const ProbeSetLookup& lookup)
{
    dynamic_array<Hash128> added(kMemTempAlloc);
    dynamic_array<GIRegistration> removed(kMemTempAlloc);
    if (ComputeSetDifference(m_RegisteredProbeSets, wanted, added, removed) == 0)
        return;
    ApplyProbeSetChanges(removed, added, lookup);
    if (!unload)
        return;
    for (const GIRegistration& registration : removed)
    {
        m_UpdateManager->FlushAndWait();
        m_DataStore.RemoveProbeSet(registration.m_DataKey);
    }
}

// Takes the store's content as the wanted set instead of the scene's, so anything loaded but not
// yet registered gets another attempt.
void EnlightenRuntimeManager::SyncWithLoadedData(const ProbeSetLookup& lookup)
{
    if (m_UpdateManager == nullptr)
        RecreateUpdateManager();
    // Copies: the syncs unload from the store's own sets.
    KeySet systems = m_DataStore.GetLoadedSystems();
    KeySet probeSets = m_DataStore.GetLoadedProbeSets();
    SyncSystems(systems, true);
    SyncProbeSets(probeSets, true, lookup);
}

// Syncs against an empty set, which turns every registration into a removal. With unload false the
// data remains loaded and SyncWithLoadedData can register it again later.
void EnlightenRuntimeManager::RemoveAllSystemsAndProbeSets(bool unload)
{
    if (m_UpdateManager == nullptr)
        return;
    KeySet none;
    SyncSystems(none, unload);
    SyncProbeSets(none, unload, ProbeSetLookup());
}

// Records a system in the maps only once the kit has accepted it. A key that fails is logged and
// stays out of m_RegisteredSystems, so the next sync sees it as added and tries again.
void EnlightenRuntimeManager::ApplySystemChanges(const dynamic_array<GIRegistration>& removed,
                                                 const dynamic_array<Hash128>& added)
{
    for (const GIRegistration& registration : removed)
    {
        m_UpdateManager->EnqueueRemoveSystem({GIGuidFromHash(registration.m_KitGuid), 0});
        m_GuidToSystemHash.erase(registration.m_KitGuid);
        m_GuidToSystem.erase(registration.m_KitGuid);
        m_RegisteredSystems.Remove(registration.m_DataKey);
    }
    for (const Hash128& key : added)
    {
        const RadiosityData* data = m_DataStore.FindSystem(key);
        if (data == nullptr || data->system == nullptr)
        {
            LogGIError("Error adding system: Data not available.");
            continue;
        }
        const Hash128 guid = GuidOfRecord(*data->system);
        lkit::BaseSystem* system =
            m_UpdateManager->AllocateSystem(data->system, data->inputWorkspace, data->visibilityData, 1);
        if (system == nullptr)
        {
            LogGIError("Error adding system: Failed to allocate system.");
            continue;
        }
        if (!m_UpdateManager->EnqueueAddSystem(system))
        {
            m_UpdateManager->EnqueueRemoveSystem({GIGuidFromHash(guid), 0});
            LogGIError("Error adding system: Failed to add system to manager.");
            continue;
        }
        m_UpdateManager->EnqueueSetSystemEnvironment(GIGuidFromHash(guid), GIGuidFromHash(m_EnvironmentGuid));
        m_RegisteredSystems.Insert({key, guid});
        m_GuidToSystem[guid] = system;
        m_GuidToSystemHash[guid] = key;
        m_PendingAlbedoRenders.Insert(guid);
    }
    if (!removed.empty() || !added.empty())
        MarkAllUpdateCountersStale();
}

void EnlightenRuntimeManager::ApplyProbeSetChanges(const dynamic_array<GIRegistration>& removed,
                                                   const dynamic_array<Hash128>& added,
                                                   const ProbeSetLookup& lookup)
{
    for (const GIRegistration& registration : removed)
    {
        m_UpdateManager->EnqueueRemoveProbeSet({GIGuidFromHash(registration.m_KitGuid), 0});
        // This map serves systems and probe sets alike, so both kinds of removal have to erase
        // from it.
        m_GuidToSystemHash.erase(registration.m_KitGuid);
        m_GuidToProbeSet.erase(registration.m_KitGuid);
        m_RegisteredProbeSets.Remove(registration.m_DataKey);
    }
    for (const Hash128& key : added)
    {
        const ProbeSetData* data = m_DataStore.FindProbeSet(key);
        if (data == nullptr || data->probeSetCore == nullptr)
        {
            // The message names a system here too, as users know it.
            LogGIError("Error adding system: Data not available.");
            continue;
        }
        if (AddProbeSet(key, *data, lookup))
            m_RegisteredProbeSets.Insert({key, GuidOfRecord(*data->probeSetCore)});
    }
    if (!removed.empty() || !added.empty())
        MarkAllUpdateCountersStale();
}

// Binds a probe set to its slice of m_ProbeOutput, which the kit then writes into directly. The
// array must therefore not be resized while the set is registered; ResizeProbeOutput takes the
// sets out first for that reason.
bool EnlightenRuntimeManager::AddProbeSet(const Hash128& key, const ProbeSetData& data,
                                          const ProbeSetLookup& lookup)
{
    // A set the light probes do not list has no place in the output and is skipped without a
    // message.
    const int32_t index = lookup.FindOffset(key);
    if (index < 0)
        return false;
    const Hash128 guid = GuidOfRecord(*data.probeSetCore);
    // The kit writes one record per probe of the set from its first one on.
    if (data.probeSetCore->m_ProbeCount < 0 ||
        size_t(index) + size_t(data.probeSetCore->m_ProbeCount) > m_ProbeOutput.size())
    {
        // With 14 output records, a set of 4 at offset 10 fits and one of 5 does not. A negative
        // count is tested first because, converted to size_t, -1 would wrap the sum to 9 and pass.
        LogGIError("Error adding probe set: Its probes lie outside the light probes: 0x" +
                   std::string(Hash128ToString(key).c_str()));
        return false;
    }
    const lkit::Float4* positions = data.positions != nullptr ? data.positions->positions.data() : nullptr;
    float* output = m_ProbeOutput[size_t(index)].values;
    lkit::BaseProbeSet* probeSet =
        m_UpdateManager->AllocateProbeSet(data.probeSetCore, true, positions, 4, output);
    if (probeSet == nullptr)
    {
        LogGIError("Error adding probe set: Failed to allocate probe set.");
        return false;
    }
    if (!m_UpdateManager->EnqueueAddProbeSet(probeSet))
    {
        // No map holds this set yet, so the reference from the allocation is given back here.
        probeSet->Release();
        LogGIError("Error adding probe set: Failed to add probe set to manager.");
        return false;
    }
    m_UpdateManager->EnqueueSetProbeSetEnvironment(GIGuidFromHash(guid), GIGuidFromHash(m_EnvironmentGuid));
    m_GuidToProbeSet[guid] = probeSet;
    m_GuidToSystemHash[guid] = key;
    return true;
}

lkit::BaseSystem* EnlightenRuntimeManager::FindKitSystem(const Hash128& guid) const
{
    const auto found = m_GuidToSystem.find(guid);
    return found != m_GuidToSystem.end() ? found->second : nullptr;
}

lkit::BaseProbeSet* EnlightenRuntimeManager::FindKitProbeSet(const Hash128& guid) const
{
    const auto found = m_GuidToProbeSet.find(guid);
    return found != m_GuidToProbeSet.end() ? found->second : nullptr;
}

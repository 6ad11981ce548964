#pragma once

#include "Platform/LightingKitLinux/Lights.h"
#include "Platform/LightingKitLinux/UpdateManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/GI/Enlighten/AtlasTextureRecord.h"
#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Runtime/GI/Enlighten/HashedSortedSet.h"
#include "Runtime/GI/Enlighten/OrvelGPUTextureAllocator.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Lighting/LightProbes.h"

#include <cstdint>
#include <map>
#include <string>

class LightmapSettings;
struct ColorRGBA32;
class Texture2D;

// The one object the engine drives real-time GI through. It owns the kit's
// update manager (made by the first UpdateGIData, made again when the
// worker count the CPU-usage setting gives changes), the loaded GI data,
// which systems, probe sets and lights the kit holds, the atlas textures
// the kit writes lightmaps into and the light probes' real-time output.
// Update runs once a frame from the GI player-loop hook: with one kit solve
// in flight at most, a frame whose solve has not finished does nothing.
// Main thread only, except GetSystemAtlasTexture and the atlas records'
// reference counts, which the kit reaches while it creates or destroys a
// system.
class EnlightenRuntimeManager : public IEnlighten
{
public:
    struct HashLess
    {
        bool operator()(const Hash128& a, const Hash128& b) const { return Hash128KeyLess(a, b); }
    };
    using KeySet = HashedSortedSet<Hash128>;

    EnlightenRuntimeManager();
    ~EnlightenRuntimeManager() override;
    EnlightenRuntimeManager(const EnlightenRuntimeManager&) = delete;
    EnlightenRuntimeManager& operator=(const EnlightenRuntimeManager&) = delete;

    // IEnlighten.
    bool UpdateRendererEmissiveColor(const BaseRenderer& renderer, const ColorRGBAf& color) override;
    bool UpdateRendererAlbedo(int32_t rendererInstanceID) override;
    void LoadSceneGIData(int32_t sceneHandle) override;
    void UpdateGIData(const std::string& folder) override;
    void UpdateAllAlbedo() override;

    // The per-frame update.
    void Update();

    // Zero when the GUID is not registered.
    Hash128 GetSystemDataHash(const Hash128& guid) const;

    // The address of the system's first texel in its atlas texture for that
    // output index, the record stored in *record; null (and a null record)
    // when the system has no atlas, or its block does not fit the atlas.
    void* GetSystemAtlasTexture(const Hash128& guid, AtlasTextureRecord** record, int32_t outputIndex);
    // Bytes per row of the system's atlas textures; 0 without an atlas.
    int32_t GetSystemAtlasRowBytes(const Hash128& guid) const;
    // Texture 0..2 of a registered system's atlas record, or null.
    Texture2D* GetAtlasTexture(const Hash128& systemHash, int32_t index);
    // Hands the lightmap settings one texture triple per system atlas.
    void PublishRealtimeLightmaps();

    // GI debug textures by type (0 none, 1 albedo, 2 emission, 3 irradiance,
    // 4 directional, 7 input lighting; 5 and 6 unsupported).
    bool GetGITextureSize(const Hash128& guid, int32_t type, int32_t& width, int32_t& height);
    bool GetGITexturePixels(const Hash128& guid, int32_t type, ColorRGBA32* destination, int32_t count);
    // A new texture the caller owns, or null.
    Texture2D* GetGITexture(const Hash128& guid, int32_t type);
    // Changes whenever the texture of that type would.
    Hash128 GetGITextureHash(const Hash128& guid, int32_t type) const;
    // -1 when the system or its input workspace is unknown.
    int32_t GetInputLightingPointCount(const Hash128& guid);
    // One record per input point (44 bytes each), read back from the kit.
    struct InputLightingRecord
    {
        uint32_t cluster = 0;
        float color[4] = {};
        float position[4] = {};
        uint32_t words[2] = {};
    };
    static_assert(sizeof(InputLightingRecord) == 44, "an input-lighting record is 44 bytes");
    bool ReadInputLighting(const Hash128& guid, dynamic_array<InputLightingRecord>& records);

    // The falloff table the point- and spot-light records carry; made on first use.
    const lkit::LightFalloffTable* GetLightFalloffTable();
    // One light pass: lights whose fingerprint changed are removed and sent again.
    void UpdateLights();
    // Sends the environment again when its fingerprint changed (GIEnvironmentUpdate.cpp).
    void UpdateEnvironment();
    // Albedo and emission (GIAlbedoUpdate.cpp): renders each pending system
    // in ascending GUID order, and queues the rendered ones' sends.
    void ProcessAlbedoRenders();
    // True (and the send queued) when the system's albedo and emission were rendered.
    bool RenderSystemAlbedo(const Hash128& guid);
    // Makes the staged buffers the kit's and tells the kit to use them.
    bool IssueAlbedoUpdate(const Hash128& guid);

    // Workers for a share of the processor count: at least 1, more only from 2 on.
    static int32_t ComputeGIWorkerCount(int32_t processorCount, int32_t cpuUsagePercent);
    // The same with the lightmap settings' share (25 without settings).
    static int32_t CalculateGIWorkerCount(int32_t processorCount);
    // Pushes the worker properties when forced or the GI settings changed; true when pushed.
    bool UpdateWorkerProperties(bool force);
    void RecreateUpdateManager();

    // Systems and probe sets (see EnlightenRuntimeManagerSystems.cpp).
    void LoadMissingSystemData(const std::string& folder, KeySet& wanted);
    void LoadMissingProbeSetData(const std::string& folder, KeySet& wanted);
    void ResizeProbeOutput(uint32_t probeCount);
    void SyncSystems(KeySet& wanted, bool unload);
    void SyncProbeSets(KeySet& wanted, bool unload, const ProbeSetLookup& lookup);
    void SyncWithLoadedData(const ProbeSetLookup& lookup);
    void RemoveAllSystemsAndProbeSets(bool unload);

    int32_t GetWorkerCount() const { return m_WorkerCount; }
    int32_t GetProcessorCount() const { return m_ProcessorCount; }
    const lkit::UpdateManagerWorkerProperties& GetWorkerProperties() const { return m_WorkerProperties; }
    const lkit::UpdateManagerProperties& GetProperties() const { return m_Properties; }
    lkit::CpuUpdateManager* GetUpdateManager() const { return m_UpdateManager; }
    int32_t GetAlbedoUpdateCount() const { return m_AlbedoUpdateCount; }
    int32_t GetOutputTextureUpdateCount() const { return m_OutputTextureUpdateCount; }
    GIDataStore& GetDataStore() { return m_DataStore; }
    KeySet& GetPendingAlbedoRenders() { return m_PendingAlbedoRenders; }
    KeySet& GetPendingAlbedoSends() { return m_PendingAlbedoSends; }
    HashedSortedSet<GIRegistration>& GetRegisteredSystems() { return m_RegisteredSystems; }
    HashedSortedSet<GIRegistration>& GetRegisteredProbeSets() { return m_RegisteredProbeSets; }
    HashedSortedSet<GILightEntry>& GetRegisteredLights() { return m_RegisteredLights; }
    // The kit's objects of a registered GUID, or null.
    lkit::BaseSystem* FindKitSystem(const Hash128& guid) const;
    lkit::BaseProbeSet* FindKitProbeSet(const Hash128& guid) const;
    const dynamic_array<RealtimeProbeCoefficients>& GetProbeOutput() const { return m_ProbeOutput; }
    const std::map<Hash128, AtlasTextureRecord*, HashLess>& GetAtlasTextures() const
    {
        return m_AtlasTextures;
    }
    const Hash128& GetLastEnvironmentHash() const { return m_LastEnvironmentHash; }
    // Environment passes that queued commands for the kit.
    int32_t GetEnvironmentUpdateCount() const { return m_EnvironmentUpdateCount; }
    // Tests pin the processor count the worker count follows.
    void SetProcessorCount(int32_t count) { m_ProcessorCount = count; }

private:
    void ApplySystemChanges(const dynamic_array<GIRegistration>& removed,
                            const dynamic_array<Hash128>& added);
    void ApplyProbeSetChanges(const dynamic_array<GIRegistration>& removed,
                              const dynamic_array<Hash128>& added, const ProbeSetLookup& lookup);
    bool AddProbeSet(const Hash128& key, const ProbeSetData& data, const ProbeSetLookup& lookup);
    void ApplyLightChanges(const dynamic_array<Hash128>& added, const dynamic_array<GILightEntry>& removed,
                           HashedSortedSet<GILightEntry>& current);
    void UploadDirtyAtlasTextures();
    void ReleaseUnreferencedAtlasTextures();
    void ReleaseAllAtlasTextures();
    void ReleaseUpdateManager();
    void MarkAllUpdateCountersStale();

    KeySet m_PendingAlbedoRenders;
    KeySet m_PendingAlbedoSends;
    int32_t m_AlbedoUpdateCount = 0;
    int32_t m_OutputTextureUpdateCount = 0;
    GIDataStore m_DataStore;
    int32_t m_WorkerCount = 1;
    lkit::CpuUpdateManager* m_UpdateManager = nullptr;
    lkit::IThreadGroup* m_ThreadGroup = nullptr;
    lkit::UpdateManagerProperties m_Properties;
    lkit::UpdateManagerWorkerProperties m_WorkerProperties;
    OrvelGPUTextureAllocator m_TextureAllocator;
    std::map<Hash128, Hash128, HashLess> m_GuidToSystemHash;
    std::map<Hash128, lkit::BaseSystem*, HashLess> m_GuidToSystem;
    std::map<Hash128, AtlasTextureRecord*, HashLess> m_AtlasTextures;
    HashedSortedSet<GILightEntry> m_RegisteredLights;
    std::map<Hash128, lkit::BaseProbeSet*, HashLess> m_GuidToProbeSet;
    dynamic_array<RealtimeProbeCoefficients> m_ProbeOutput{kMemGI};
    HashedSortedSet<GIRegistration> m_RegisteredSystems;
    HashedSortedSet<GIRegistration> m_RegisteredProbeSets;
    Hash128 m_LastEnvironmentHash;
    int32_t m_EnvironmentResolution = 8;
    float* m_EnvironmentBuffer = nullptr;
    int32_t m_EnvironmentBufferSize = 0;
    Hash128 m_EnvironmentGuid;
    int32_t m_EnvironmentUpdateCount = 0;
    int32_t m_ProcessorCount = 1;
    lkit::LightFalloffTable* m_LightFalloffTable = nullptr;
    // An atlas texture was made or destroyed since the table was last handed out.
    bool m_AtlasTexturesChanged = false;
};

// The GI module: the manager from engine start-up to engine cleanup, its
// update on the GI hook of the player loop. RegisterGIModule (in the build's
// module list) queues InitializeGIModule for start-up.
void RegisterGIModule();
void InitializeGIModule();
void CleanupGIModule();
void GIModuleUpdate();
bool IsRuntimeManagerCreated();
// Null before start-up and after cleanup.
EnlightenRuntimeManager* GetRuntimeManager();

// The folder a scene's GI data lies in: the scene's folder, "GI", the scene's
// file name without extension ("Levels/Forest.scene" gives "Levels/GI/Forest").
std::string GetSceneGIDataFolder(const std::string& scenePath);

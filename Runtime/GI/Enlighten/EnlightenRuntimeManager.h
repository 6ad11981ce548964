#pragma once

#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/GI/Enlighten/AtlasTextureRecord.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Platform/LightingKitLinux/Lights.h"
#include "Platform/LightingKitLinux/UpdateManager.h"

#include <cstdint>
#include <map>
#include <string>

class LightmapSettings;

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
    // Ordered maps over hashes compare the two 64-bit words, first word first.
    struct HashLess
    {
        bool operator()(const Hash128& a, const Hash128& b) const;
    };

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

    // The falloff table the point- and spot-light records carry; made on first use.
    const lkit::LightFalloffTable* GetLightFalloffTable();

    // The three values the worker count and properties follow (defaults
    // without lightmap settings).
    static int32_t CalculateGIWorkerCount(int32_t processorCount);

    int32_t GetWorkerCount() const { return m_WorkerCount; }
    const lkit::UpdateManagerWorkerProperties& GetWorkerProperties() const { return m_WorkerProperties; }
    lkit::CpuUpdateManager* GetUpdateManager() const { return m_UpdateManager; }
    int32_t GetAlbedoUpdateCount() const { return m_AlbedoUpdateCount; }
    int32_t GetOutputTextureUpdateCount() const { return m_OutputTextureUpdateCount; }

private:
    int32_t m_AlbedoUpdateCount = 0;
    int32_t m_OutputTextureUpdateCount = 0;
    int32_t m_WorkerCount = 1;
    lkit::CpuUpdateManager* m_UpdateManager = nullptr;
    lkit::UpdateManagerWorkerProperties m_WorkerProperties;
    std::map<Hash128, AtlasTextureRecord*, HashLess> m_AtlasTextures;
    int32_t m_ProcessorCount = 1;
    lkit::LightFalloffTable* m_LightFalloffTable = nullptr;
};

// The GI module: the manager from engine start-up to engine cleanup, its
// update on the GI hook of the player loop.
void InitializeGIModule();
void CleanupGIModule();
void GIModuleUpdate();
bool IsRuntimeManagerCreated();
// Null before start-up and after cleanup.
EnlightenRuntimeManager* GetRuntimeManager();

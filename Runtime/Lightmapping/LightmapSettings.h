#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Device/TextureID.h"
#include "Runtime/Lightmapping/EnlightenSceneMapping.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Transfer/ReadPass.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class AfterLoadQueue;
class TolerantBinaryReader;

// A texture reference as stored under its class's type name, held as an instance ID.
struct StoredTexture2DReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Texture2D>"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(instanceID, transfer);
    }
};

struct LightmapData
{
    StoredTexture2DReference m_Lightmap;
    StoredTexture2DReference m_IndirectLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

// The settings of real-time global illumination (stored version 2).
struct GISettings
{
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    uint32_t m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    static const char* GetTypeString() { return "GISettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// A scene's baked lighting (class 157, manager slot 25): the lightmap
// texture pairs renderers index, the directional mode, the light-probe
// asset, the GI settings and scene mapping, and the share of workers
// real-time GI may use. Additive loads append the loaded scene's lightmaps
// and systems and shift its renderers' indices past the present ones;
// unloading cuts a scene's part out and shifts the rest back. Indices
// 0xFFFE and 0xFFFF are reserved and never shifted, so at most 65533
// lightmaps exist. Main thread.
class LightmapSettings : public LevelGameManager
{
public:
    static constexpr int32_t kClassID = 157;
    static constexpr int32_t kMaxLightmaps = 65533;

    LightmapSettings(int32_t label, CreationMode mode) : LevelGameManager(label, mode) {}
    ~LightmapSettings() override = default;

    int32_t GetClassID() const override { return kClassID; }
    // Drops a damaged GI mapping (logged once) and rebuilds the texture-ID cache.
    void AfterLoad(int32_t mode) override;
    void CheckConsistency() override {}
    // Mode 1, 25 % of the workers, default GI settings; the lists stay.
    void Reset() override;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    // Lightmap index i: its (lightmap, indirect) texture IDs; beyond the list (0, 0).
    std::pair<TextureID, TextureID> GetLightmapTextureIDs(int32_t index) const;
    int32_t GetLightmapCount() const { return int32_t(m_Lightmaps.size()); }
    // The three output textures of one real-time GI system atlas.
    using RealtimeLightmapTextureIDs = std::array<TextureID, 3>;
    // Replaces the real-time triples (one per system atlas, in atlas order);
    // none empties them. The GI runtime sets them; nothing here loads them.
    void SetRealtimeLightmapTextureIDs(const RealtimeLightmapTextureIDs* triples, uint32_t count);
    // Real-time lightmap index i: its triple; beyond the list (0, 0, 0).
    RealtimeLightmapTextureIDs GetRealtimeLightmapTextureIDs(int32_t index) const;
    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    // Whether the light-probe asset named by m_LightProbes has a probe
    // position / a cell (false without an asset).
    bool HasLightProbes() const;
    bool HasLightProbeTetrahedra() const;

    // n of 0 or less does nothing; a total past the limit is logged and refused.
    void AppendLightmaps(int32_t scene, const std::vector<LightmapData>& lightmaps);
    // The removed scene's old index just past its lightmaps and minus their
    // count; (0, 0) for the last-loaded scene or one that brought none.
    std::pair<int32_t, int32_t> RemoveLightmaps(int32_t scene);
    void ResetSceneRanges(int32_t scene);

    Vector4f GetLightmapDecodeValues() const;
    static Vector4f GetDynamicLightmapDecodeValues();

    // The after-scene-load and scene-unloaded callbacks.
    void OnSceneLoaded(int32_t scene, const AfterLoadQueue& objects, int32_t loadMode);
    void OnSceneUnloaded(int32_t scene);

    struct LightmapRange
    {
        int32_t scene;
        int32_t first;
        int32_t count;
    };
    const std::vector<LightmapRange>& GetLightmapRanges() const { return m_LightmapRanges; }
    EnlightenSceneMapping& GetSceneMapping() { return m_EnlightenSceneMapping; }

    int32_t m_LightProbes = 0; // instance ID
    int32_t m_LightmapsMode = 1;
    GISettings m_GISettings;
    int32_t m_RuntimeCPUUsage = 25;

private:
    void RebuildLightmapTextureIDs();
    void MergeLoadedScene(int32_t scene, const AfterLoadQueue& objects);
    void ConvertOldVersions(TolerantBinaryReader& transfer);

    std::vector<std::pair<TextureID, TextureID>> m_LightmapTextureIDs;
    std::vector<RealtimeLightmapTextureIDs> m_RealtimeLightmapTextureIDs;
    std::vector<LightmapData> m_Lightmaps;
    std::vector<LightmapRange> m_LightmapRanges;
    EnlightenSceneMapping m_EnlightenSceneMapping;
};

// The manager of slot 25; null while no scene has one.
LightmapSettings* GetLightmapSettingsIfExists();

void RegisterClass_LightmapSettings();
// The scene-load and scene-unload callbacks.
void RegisterLightmapSettingsCallbacks();
void UnregisterLightmapSettingsCallbacks();

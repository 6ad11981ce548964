#pragma once

#include "Runtime/BaseClasses/PPtrTransfer.h"
#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Player/Settings/BuildSettings.h"

#include <cstdint>
#include <utility>
#include <vector>

class BaseRenderer;

// A renderer reference as stored ("PPtr<Object>"), held as an instance ID.
struct StoredRendererReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(instanceID, transfer);
    }
};

struct EnlightenRendererInformation
{
    StoredRendererReference renderer;
    // x, y scale and z, w offset of the renderer's real-time lightmap coordinates in its system.
    Vector4f dynamicLightmapSTInSystem{1, 1, 0, 0};
    int32_t systemId = 0;
    StoredHash128 instanceHash;

    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
        transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem", 0x200000);
        transfer.Transfer(systemId, "systemId");
        transfer.Transfer(instanceHash, "instanceHash");
    }
};

struct EnlightenSystemInformation
{
    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    StoredHash128 inputSystemHash;
    StoredHash128 radiositySystemHash;

    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rendererIndex, "rendererIndex");
        transfer.Transfer(rendererSize, "rendererSize");
        transfer.Transfer(atlasIndex, "atlasIndex");
        transfer.Transfer(atlasOffsetX, "atlasOffsetX");
        transfer.Transfer(atlasOffsetY, "atlasOffsetY");
        transfer.Transfer(inputSystemHash, "inputSystemHash");
        transfer.Transfer(radiositySystemHash, "radiositySystemHash");
    }
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize = 0;
    StoredHash128 atlasHash;
    int32_t firstSystemId = 0;

    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(atlasSize, "atlasSize");
        transfer.Transfer(atlasHash, "atlasHash");
        transfer.Transfer(firstSystemId, "firstSystemId");
    }
};

// A terrain split into numChunksInX x numChunksInY chunk systems, row by
// row from firstSystemId; the terrain is the renderer of the first one.
struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSystemId, "firstSystemId");
        transfer.Transfer(numChunksInX, "numChunksInX");
        transfer.Transfer(numChunksInY, "numChunksInY");
    }
};

// What a scene carries of real-time global illumination: which renderer
// belongs to which precomputed system and where its lighting lies, which
// atlas each system writes into, the identifiers of each system's data,
// the probe sets and the terrain chunk systems. Merged across additively
// loaded scenes (each scene's systems, renderers and atlases contiguous).
// Every index refers to an existing entry: a read mapping that breaks this
// is dropped whole (Validate). Look-ups answer null, -1, zero or false when
// nothing matches. Main thread.
class EnlightenSceneMapping
{
public:
    struct SceneRange
    {
        int32_t scene;
        int32_t firstSystem;
        int32_t systemCount;
    };

    // After reading: false (and the mapping emptied) when an index points
    // past its array or a terrain has no chunks; reason names the first fault.
    bool Validate(std::string& reason);
    void Clear();

    const EnlightenRendererInformation* GetRendererInformation(int32_t rendererInstanceID) const;
    const EnlightenRendererInformation* GetSystemFirstRenderer(int32_t system) const;
    uint32_t GetSystemRendererCount(int32_t system) const;
    Hash128 GetRendererInputSystemHash(int32_t rendererInstanceID) const;
    void GetRadiosityHashes(std::vector<Hash128>& hashes) const;
    int32_t FindSceneRange(int32_t scene) const;
    int32_t FindSystem(const Hash128& inputSystemHash) const;
    const EnlightenSystemInformation* FindSystemInformation(const Hash128& inputSystemHash) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlas(int32_t system) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlas(const Hash128& inputSystemHash) const;
    bool GetTerrainChunks(int32_t terrainInstanceID, int32_t& firstSystem, int32_t& chunksX,
                          int32_t& chunksY) const;
    // (1 / x, 1 / y, (j mod x) / x, (j div x) / y) for the terrain's j-th chunk of that hash.
    bool GetTerrainChunkScaleOffset(int32_t terrainInstanceID, const Hash128& inputSystemHash,
                                    Vector4f& scaleOffset) const;
    bool GetTerrainChunkCounts(const Hash128& inputSystemHash, int32_t& chunksX, int32_t& chunksY) const;

    // A single load: one range over every system (none without systems).
    void ResetSceneRanges(int32_t scene);
    // Appends other's renderers, systems, atlases and terrains (not its
    // probe sets) with their indices moved past the present ones, as the
    // scene's range.
    void AppendScene(int32_t scene, const EnlightenSceneMapping& other);
    // Cuts a range's part out and re-indexes what follows. Answers the old
    // atlas index just past the removed ones and minus the removed atlas
    // count; (0, 0) when the range was the last.
    std::pair<int32_t, int32_t> RemoveScene(int32_t rangeIndex);
    void RebuildRendererLookup();

    std::vector<EnlightenRendererInformation> m_Renderers;
    std::vector<EnlightenSystemInformation> m_Systems;
    std::vector<StoredHash128> m_Probesets;
    std::vector<SceneRange> m_SceneRanges;
    std::vector<EnlightenSystemAtlasInformation> m_SystemAtlases;
    std::vector<EnlightenTerrainChunksInformation> m_TerrainChunks;

    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Renderers, "m_Renderers");
        transfer.Transfer(m_Systems, "m_Systems");
        transfer.Transfer(m_Probesets, "m_Probesets");
        transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
        transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
    }

private:
    const EnlightenTerrainChunksInformation* FindTerrain(int32_t terrainInstanceID) const;
    bool IsSystem(int32_t system) const { return system >= 0 && size_t(system) < m_Systems.size(); }

    // (renderer instance ID, index), sorted by ID; the lowest index wins.
    std::vector<std::pair<int32_t, int32_t>> m_RendererLookup;
};

// The scale-offset a renderer is drawn into its system with: for a
// statically batched renderer its own real-time scale-offset is undone
// first. A null renderer takes the stored one.
Vector4f GetRendererDynamicLightmapST(const BaseRenderer* renderer,
                                      const EnlightenRendererInformation& information);

// The weights (u, v, w) of the triangle's corners for a point in its plane.
Vector3f TriangleBarycentric(const Vector3f triangle[3], const Vector3f& point);

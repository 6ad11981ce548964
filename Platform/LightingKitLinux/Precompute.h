#pragma once

#include "Platform/LightingKitLinux/RGBXTexture.h"
#include "Platform/LightingKitLinux/Records.h"

#include <string>
#include <vector>

// The precompute: from a scene's world-space triangles, laid out per system
// through real-time UVs in [0, 1]², the records the solver runs on. Rays
// are Embree's on a device made with "threads=1", so a precompute repeats
// bit for bit.
namespace lkit
{
struct PrecomputeInstance
{
    GeoGuid m_InstanceHash;
    std::vector<float> m_Positions; // world xyz per vertex
    std::vector<float> m_Normals;   // world xyz per vertex
    std::vector<float> m_UVs;       // uv per vertex, in the system's [0, 1]²
    std::vector<uint32_t> m_Indices;
    float m_Albedo[3] = {0.8f, 0.8f, 0.8f};
};

struct PrecomputeSystemInput
{
    GeoGuid m_SystemGuid;
    int32_t m_OutputWidth = 0; // even; points are at half this size
    int32_t m_OutputHeight = 0;
    std::vector<PrecomputeInstance> m_Instances;
};

struct PrecomputeProbeSetInput
{
    GeoGuid m_ProbeSetGuid;
    std::vector<Float4> m_Positions;
};

// Every system's triangles occlude every ray.
struct PrecomputeScene
{
    std::vector<PrecomputeSystemInput> m_Systems;
    std::vector<PrecomputeProbeSetInput> m_ProbeSets;
};

struct PrecomputedSystem
{
    InputWorkspace* m_InputWorkspace = nullptr;
    RadSystemCore* m_Core = nullptr;
    ClusterAlbedoWorkspaceMaterialData* m_MaterialData = nullptr;
    std::vector<uint8_t> m_Visibility;
    GeoRGBXTexture* m_Directionality = nullptr;
    int32_t m_TexelGroupWidth = 0;
    int32_t m_TexelGroupHeight = 0;
    std::vector<uint32_t> m_TexelGroups;
};

struct PrecomputedProbeSet
{
    RadProbeSetCore* m_Core = nullptr;
};

// Fills one result per input, in input order; on failure answers false with
// a message naming the system or probe set and frees what it made.
bool Precompute(const PrecomputeScene& scene, std::vector<PrecomputedSystem>& systems,
                std::vector<PrecomputedProbeSet>& probeSets, std::string& error);
void FreePrecomputed(std::vector<PrecomputedSystem>& systems, std::vector<PrecomputedProbeSet>& probeSets);
} // namespace lkit

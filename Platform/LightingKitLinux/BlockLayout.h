#pragma once

#include "Platform/LightingKitLinux/Records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What the records' blocks hold (the README's table), and the checked views
// the solver runs on. A view is made only from blocks whose sizes and
// indices agree, so damaged data gives no system rather than a stray read.
namespace lkit
{
// Input workspace block 0: one point per albedo texel.
struct InputPoint
{
    Float4 m_Position; // w: the area the point stands for
    Float4 m_Normal;
    float m_Albedo[3] = {};
    uint32_t m_Instance = 0; // index into the material data's instances
};
static_assert(sizeof(InputPoint) == 48);

// System core block 0: kTexelGatherCount entries per output texel, row after
// row; unused entries have weight 0.
struct TexelGather
{
    uint32_t m_Point = 0;
    float m_Weight = 0;
};
static_assert(sizeof(TexelGather) == 8);
constexpr int32_t kTexelGatherCount = 16;

// System core block 2: a PointRow per point, then the form factors the rows
// index. The sky transfer is V·max(0, n·ω)/π projected to L2 (9 terms).
struct PointRow
{
    uint32_t m_FirstFactor = 0;
    uint32_t m_FactorCount = 0;
    float m_SkyTransfer[9] = {};
    uint32_t m_Reserved = 0;
};
static_assert(sizeof(PointRow) == 48);
struct FormFactor
{
    uint32_t m_Point = 0;
    float m_Factor = 0;
};
static_assert(sizeof(FormFactor) == 8);

// Material data block 0: per instance its points and default albedo.
struct MaterialInstance
{
    GeoGuid m_InstanceHash;
    uint32_t m_FirstPoint = 0;
    uint32_t m_PointCount = 0;
    float m_Albedo[3] = {};
    uint32_t m_Reserved = 0;
};
static_assert(sizeof(MaterialInstance) == 40);

// Material data block 1: this head (the system's input size, the point
// count), then each input point's texel, y x width + x, in point order: the
// texel of the host's albedo and emission images the point takes.
struct MaterialTexelsHead
{
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_PointCount = 0;
    uint32_t m_Reserved = 0;
};
static_assert(sizeof(MaterialTexelsHead) == 16);

// Visibility bytes: this head, then nine floats (three corners) a triangle.
struct VisibilityHead
{
    uint32_t m_Magic = 0x31534956u; // "VIS1"
    uint32_t m_TriangleCount = 0;
    uint32_t m_Reserved[2] = {};
};
static_assert(sizeof(VisibilityHead) == 16);

// Probe-set core block 0: a ProbeRow per probe. The sky transfer maps the
// environment's L2 terms to the probe's four L1 terms.
struct ProbeRow
{
    uint32_t m_FirstGather = 0;
    uint32_t m_GatherCount = 0;
    float m_SkyTransfer[4][9] = {};
};
static_assert(sizeof(ProbeRow) == 152);
// Block 2: the gathers; m_System indexes block 3, the systems' GUIDs.
struct ProbeGather
{
    uint32_t m_System = 0;
    uint32_t m_Point = 0;
    float m_Weights[4] = {}; // L0, then x, y, z
};
static_assert(sizeof(ProbeGather) == 24);

constexpr int kInputPointsBlock = 0;
constexpr int kCoreTexelBlock = 0;
constexpr int kCoreRowBlock = 2;
constexpr int kMaterialInstancesBlock = 0;
constexpr int kMaterialTexelsBlock = 1;
constexpr int kProbeRowBlock = 0;
constexpr int kProbeGatherBlock = 2;
constexpr int kProbeSystemBlock = 3;

struct SystemView
{
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_PointCount = 0;
    const InputPoint* m_Points = nullptr;
    const TexelGather* m_Gathers = nullptr;
    const PointRow* m_Rows = nullptr;
    const FormFactor* m_Factors = nullptr;
};
// False when a block is missing, sized wrongly or indexes past its points.
bool MakeSystemView(const RadSystemCore* core, const InputWorkspace* inputWorkspace, SystemView& view);

struct ProbeSetView
{
    int32_t m_ProbeCount = 0;
    int32_t m_SystemCount = 0;
    const ProbeRow* m_Rows = nullptr;
    const ProbeGather* m_Gathers = nullptr;
    const GeoGuid* m_Systems = nullptr;
};
bool MakeProbeSetView(const RadProbeSetCore* core, ProbeSetView& view);

// The triangles of visibility bytes of the given length; false when the head
// is not ours or the count does not fit.
bool IsVisibilityDataValid(const void* bytes, size_t length);
const float* GetVisibilityTriangles(const void* bytes, uint32_t& triangleCount);

// Everything a system's records are made from; the precompute fills it, and
// tests and benchmarks make small systems by hand through it.
struct SystemContents
{
    GeoGuid m_SystemGuid;
    int32_t m_OutputWidth = 0;
    int32_t m_OutputHeight = 0;
    std::vector<InputPoint> m_Points;
    std::vector<TexelGather> m_Gathers; // kTexelGatherCount per output texel
    std::vector<PointRow> m_Rows;
    std::vector<FormFactor> m_Factors;
    std::vector<MaterialInstance> m_Instances;
    // Each point's texel in the input size (half the output); no block when empty.
    std::vector<uint32_t> m_PointTexels;
    std::vector<float> m_Triangles; // nine floats a triangle
};
// Null members on failure (memory); the caller frees with the records' Free.
bool MakeSystemRecords(const SystemContents& contents, InputWorkspace*& inputWorkspace, RadSystemCore*& core,
                       ClusterAlbedoWorkspaceMaterialData*& materialData, std::vector<uint8_t>& visibility);

struct ProbeSetContents
{
    GeoGuid m_ProbeSetGuid;
    std::vector<ProbeRow> m_Rows;
    std::vector<ProbeGather> m_Gathers;
    std::vector<GeoGuid> m_Systems;
};
RadProbeSetCore* MakeProbeSetRecord(const ProbeSetContents& contents);
} // namespace lkit

#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix3x4f.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/SortedPairArray.h"

#include <cstdint>

// One cell of the partition of space between the probes. indices[3] >= 0: a
// tetrahedron whose matrix turns (P - corner 3) into the weights of corners
// 0-2. indices[3] < 0: the unbounded region beyond hull triangle 0-2, whose
// matrix rows give the coefficients of the extrapolation polynomial (a cubic
// for -1, a quadratic otherwise). neighbors[k] is the cell across the face
// opposite corner k; an outer cell's neighbors[3] lies on the triangle's
// inner side.
struct Tetrahedron
{
    int32_t indices[4] = {};
    int32_t neighbors[4] = {};
    Matrix3x4f matrix;

    static const char* GetTypeString() { return "Tetrahedron"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(Tetrahedron) == 80, "a cell is stored as 80 bytes");

struct ProbeSetTetrahedralization
{
    dynamic_array<Tetrahedron> m_Tetrahedra{kMemDynamicArray};
    dynamic_array<Vector3f> m_HullRays{kMemDynamicArray}; // one per probe

    static const char* GetTypeString() { return "ProbeSetTetrahedralization"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ProbeSetIndex
{
    StoredHash128 m_Hash;
    int32_t m_Offset = 0; // probe index of the set's first probe
    int32_t m_Size = 0;

    static const char* GetTypeString() { return "ProbeSetIndex"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// Four coefficients (constant, x, y, z) per colour channel, red, green, blue.
struct RealtimeProbeCoefficients
{
    float values[12] = {};
};

// The probe sets by hash, for the real-time GI that addresses them so.
class ProbeSetLookup
{
public:
    void Rebuild(const dynamic_array<ProbeSetIndex>& sets);
    // The set's first probe index, or -1 when no set has that hash.
    int32_t FindOffset(const Hash128& hash) const;

private:
    dynamic_array<ProbeSetIndex> m_Sorted{kMemGI};
};

// Positions, their partition into cells and the probe sets.
struct LightProbeData
{
    ProbeSetTetrahedralization m_Tetrahedralization;
    dynamic_array<ProbeSetIndex> m_ProbeSets{kMemGI};
    dynamic_array<Vector3f> m_Positions{kMemGI};
    SortedPairArray<StoredHash128, int32_t, StoredHash128Less> m_NonTetrahedralizedProbeSetIndexMap{kMemGI};

    uint32_t GetProbeCount() const { return uint32_t(m_Positions.size()); }
    int32_t GetCellCount() const { return int32_t(m_Tetrahedralization.m_Tetrahedra.size()); }

    // The walk from cell (a start outside 0 .. count - 1 starts at 0) to the
    // cell holding p; cell ends as the last cell evaluated, with its weights.
    // Stops after as many steps as there are cells.
    void FindCell(const Vector3f& p, int32_t& cell, float weights[4], float& t, int32_t& steps) const;
    // The weights of p in an outer cell: (0, 0, 0, -1) on the triangle's
    // inner side; else the hull triangle moved out along its rays by t to
    // pass through p, and p's weights on it (w3 = 0).
    void GetOuterCellWeights(const Tetrahedron& cell, const Vector3f& p, float weights[4], float& t) const;
    // Empty when any index points outside its array, the hull rays do not
    // match the positions or a position or ray is not finite; reason then
    // names the first fault.
    bool IsValid(std::string& reason) const;

    static const char* GetTypeString() { return "LightProbeData"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// The baked light probes of a scene (class 258): where they are, how space
// between them is split into cells, and one record of baked lighting per
// probe (missing records read as zero), plus the real-time GI's per-probe
// part when it supplies one. Loaded with the scene's lightmap settings and
// read-only afterwards. Damaged cell data is dropped at load with one error:
// the asset then answers zero from interpolation, never reading outside
// its arrays.
class LightProbes : public NamedObject
{
public:
    static constexpr int32_t kClassID = 258;

    LightProbes(int32_t label, CreationMode mode) : NamedObject(label, mode) {}
    ~LightProbes() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override;

    // Replaces the data (the builder and tests); damaged cells are dropped
    // as at load. False when they were.
    bool SetData(LightProbeData data, dynamic_array<SphericalHarmonicsL2> baked);
    const LightProbeData& GetData() const { return m_Data; }
    const dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() const { return m_BakedCoefficients; }

    void RebuildProbeSetLookup() { m_ProbeSetLookup.Rebuild(m_Data.m_ProbeSets); }
    const ProbeSetLookup& GetProbeSetLookup() const { return m_ProbeSetLookup; }

    // Taken only when there is one record per probe; null clears. The GI
    // runtime owns the array and keeps it alive while it is referenced.
    void SetRealtimeCoefficients(const RealtimeProbeCoefficients* coefficients, uint32_t count);

    // The probe's baked record (zeros beyond them) plus its real-time part
    // times scale.
    bool GetProbeCoefficients(int32_t probe, SphericalHarmonicsL2& out, float scale) const;
    // The probes of the cell holding p blended by their weights; hint is the
    // cell found last time (updated; -1 without cells). Zero without cells.
    void GetInterpolatedProbe(const Vector3f& p, int32_t& hint, float weights[4], float& t,
                              SphericalHarmonicsL2& out, float scale) const;
    void BlendProbes(int32_t cell, const float weights[4], SphericalHarmonicsL2& out, float scale) const;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    bool DropDamagedCells();

    LightProbeData m_Data;
    ProbeSetLookup m_ProbeSetLookup;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients{kMemDynamicArray};
    const RealtimeProbeCoefficients* m_Realtime = nullptr;
    uint32_t m_RealtimeCount = 0;
};

// Registers class 258 under NamedObject.
void RegisterClass_LightProbes();

// The asset the current lightmap settings name, or null.
LightProbes* GetLightProbes();

template <typename TransferFunction> void Tetrahedron::Transfer(TransferFunction& transfer)
{
    static constexpr const char* kIndexNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
    static constexpr const char* kNeighborNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]",
                                                      "neighbors[3]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(indices[i], kIndexNames[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(neighbors[i], kNeighborNames[i]);
    transfer.Transfer(matrix, "matrix");
}

template <typename TransferFunction> void ProbeSetTetrahedralization::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Tetrahedra, "m_Tetrahedra");
    transfer.Transfer(m_HullRays, "m_HullRays");
}

template <typename TransferFunction> void ProbeSetIndex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Hash, "m_Hash");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Size, "m_Size");
}

template <typename TransferFunction> void LightProbeData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Tetrahedralization, "m_Tetrahedralization");
    transfer.Transfer(m_ProbeSets, "m_ProbeSets");
    transfer.Transfer(m_Positions, "m_Positions");
    transfer.Transfer(m_NonTetrahedralizedProbeSetIndexMap, "m_NonTetrahedralizedProbeSetIndexMap");
}

template <typename TransferFunction> void LightProbes::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BakedCoefficients, "m_BakedCoefficients");
}

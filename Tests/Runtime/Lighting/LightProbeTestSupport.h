#pragma once

#include "Runtime/Lighting/LightProbes.h"
#include "Tests/Runtime/Lighting/LightProbeGrid.h"
#include "Tools/OrvelBuild/LightProbeCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

// Probe records numbered so a blend shows which probes went in: record i
// holds i * 100 + j at coefficient j.
inline dynamic_array<SphericalHarmonicsL2> NumberedRecords(int32_t count)
{
    dynamic_array<SphericalHarmonicsL2> records(kMemDynamicArray);
    records.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        for (int j = 0; j < SphericalHarmonicsL2::kCoefficientCount; ++j)
            records[i].sh[j] = float(i * 100 + j);
    return records;
}

inline LightProbeData MakeGridCells(int n, float jitter, uint32_t seed)
{
    LightProbeData data;
    std::string reason;
    EXPECT_TRUE(BuildLightProbeCells(MakeGridInput(n, jitter, seed), data, reason)) << reason;
    return data;
}

// The weights of p in cell i, as the walk computes them.
inline void EvaluateCell(const LightProbeData& data, int32_t i, const Vector3f& p, float w[4], float& t)
{
    const Tetrahedron& cell = data.m_Tetrahedralization.m_Tetrahedra[i];
    if (cell.indices[3] < 0)
    {
        data.GetOuterCellWeights(cell, p, w, t);
        return;
    }
    const Vector3f d = p - data.m_Positions[cell.indices[3]];
    for (int row = 0; row < 3; ++row)
        w[row] =
            cell.matrix.Get(row, 0) * d.x + cell.matrix.Get(row, 1) * d.y + cell.matrix.Get(row, 2) * d.z;
    w[3] = 1.0f - w[0] - w[1] - w[2];
}

// The first cell holding p (weights no lower than -1e-5), or -1.
inline int32_t BruteForceCell(const LightProbeData& data, const Vector3f& p)
{
    for (int32_t i = 0; i < data.GetCellCount(); ++i)
    {
        float w[4], t = 0.0f;
        EvaluateCell(data, i, p, w, t);
        if (std::all_of(w, w + 4, [](float v) { return v >= -1e-5f; }))
            return i;
    }
    return -1;
}

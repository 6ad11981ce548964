#pragma once

#include "Runtime/Lighting/LightProbes.h"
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

// A grid of n^3 unit cubes from the origin, each split into six tetrahedra
// along its main diagonal (so neighbouring cubes share their faces' splits);
// the inner probes are moved by up to jitter on each axis. The hull is every
// face that one tetrahedron alone has, turned outward.
inline LightProbeCellInput MakeGridInput(int n, float jitter, uint32_t seed)
{
    LightProbeCellInput input;
    const int side = n + 1;
    const auto index = [side](int i, int j, int k) { return i + side * (j + side * k); };
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> offset(-jitter, jitter);
    for (int k = 0; k < side; ++k)
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
            {
                const bool inner = i > 0 && i < n && j > 0 && j < n && k > 0 && k < n;
                const float dx = inner ? offset(random) : 0.0f, dy = inner ? offset(random) : 0.0f,
                            dz = inner ? offset(random) : 0.0f;
                input.positions.push_back(Vector3f(float(i) + dx, float(j) + dy, float(k) + dz));
            }
    static constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                for (const auto& order : kOrders)
                {
                    int at[3] = {i, j, k};
                    std::array<int32_t, 4> tetrahedron;
                    tetrahedron[0] = index(at[0], at[1], at[2]);
                    for (int step = 0; step < 3; ++step)
                    {
                        ++at[order[step]];
                        tetrahedron[step + 1] = index(at[0], at[1], at[2]);
                    }
                    input.tetrahedra.push_back(tetrahedron);
                }
    std::map<std::array<int32_t, 3>, std::pair<int, std::array<int32_t, 4>>> faces;
    for (const auto& t : input.tetrahedra)
        for (int skip = 0; skip < 4; ++skip)
        {
            std::array<int32_t, 3> face;
            int f = 0;
            for (int c = 0; c < 4; ++c)
                if (c != skip)
                    face[f++] = t[c];
            std::array<int32_t, 3> key = face;
            std::sort(key.begin(), key.end());
            auto& entry = faces[key];
            ++entry.first;
            entry.second = {face[0], face[1], face[2], t[skip]};
        }
    for (const auto& [key, entry] : faces)
    {
        if (entry.first != 1)
            continue;
        std::array<int32_t, 3> face{entry.second[0], entry.second[1], entry.second[2]};
        const Vector3f& a = input.positions[face[0]];
        const Vector3f n3 = Cross(input.positions[face[1]] - a, input.positions[face[2]] - a);
        if (Dot(n3, input.positions[entry.second[3]] - a) > 0.0f)
            std::swap(face[1], face[2]);
        input.hull.push_back(face);
    }
    return input;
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

/*
 * Finds the lighting at a point by walking through a partition of space between probes and
 * blending the corners of the cell reached. GetInterpolatedProbe drives this: FindCell steps
 * towards the point by the sign of its weights, GetOuterCellWeights covers cells beyond the hull,
 * and BlendProbes sums the corners. The walk indexes its arrays without bounds tests, so the cells
 * must pass IsValid first, which AfterLoad and SetData see to.
 */
#include "Runtime/Lighting/LightProbes.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Lightmapping/EnlightenSceneMapping.h"
#include "Runtime/Lightmapping/LightmapSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr double kOneThird = 0.3333333333333333;

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float RowTimes(const Matrix3x4f& m, int row, const Vector3f& p)
{
    return m.Get(row, 0) * p.x + m.Get(row, 1) * p.y + m.Get(row, 2) * p.z;
}

// std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken out
// first: -8 becomes -(8^(1/3)) = -2.
double CubeRoot(double r)
{
    return r > 0.0 ? std::pow(r, kOneThird) : -std::pow(-r, kOneThird);
}

// The real root of t^3 + a t^2 + b t + c = 0 (the largest when there are three).
double SolveCubic(double a, double b, double c)
{
    const double A = a / 3.0;
    // Substituting t = s - A removes the squared term and leaves s^3 + 3ps + 2q = 0; subtracting A
    // at the end undoes the shift.
    const double p = b / 3.0 - A * A;
    const double q = A * A * A - A * b / 2.0 + c / 2.0;
    const double D = p * p * p + q * q;
    if (D >= 0.0)
    {
        const double u = CubeRoot(std::sqrt(D) - q);
        // u = 0 only when p = q = 0: a triple root at -A.
        return u == 0.0 ? -A : u - A - p / u;
    }
    // D < 0 forces p < 0, so this root is real and m is above 0. For t^3 - t = 0, p = -1/3 and q =
    // 0 give theta = pi/2, then 1.1547 * cos(pi/6) = 1, the largest of -1, 0 and 1.
    const double m = std::sqrt(-p * p * p);
    // Rounding can carry the ratio just past 1, where acos has no value.
    const double theta = std::acos(std::clamp(-q / m, -1.0, 1.0));
    const double k = std::pow(m, kOneThird);
    return (k - p / k) * std::cos(theta / 3.0) - A;
}

float SolveQuadratic(float a, float b, float c)
{
    // A tiny leading coefficient would blow up the division, so the linear root is used, or 0 when
    // b is tiny too. Otherwise 1, -3, 2 gives e = 1 and (1 + 3) * 0.5 = 2.
    if (std::fabs(a) < 1e-5f)
        return std::fabs(b) > 1e-5f ? -c / b : 0.0f;
    const float e = b * b - 4.0f * a * c;
    return e < 0.0f ? 0.0f : (std::sqrt(e) - b) * (0.5f / a);
}

// Index of the smallest weight; ties go to the later corner.
int SmallestWeight(const float w[4])
{
    if (w[0] < w[1] && w[0] < w[2] && w[0] < w[3])
        return 0;
    if (w[1] < w[2] && w[1] < w[3])
        return 1;
    return w[2] < w[3] ? 2 : 3;
}
} // namespace

// Copies the entries, so later changes to the source array are seen only after another call. The
// order must be the one FindOffset searches with.
void ProbeSetLookup::Rebuild(const dynamic_array<ProbeSetIndex>& sets)
{
    m_Sorted.clear();
    for (const ProbeSetIndex& set : sets)
        m_Sorted.push_back(set);
    std::sort(m_Sorted.begin(), m_Sorted.end(),
              [](const ProbeSetIndex& a, const ProbeSetIndex& b)
              { return StoredHash128Less()(a.m_Hash, b.m_Hash); });
}

int32_t ProbeSetLookup::FindOffset(const Hash128& hash) const
{
    const StoredHash128 key{hash};
    const StoredHash128Less less;
    const ProbeSetIndex* found = std::lower_bound(m_Sorted.begin(), m_Sorted.end(), key,
                                                  [&](const ProbeSetIndex& entry, const StoredHash128& k)
                                                  { return less(entry.m_Hash, k); });
    return found != m_Sorted.end() && found->m_Hash.hash == hash ? found->m_Offset : -1;
}

void LightProbeData::GetOuterCellWeights(const Tetrahedron& cell, const Vector3f& p, float weights[4],
                                         float& t) const
{
    const Vector3f* positions = m_Positions.data();
    const Vector3f* rays = m_Tetrahedralization.m_HullRays.data();
    const int32_t* corner = cell.indices;
    const Vector3f& v0 = positions[corner[0]];
    const Vector3f& v1 = positions[corner[1]];
    const Vector3f& v2 = positions[corner[2]];
    // The sign tells the side of the hull triangle. With v0 = (0,0,0), v1 = (1,0,0) and v2 =
    // (0,1,0) the cross product is (0,0,-1), so p = (0,0,-2) gives 2, outside, and p = (0,0,2)
    // gives -2, inside.
    const float s = Dot(p - v0, Cross(v2 - v0, v1 - v0));
    t = s;
    if (s < 0.0f)
    {
        weights[0] = weights[1] = weights[2] = 0.0f;
        // The lone negative weight makes SmallestWeight return 3, which sends the walk through
        // neighbors[3] back inside. t then holds s, not a distance along the rays.
        weights[3] = -1.0f;
        return;
    }
    const Matrix3x4f& m = cell.matrix;
    const float a = m.Get(0, 3) + RowTimes(m, 0, p);
    const float b = m.Get(1, 3) + RowTimes(m, 1, p);
    const float c = m.Get(2, 3) + RowTimes(m, 2, p);
    t = corner[3] == -1 ? float(SolveCubic(a, b, c)) : SolveQuadratic(a, b, c);
    const Vector3f moved[3] = {v0 + rays[corner[0]] * t, v1 + rays[corner[1]] * t, v2 + rays[corner[2]] * t};
    const Vector3f w = TriangleBarycentric(moved, p);
    weights[0] = w.x;
    weights[1] = w.y;
    weights[2] = w.z;
    weights[3] = 0.0f;
}

void LightProbeData::FindCell(const Vector3f& p, int32_t& cell, float weights[4], float& t,
                              int32_t& steps) const
{
    const int32_t n = GetCellCount();
    if (cell < 0 || cell >= n)
        cell = 0;
    steps = 0;
    if (n < 1)
        return;
    const Tetrahedron* cells = m_Tetrahedralization.m_Tetrahedra.data();
    const Vector3f* positions = m_Positions.data();
    const auto evaluate = [&](const Tetrahedron& current)
    {
        if (current.indices[3] < 0)
        {
            GetOuterCellWeights(current, p, weights, t);
            return;
        }
        const Vector3f d = p - positions[current.indices[3]];
        for (int row = 0; row < 3; ++row)
            weights[row] = RowTimes(current.matrix, row, d);
        // The four weights sum to 1: 0.2, 0.3 and 0.6 leave -0.1, so p lies past the face opposite
        // corner 3 and the walk takes neighbors[3]. Inner cells do not write t.
        weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
    };
    int32_t previous = -1;
    int32_t beforePrevious = -1;
    while (true)
    {
        const Tetrahedron& current = cells[cell];
        evaluate(current);
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            return;
        // Rounding near a shared face can make two cells point at each other. Going 5, 7, 5 finds
        // beforePrevious = 5 and stops with the weights just computed for 5; longer loops end at
        // the step limit.
        if (cell == beforePrevious)
            return;
        beforePrevious = previous;
        previous = cell;
        cell = current.neighbors[SmallestWeight(weights)];
        if (++steps >= n)
        {
            // The cell the limit stops on is evaluated too, so the index and
            // its weights always belong together.
            evaluate(cells[cell]);
            return;
        }
    }
}

bool LightProbeData::IsValid(std::string& reason) const
{
    const int32_t probes = int32_t(m_Positions.size());
    const int32_t cells = GetCellCount();
    // Data without cells counts as valid whatever else it holds, because interpolation then reads
    // none of it.
    if (cells == 0)
        return true;
    if (m_Tetrahedralization.m_HullRays.size() != m_Positions.size())
    {
        reason = std::to_string(m_Tetrahedralization.m_HullRays.size()) + " hull rays for " +
                 std::to_string(probes) + " probes";
        return false;
    }
    for (int32_t i = 0; i < probes; ++i)
        if (!IsFinite(m_Positions[i]) || !IsFinite(m_Tetrahedralization.m_HullRays[i]))
        {
            reason = "probe " + std::to_string(i) + " has a position or hull ray that is not a number";
            return false;
        }
    for (int32_t i = 0; i < cells; ++i)
    {
        const Tetrahedron& cell = m_Tetrahedralization.m_Tetrahedra[i];
        // In an outer cell indices[3] is a marker, not a probe, so it is left unchecked; the four
        // neighbours are checked for both kinds.
        const int corners = cell.indices[3] < 0 ? 3 : 4;
        for (int k = 0; k < 4; ++k)
        {
            if ((k < corners && (cell.indices[k] < 0 || cell.indices[k] >= probes)) ||
                cell.neighbors[k] < 0 || cell.neighbors[k] >= cells)
            {
                reason = "cell " + std::to_string(i) + " names a corner or neighbour that does not exist";
                return false;
            }
        }
    }
    return true;
}

void LightProbes::AfterLoad(int32_t mode)
{
    NamedObject::AfterLoad(mode);
    m_Data.m_NonTetrahedralizedProbeSetIndexMap.Sort();
    DropDamagedCells();
}

// Clears only the cells. Positions and baked records stay, so GetProbeCoefficients still answers
// per probe while interpolation takes its no-cells path.
bool LightProbes::DropDamagedCells()
{
    std::string reason;
    if (m_Data.IsValid(reason))
        return true;
    const std::string message = "LightProbes \"" + std::string(GetName()) +
                                "\": the probe cells are damaged (" + reason + "); they are dropped";
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError, GetInstanceID(), 0, nullptr);
    m_Data.m_Tetrahedralization.m_Tetrahedra.clear();
    return false;
}

bool LightProbes::SetData(LightProbeData data, dynamic_array<SphericalHarmonicsL2> baked)
{
    m_Data = std::move(data);
    m_BakedCoefficients = std::move(baked);
    // The real-time array was matched against the old probe count, so it is let go with the old
    // data.
    m_Realtime = nullptr;
    m_RealtimeCount = 0;
    return DropDamagedCells();
}

void LightProbes::SetRealtimeCoefficients(const RealtimeProbeCoefficients* coefficients, uint32_t count)
{
    if (coefficients == nullptr)
    {
        m_Realtime = nullptr;
        m_RealtimeCount = 0;
        return;
    }
    // A mismatched count leaves the array set earlier in use.
    if (count != m_Data.GetProbeCount())
        return;
    m_Realtime = coefficients;
    m_RealtimeCount = count;
}

// Returns true even for a probe outside the arrays, which reads as zero. scale touches only the
// real-time part.
bool LightProbes::GetProbeCoefficients(int32_t probe, SphericalHarmonicsL2& out, float scale) const
{
    if (probe >= 0 && size_t(probe) < m_BakedCoefficients.size())
        out = m_BakedCoefficients[probe];
    else
        out.SetZero();
    if (m_Realtime != nullptr && probe >= 0 && uint32_t(probe) < m_RealtimeCount)
        out.AddWeightedL1(m_Realtime[probe].values, scale);
    return true;
}

// Adds to out without clearing it, so the caller zeroes it first; cell must be in range.
void LightProbes::BlendProbes(int32_t cell, const float weights[4], SphericalHarmonicsL2& out,
                              float scale) const
{
    const Tetrahedron& tetrahedron = m_Data.m_Tetrahedralization.m_Tetrahedra[cell];
    const int corners = tetrahedron.indices[3] < 0 ? 3 : 4;
    SphericalHarmonicsL2 probe;
    for (int k = 0; k < corners; ++k)
    {
        GetProbeCoefficients(tetrahedron.indices[k], probe, scale);
        out.AddWeighted(probe, weights[k]);
    }
}

void LightProbes::GetInterpolatedProbe(const Vector3f& p, int32_t& hint, float weights[4], float& t,
                                       SphericalHarmonicsL2& out, float scale) const
{
    out.SetZero();
    // Without cells FindCell would return with the weights unset and the hint at 0, so both are
    // set here; t stays untouched.
    if (m_Data.GetCellCount() == 0 || m_Data.GetProbeCount() == 0)
    {
        hint = -1;
        std::fill(weights, weights + 4, 0.0f);
        return;
    }
    int32_t steps = 0;
    m_Data.FindCell(p, hint, weights, t, steps);
    if (hint >= 0 && hint < m_Data.GetCellCount())
        BlendProbes(hint, weights, out, scale);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

void RegisterClass_LightProbes()
{
    if (Object::ClassIDToClassInfo(NamedObject::kClassID) == nullptr)
        RegisterClass_NamedObject();
    Object::RegisterClass(LightProbes::kClassID, NamedObject::kClassID, "LightProbes", sizeof(LightProbes),
                          &ProduceObject<LightProbes>, false);
}

LightProbes* GetLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr || settings->m_LightProbes == 0)
        return nullptr;
    // The lookup is limited to class 258, which is what makes the static_cast hold.
    return static_cast<LightProbes*>(
        DereferenceInstanceIDOfClass(settings->m_LightProbes, LightProbes::kClassID));
}

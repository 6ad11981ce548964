/*
 * Builds a linked graph of light probe cells: one per tetrahedron, followed by one per hull
 * triangle. BuildLightProbeCells makes the inner cells first, derives a ray per probe from the
 * hull normals, then makes the outer cells, whose matrices need those rays. Along the way it
 * records which cells touch each face and hull edge. The last pass reads those maps to fill in
 * neighbours, so it can start only when all cells exist.
 */
#include "Tools/OrvelBuild/LightProbeCells.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
using Face = std::array<int32_t, 3>;
using Edge = std::array<int32_t, 2>;

// Sorting makes the key independent of corner order, so cells listing a shared face as 7, 2, 5 and
// 5, 7, 2 both meet at 2, 5, 7.
Face SortedFace(int32_t a, int32_t b, int32_t c)
{
    Face face{a, b, c};
    std::sort(face.begin(), face.end());
    return face;
}

Edge SortedEdge(int32_t a, int32_t b)
{
    return a < b ? Edge{a, b} : Edge{b, a};
}

// Rows 0-2 of the inverse of the matrix whose columns are V0-V3, V1-V3, V2-V3.
bool InnerMatrix(const Vector3f v[4], Matrix3x4f& m)
{
    const Vector3f c0 = v[0] - v[3], c1 = v[1] - v[3], c2 = v[2] - v[3];
    // The cross products are the inverse's rows before division by the determinant. Multiplying by
    // P - V3 gives the first three weights, and the fourth is one minus their sum. Since column 3
    // stays zero, V3 must be subtracted before the matrix is applied.
    const Vector3f r0 = Cross(c1, c2), r1 = Cross(c2, c0), r2 = Cross(c0, c1);
    const float det = Dot(c0, r0);
    // The limit is absolute, so very small cells count as flat too: a right-angled corner with
    // legs of 0.00005 has a determinant near 1.25e-13. Taking the magnitude accepts either corner
    // orientation.
    if (std::fabs(det) < 1e-12f)
        return false;
    const Vector3f rows[3] = {r0 / det, r1 / det, r2 / det};
    for (int row = 0; row < 3; ++row)
    {
        m.Get(row, 0) = rows[row].x;
        m.Get(row, 1) = rows[row].y;
        m.Get(row, 2) = rows[row].z;
        m.Get(row, 3) = 0.0f;
    }
    return true;
}

// With Vk(t) = Vk + t Rk, (P - V0(t)) . ((V2(t) - V0(t)) x (V1(t) - V0(t))) is
// k3 t^3 + k2 t^2 + k1 t + k0, k3 independent of P and the others affine in
// P: rows (gradient, constant) of k2, k1, k0, divided by k3 for a cubic.
void OuterMatrix(const Vector3f v[3], const Vector3f r[3], Tetrahedron& cell)
{
    // The a vectors are triangle edges at t = 0 and the b vectors their change per unit of t.
    // Expanding the cross product of a1 + t b1 and a2 + t b2 gives x0 + t x1 + t^2 x2. A root t is
    // where the triangle, moved along its rays, has P in its plane.
    const Vector3f a1 = v[2] - v[0], b1 = r[2] - r[0];
    const Vector3f a2 = v[1] - v[0], b2 = r[1] - r[0];
    const Vector3f x0 = Cross(a1, a2);
    const Vector3f x1 = Cross(a1, b2) + Cross(b1, a2);
    const Vector3f x2 = Cross(b1, b2);
    const float k3 = -Dot(r[0], x2);
    // k2 = (P - V0).x2 - R0.x1; k1 = (P - V0).x1 - R0.x0; k0 = (P - V0).x0.
    const Vector3f gradients[3] = {x2, x1, x0};
    const float constants[3] = {-Dot(v[0], x2) - Dot(r[0], x1), -Dot(v[0], x1) - Dot(r[0], x0),
                                -Dot(v[0], x0)};
    // Three equal rays make b1 and b2 zero, so k3 vanishes and dividing by it would ruin the rows.
    // Index 3 records the form: -1 means divided by k3, with a leading coefficient of 1, and -2
    // means undivided with the cubic term dropped.
    const bool cubic = std::fabs(k3) >= 1e-6f;
    const float divisor = cubic ? k3 : 1.0f;
    cell.indices[3] = cubic ? -1 : -2;
    for (int row = 0; row < 3; ++row)
    {
        cell.matrix.Get(row, 0) = gradients[row].x / divisor;
        cell.matrix.Get(row, 1) = gradients[row].y / divisor;
        cell.matrix.Get(row, 2) = gradients[row].z / divisor;
        cell.matrix.Get(row, 3) = constants[row] / divisor;
    }
}
} // namespace

bool BuildLightProbeCells(const LightProbeCellInput& input, LightProbeData& data, std::string& reason)
{
    data = LightProbeData();
    const std::vector<Vector3f>& p = input.positions;
    const int32_t inner = int32_t(input.tetrahedra.size());
    dynamic_array<Tetrahedron>& cells = data.m_Tetrahedralization.m_Tetrahedra;
    std::map<Face, std::vector<int32_t>> faceCells;
    for (int32_t i = 0; i < inner; ++i)
    {
        Tetrahedron cell;
        Vector3f corners[4];
        for (int k = 0; k < 4; ++k)
        {
            cell.indices[k] = input.tetrahedra[i][k];
            corners[k] = p[cell.indices[k]];
        }
        if (!InnerMatrix(corners, cell.matrix))
        {
            reason = "tetrahedron " + std::to_string(i) + " is flat";
            return false;
        }
        for (int k = 0; k < 4; ++k)
        {
            const int32_t* c = cell.indices;
            // Face k leaves out corner k, so k = 1 uses corners 2, 3 and 0. The linking pass
            // numbers faces the same way, which ties neighbors[k] to the face opposite corner k.
            faceCells[SortedFace(c[(k + 1) % 4], c[(k + 2) % 4], c[(k + 3) % 4])].push_back(i);
        }
        cells.push_back(cell);
    }

    std::vector<Vector3f> normalSums(p.size(), Vector3f(0, 0, 0));
    for (const std::array<int32_t, 3>& t : input.hull)
    {
        // Normals are brought to unit length before summing, so a large triangle does not outweigh
        // a small one. A zero-area triangle adds a zero vector instead of dividing by zero.
        const Vector3f n = Cross(p[t[1]] - p[t[0]], p[t[2]] - p[t[0]]);
        const float length = Magnitude(n);
        for (int32_t corner : t)
            normalSums[corner] = normalSums[corner] + (length > 0.0f ? n / length : n);
    }
    dynamic_array<Vector3f>& rays = data.m_Tetrahedralization.m_HullRays;
    for (const Vector3f& sum : normalSums)
    {
        const float length = Magnitude(sum);
        rays.push_back(length > 0.0f ? sum / length : sum);
    }

    std::map<Edge, std::vector<int32_t>> edgeCells;
    for (size_t h = 0; h < input.hull.size(); ++h)
    {
        const std::array<int32_t, 3>& t = input.hull[h];
        Tetrahedron cell;
        // Stored clockwise from outside, so (V2 - V0) x (V1 - V0) points out.
        cell.indices[0] = t[0];
        cell.indices[1] = t[2];
        cell.indices[2] = t[1];
        const Vector3f v[3] = {p[cell.indices[0]], p[cell.indices[1]], p[cell.indices[2]]};
        const Vector3f r[3] = {rays[cell.indices[0]], rays[cell.indices[1]], rays[cell.indices[2]]};
        OuterMatrix(v, r, cell);
        // Taken before the push, so it is the position this cell is about to occupy.
        const int32_t index = int32_t(cells.size());
        faceCells[SortedFace(t[0], t[1], t[2])].push_back(index);
        for (int k = 0; k < 3; ++k)
            edgeCells[SortedEdge(cell.indices[(k + 1) % 3], cell.indices[(k + 2) % 3])].push_back(index);
        cells.push_back(cell);
    }

    // A face or edge must be shared by exactly two cells. One entry, or three or more, gives -1,
    // which the loop below reports as a missing neighbour.
    const auto other = [](const std::vector<int32_t>& pair, int32_t self)
    { return pair.size() == 2 ? (pair[0] == self ? pair[1] : pair[0]) : -1; };
    for (int32_t i = 0; i < int32_t(cells.size()); ++i)
    {
        Tetrahedron& cell = cells[i];
        const int32_t* c = cell.indices;
        for (int k = 0; k < 4; ++k)
        {
            int32_t neighbour = -1;
            // An outer cell meets other outer cells across its three edges, and across its
            // triangle, as face 3, it meets the tetrahedron beneath.
            if (i < inner)
                neighbour = other(faceCells[SortedFace(c[(k + 1) % 4], c[(k + 2) % 4], c[(k + 3) % 4])], i);
            else if (k < 3)
                neighbour = other(edgeCells[SortedEdge(c[(k + 1) % 3], c[(k + 2) % 3])], i);
            else
                neighbour = other(faceCells[SortedFace(c[0], c[1], c[2])], i);
            if (neighbour < 0)
            {
                reason = "cell " + std::to_string(i) + " has no neighbour across face " + std::to_string(k);
                data = LightProbeData();
                return false;
            }
            cell.neighbors[k] = neighbour;
        }
    }
    for (const Vector3f& position : p)
        data.m_Positions.push_back(position);
    return true;
}

/*
 * Runs TetrahedralizeProbes on random probes and on sets it has to refuse, and checks the outcome
 * with geometry worked out here. For the random set, the loop over the cells adds up their
 * volumes, the loop over the hull has to reach the same sum, and the filled input then goes on to
 * BuildLightProbeCells. For the refused sets, the reason text and the emptied outputs are what
 * counts.
 */
#include "Tools/OrvelBuild/ProbeTetrahedralization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
double SignedVolume(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d)
{
    // Swapping two of b, c and d flips the sign, which is how the hull check notices a triangle's
    // direction. With a at the origin and the unit axes as b, c and d the result is 1/6.
    return double(Dot(b - a, Cross(c - a, d - a))) / 6.0;
}

// Scattered probes: Delaunay tetrahedra (no probe inside another cell's
// circumsphere), a closed outward hull enclosing the same volume, and cells
// the runtime can walk.
TEST(ProbeTetrahedralization, ScatteredProbesGiveDelaunayCellsInsideAClosedOutwardHull)
{
    std::mt19937 random(132);
    std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
    LightProbeCellInput input;
    for (int i = 0; i < 60; ++i)
        input.positions.push_back(Vector3f(coordinate(random), coordinate(random), coordinate(random)));
    std::string reason;
    ASSERT_TRUE(TetrahedralizeProbes(input, reason)) << reason;
    ASSERT_FALSE(input.tetrahedra.empty());

    double cellVolume = 0.0;
    for (const auto& t : input.tetrahedra)
    {
        const Vector3f* p[4];
        for (int k = 0; k < 4; ++k)
            p[k] = &input.positions[size_t(t[size_t(k)])];
        // The corner order of a cell is not under test, so the sign is dropped.
        const double volume = std::fabs(SignedVolume(*p[0], *p[1], *p[2], *p[3]));
        EXPECT_GT(volume, 0.0);
        cellVolume += volume;
        // The circumsphere's centre c solves 2 (p_k - p_0) . c = |p_k|^2 - |p_0|^2.
        double m[3][4];
        for (int k = 1; k < 4; ++k)
        {
            const Vector3f d = *p[k] - *p[0];
            m[k - 1][0] = 2.0 * d.x;
            m[k - 1][1] = 2.0 * d.y;
            m[k - 1][2] = 2.0 * d.z;
            m[k - 1][3] = double(SqrMagnitude(*p[k])) - double(SqrMagnitude(*p[0]));
        }
        const auto det = [](double a[3][3])
        {
            return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                   a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                   a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        };
        double base[3][3] = {
            {m[0][0], m[0][1], m[0][2]}, {m[1][0], m[1][1], m[1][2]}, {m[2][0], m[2][1], m[2][2]}};
        // Cramer's rule; d0 is 48 times the cell's signed volume, so only a flat cell makes it
        // zero. For the corners (0,0,0), (1,0,0), (0,1,0), (0,0,1) it is 8, each replaced
        // determinant is 4, and the centre is (0.5, 0.5, 0.5).
        const double d0 = det(base);
        double centre[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            double replaced[3][3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    replaced[r][c] = c == axis ? m[r][3] : m[r][c];
            centre[axis] = det(replaced) / d0;
        }
        const auto distance2 = [&](const Vector3f& q)
        {
            return (q.x - centre[0]) * (q.x - centre[0]) + (q.y - centre[1]) * (q.y - centre[1]) +
                   (q.z - centre[2]) * (q.z - centre[2]);
        };
        const double radius2 = distance2(*p[0]);
        for (size_t i = 0; i < input.positions.size(); ++i)
        {
            const bool corner =
                int32_t(i) == t[0] || int32_t(i) == t[1] || int32_t(i) == t[2] || int32_t(i) == t[3];
            // The relative slack absorbs the rounding of single-precision positions for probes
            // almost on the sphere.
            EXPECT_TRUE(corner || distance2(input.positions[i]) >= radius2 * (1.0 - 1e-4)) << "probe " << i;
        }
    }
    // The hull, seen from a point inside, turns every triangle outwards and
    // bounds exactly the cells' volume.
    Vector3f inside(0, 0, 0);
    // The mean of one cell's corners lies strictly within that cell, and so within the hull.
    for (int k = 0; k < 4; ++k)
        inside = inside + input.positions[size_t(input.tetrahedra[0][size_t(k)])] * 0.25f;
    double hullVolume = 0.0;
    for (const auto& h : input.hull)
    {
        // The parts are summed with their sign, so a triangle turned inwards lowers the total by
        // twice its part and breaks the comparison below.
        const double part = SignedVolume(inside, input.positions[size_t(h[0])], input.positions[size_t(h[1])],
                                         input.positions[size_t(h[2])]);
        hullVolume += part;
    }
    EXPECT_NEAR(hullVolume, cellVolume, cellVolume * 1e-4);

    LightProbeData data;
    EXPECT_TRUE(BuildLightProbeCells(input, data, reason)) << reason;
}

TEST(ProbeTetrahedralization, TooFewOrFlatProbesGiveNoCellsAndSayWhy)
{
    const struct
    {
        const char* what;
        std::vector<Vector3f> positions;
        const char* reason;
    } cases[] = {
        {"three probes", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, "needs at least four probes, found 3"},
        {"five in one plane", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 3, 0}}, "Qhull failed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LightProbeCellInput input;
        input.positions = c.positions;
        // A leftover cell from before the call, so that the emptiness check below proves a failure
        // clears the old result.
        input.tetrahedra.push_back({0, 1, 2, 3});
        std::string reason;
        EXPECT_FALSE(TetrahedralizeProbes(input, reason));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_TRUE(input.tetrahedra.empty());
        EXPECT_TRUE(input.hull.empty());
    }
}
} // namespace

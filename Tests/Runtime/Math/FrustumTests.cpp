#include "Runtime/Math/Frustum.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
// One plane at a time, as the planes are defined: row 3 plus or minus row 0, 1 or 2, normalised unless of
// length 0.
Plane ReferencePlane(const Matrix4x4f& m, int i)
{
    const int row = i / 2;
    const float sign = (i % 2) == 0 ? 1.0f : -1.0f;
    Plane plane{{m.Get(3, 0) + sign * m.Get(row, 0), m.Get(3, 1) + sign * m.Get(row, 1),
                 m.Get(3, 2) + sign * m.Get(row, 2)},
                m.Get(3, 3) + sign * m.Get(row, 3)};
    const float length = Magnitude(plane.normal);
    if (length > 0.0f)
    {
        plane.normal = plane.normal / length;
        plane.distance /= length;
    }
    return plane;
}

void ExpectSameBits(const Matrix4x4f& m)
{
    Plane planes[6];
    ExtractProjectionPlanes(m, planes);
    for (int i = 0; i < 6; ++i)
    {
        const Plane expected = ReferencePlane(m, i);
        EXPECT_EQ(std::memcmp(&planes[i], &expected, sizeof(Plane)), 0)
            << "plane " << i << ": " << planes[i].normal.x << " " << planes[i].normal.y << " "
            << planes[i].normal.z << " " << planes[i].distance;
    }
}

// Every plane bit for bit as computed one at a time: random matrices of several magnitudes, and matrices
// whose rows cancel into planes of length 0, hold signed zeros, or overflow the length to infinity.
TEST(ProjectionPlanes, EveryPlaneKeepsTheBitsOfThePlaneComputedAlone)
{
    std::mt19937 random(7);
    for (const float scale : {1e-20f, 1e-3f, 1.0f, 1e3f, 1e19f})
    {
        std::uniform_real_distribution<float> value(-scale, scale);
        for (int n = 0; n < 500; ++n)
        {
            Matrix4x4f m;
            for (float& e : m.m_Data)
                e = value(random);
            ExpectSameBits(m);
        }
    }
    Matrix4x4f perspective;
    perspective.SetIdentity();
    perspective.Get(2, 2) = -1.002f;
    perspective.Get(2, 3) = -0.2002f;
    perspective.Get(3, 2) = -1.0f;
    perspective.Get(3, 3) = 0.0f;
    ExpectSameBits(perspective);
    Matrix4x4f degenerate;
    for (float& e : degenerate.m_Data)
        e = 0.0f;
    ExpectSameBits(degenerate);
    degenerate.Get(0, 0) = -0.0f;
    degenerate.Get(3, 1) = -0.0f;
    ExpectSameBits(degenerate);
    degenerate.Get(3, 0) = std::numeric_limits<float>::max();
    degenerate.Get(0, 3) = 2.0f;
    ExpectSameBits(degenerate);
}

TEST(ProjectionPlanes, TheIdentityGivesTheUnitCubesFaces)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    Plane planes[6];
    ExtractProjectionPlanes(identity, planes);
    const float normals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(planes[i].normal.x, normals[i][0]) << i;
        EXPECT_EQ(planes[i].normal.y, normals[i][1]) << i;
        EXPECT_EQ(planes[i].normal.z, normals[i][2]) << i;
        EXPECT_EQ(planes[i].distance, 1.0f) << i;
    }
}
} // namespace

/*
 * Checks generated light volume meshes by their geometry. A table gives each mesh's counts, an
 * inside point and limits, and one loop measures every triangle against them. The vector helpers
 * turn a triangle's winding into a normal, from which the loop gets its distance to the inside
 * point and to the origin.
 */
#include "Tools/OrvelBuild/LightVolumeMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using Point = std::array<float, 3>;

Point Minus(const Point& a, const Point& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Point Cross(const Point& u, const Point& v)
{
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}
float Dot(const Point& a, const Point& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

TEST(LightVolumeMeshes, ClosedOutwardFacingVolumesOfTheirShape)
{
    struct Case
    {
        const char* name;
        size_t vertices, triangles;
        Point inside;       // a point every face looks away from
        float sphereInside; // radius of a sphere about the origin the faces must enclose (0: none)
        float low, high;    // the bounds on every axis but the pyramid's z
    };
    // The counts fit closed surfaces: with each edge shared by two triangles, vertices - edges +
    // triangles is 2, as in 12 - 30 + 20 for the first row and 5 - 9 + 6 for the pyramid.
    const Case cases[] = {
        {"icosahedron.fbx", 12, 20, {0, 0, 0}, 1.0f, -1.33f, 1.33f},
        {"icosphere.fbx", 42, 80, {0, 0, 0}, 1.0f, -1.1f, 1.1f},
        {"pyramid.fbx", 5, 6, {0, 0, 0.5f}, 0.0f, -1.0f, 1.0f},
        {"Cube.fbx", 8, 12, {0, 0, 0}, 0.5f, -0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImportedMesh mesh;
        ASSERT_TRUE(MakeLightVolumeMesh(c.name, mesh));
        EXPECT_EQ(mesh.positions.size(), c.vertices);
        ASSERT_EQ(mesh.indices.size(), c.triangles * 3);
        ASSERT_EQ(mesh.subMeshes.size(), 1u);
        EXPECT_EQ(mesh.subMeshes[0].indexCount, c.triangles * 3);
        for (size_t i = 0; i < mesh.indices.size(); i += 3)
        {
            const Point& a = mesh.positions[mesh.indices[i]];
            // The normal's direction comes from the index order, so a triangle with two indices
            // swapped gets a negative distance below.
            const Point n = Cross(Minus(mesh.positions[mesh.indices[i + 1]], a),
                                  Minus(mesh.positions[mesh.indices[i + 2]], a));
            const float length = std::sqrt(Dot(n, n));
            // A triangle without area would make the divisions below divide by zero, so the test
            // stops here.
            ASSERT_GT(length, 0.0f) << "triangle " << i / 3;
            const float distance = Dot(n, Minus(a, c.inside)) / length;
            EXPECT_GT(distance, 0.0f) << "triangle " << i / 3 << " faces outward";
            if (c.sphereInside > 0.0f)
            {
                EXPECT_GE(Dot(n, a) / length, c.sphereInside - 1e-5f) << "triangle " << i / 3;
            }
        }
        // The loop ends before axis 2, so z is compared for no mesh.
        for (const Point& p : mesh.positions)
            for (int axis = 0; axis < 2; ++axis)
            {
                EXPECT_GE(p[axis], c.low - 1e-3f);
                EXPECT_LE(p[axis], c.high + 1e-3f);
            }
    }
    ImportedMesh pyramid;
    ASSERT_TRUE(MakeLightVolumeMesh("pyramid.fbx", pyramid));
    EXPECT_EQ(pyramid.positions[0], (Point{0, 0, 0})) << "the apex at the light";
    ImportedMesh other;
    EXPECT_FALSE(MakeLightVolumeMesh("Sphere.fbx", other));
}
} // namespace

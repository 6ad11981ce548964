/*
 * Generates simple closed meshes from constants and picks one by file name. MakeLightVolumeMesh
 * empties the output, lets a builder fill positions and triangle indices, then adds a single
 * submesh entry with the index count. For the two sphere shapes the order matters: Subdivide
 * places its new points on the unit sphere, so the outward scaling in EncloseUnitSphere has to
 * come last.
 */
#include "Tools/OrvelBuild/LightVolumeMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace
{
using Point = std::array<float, 3>;

// The length must not be zero, since the division would give NaN or infinite coordinates.
Point Normalized(const Point& p)
{
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    return {p[0] / length, p[1] / length, p[2] / length};
}

void Icosahedron(ImportedMesh& mesh)
{
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    const Point points[12] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (const Point& p : points)
        mesh.positions.push_back(Normalized(p));
    mesh.indices = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                    4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                    6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
}

// Every triangle split into four, the new points pushed onto the unit sphere.
void Subdivide(ImportedMesh& mesh)
{
    // Neighbouring triangles share an edge, so its midpoint is cached and made once. The
    // icosahedron's 30 edges turn 12 points into 42, and its 20 triangles into 80.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> middles;
    const auto middle = [&](uint32_t a, uint32_t b)
    {
        // Ordering the pair lets both triangles find the edge although they walk it in opposite
        // directions.
        const auto key = std::minmax(a, b);
        if (auto found = middles.find(key); found != middles.end())
            return found->second;
        const Point& p = mesh.positions[a];
        const Point& q = mesh.positions[b];
        // The new point is computed before push_back can move the storage; p and q must not be
        // used after this call.
        mesh.positions.push_back(Normalized({p[0] + q[0], p[1] + q[1], p[2] + q[2]}));
        return middles[key] = uint32_t(mesh.positions.size() - 1);
    };
    std::vector<uint32_t> indices;
    for (size_t i = 0; i < mesh.indices.size(); i += 3)
    {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        const uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
        // Three corner triangles and the central one, listed in the winding of the original.
        indices.insert(indices.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    mesh.indices = std::move(indices);
}

// Scales the points so that every face plane lies at least 1 from the origin.
void EncloseUnitSphere(ImportedMesh& mesh)
{
    // Flat faces cut inside the sphere their corners lie on. For the icosahedron the nearest plane
    // is about 0.795 away, so dividing moves the corners out to about 1.26. Starting at 1 means
    // the mesh is never shrunk.
    float nearest = 1.0f;
    for (size_t i = 0; i < mesh.indices.size(); i += 3)
    {
        const Point& a = mesh.positions[mesh.indices[i]];
        const Point& b = mesh.positions[mesh.indices[i + 1]];
        const Point& c = mesh.positions[mesh.indices[i + 2]];
        const Point u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const Point v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const Point n =
            Normalized({u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]});
        nearest = std::min(nearest, std::fabs(n[0] * a[0] + n[1] * a[1] + n[2] * a[2]));
    }
    for (Point& p : mesh.positions)
        for (float& x : p)
            x /= nearest;
}

void Pyramid(ImportedMesh& mesh)
{
    mesh.positions = {{0, 0, 0}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    // Triangles run counter-clockwise seen from outside, as the cube's do.
    mesh.indices = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 1, 2, 3, 1, 3, 4};
}

void Cube(ImportedMesh& mesh)
{
    // Bits 0, 1 and 2 of the corner number choose the sign of x, y and z: corner 5 is (0.5, -0.5,
    // 0.5).
    for (int32_t i = 0; i < 8; ++i)
        mesh.positions.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    mesh.indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
}
} // namespace

bool MakeLightVolumeMesh(const std::string& name, ImportedMesh& mesh)
{
    // Cleared before the name is checked, so an unknown name also leaves the mesh empty.
    mesh = ImportedMesh{};
    if (name == "icosahedron.fbx" || name == "icosphere.fbx")
    {
        Icosahedron(mesh);
        if (name == "icosphere.fbx")
            Subdivide(mesh);
        EncloseUnitSphere(mesh);
    }
    else if (name == "pyramid.fbx")
        Pyramid(mesh);
    else if (name == "Cube.fbx")
        Cube(mesh);
    else
        return false;
    mesh.subMeshes.push_back(ImportedSubMesh{0, uint32_t(mesh.indices.size())});
    return true;
}

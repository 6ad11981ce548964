#pragma once

#include <cstdint>
#include <vector>

// A mesh or grid as a regular lattice: (columns + 1) x (rows + 1) points over a rectangle, row by row from
// the rectangle's top (its smallest y), x fastest. A mesh's lattice also cuts a rectangle out of its
// texture: v = 0 at the image's top row.
namespace PuppetWriter
{
struct LatticeShape
{
    int32_t columns = 1;
    int32_t rows = 1;
    std::vector<float> rect;   // x, y, width, height in the target's space
    std::vector<float> uvRect; // u, v, width, height as fractions of the texture
};

struct LatticeMesh
{
    int32_t pointCount = 0;
    int32_t triangleCount = 0;
    std::vector<int32_t> indices; // two triangles per cell
    std::vector<float> points;    // x, y per point
    std::vector<float> uvs;       // u, v per point
};

// The lattice's points over rect (x, y, width, height).
std::vector<float> LatticePoints(const std::vector<float>& rect, int32_t columns, int32_t rows);
LatticeMesh BuildLattice(const LatticeShape& shape);

// A change of a key combination's points: scaled and rotated about the centre of the lattice's rectangle,
// then moved.
struct PointChange
{
    float scaleX = 1;
    float scaleY = 1;
    float degrees = 0;
    float moveX = 0;
    float moveY = 0;
};

// Applies change to points (x, y pairs); false when a point leaves the float range.
bool ChangePoints(std::vector<float>& points, const LatticeShape& shape, const PointChange& change);
} // namespace PuppetWriter

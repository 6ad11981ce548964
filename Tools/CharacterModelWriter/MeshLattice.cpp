/*
 * Lays regular point lattices over rectangles, joins them into triangles and transforms their
 * points. BuildLattice runs LatticePoints twice with the same cell counts, so position i and
 * texture coordinate i belong to the same point. ChangePoints later works on such a point list in
 * place.
 */
#include "Tools/CharacterModelWriter/MeshLattice.h"

#include <cmath>
#include <numbers>

namespace PuppetWriter
{
std::vector<float> LatticePoints(const std::vector<float>& rect, int32_t columns, int32_t rows)
{
    std::vector<float> points;
    points.reserve(size_t(2 * (columns + 1) * (rows + 1)));
    for (int32_t row = 0; row <= rows; ++row)
        for (int32_t column = 0; column <= columns; ++column)
        {
            // A grid of no cells along an axis has its one line of points at the rectangle's start.
            const float across = columns > 0 ? float(column) / float(columns) : 0.0f;
            const float down = rows > 0 ? float(row) / float(rows) : 0.0f;
            // For rect {0, 0, 10, 20} with 2 columns and 1 row, x runs 0, 5, 10 at y 0 and again
            // at y 20: 6 points, 12 floats.
            points.push_back(rect[0] + rect[2] * across);
            points.push_back(rect[1] + rect[3] * down);
        }
    return points;
}

LatticeMesh BuildLattice(const LatticeShape& shape)
{
    LatticeMesh mesh;
    mesh.pointCount = (shape.columns + 1) * (shape.rows + 1);
    mesh.triangleCount = 2 * shape.columns * shape.rows;
    mesh.points = LatticePoints(shape.rect, shape.columns, shape.rows);
    mesh.uvs = LatticePoints(shape.uvRect, shape.columns, shape.rows);
    const int32_t stride = shape.columns + 1;
    for (int32_t row = 0; row < shape.rows; ++row)
        for (int32_t column = 0; column < shape.columns; ++column)
        {
            const int32_t topLeft = row * stride + column;
            const int32_t bottomLeft = topLeft + stride;
            // Both triangles wind the same way. With 2 columns the stride is 3, so the first cell
            // gives 0, 1, 3 and 1, 4, 3.
            mesh.indices.insert(mesh.indices.end(),
                                {topLeft, topLeft + 1, bottomLeft, topLeft + 1, bottomLeft + 1, bottomLeft});
        }
    return mesh;
}

// The centre comes from shape.rect even if the points were replaced since. Positive degrees turn x
// towards y, which is clockwise where y grows downward. On false, the points before the failing
// one are already changed, so the caller must drop the list.
bool ChangePoints(std::vector<float>& points, const LatticeShape& shape, const PointChange& change)
{
    const double centreX = double(shape.rect[0]) + double(shape.rect[2]) / 2;
    const double centreY = double(shape.rect[1]) + double(shape.rect[3]) / 2;
    const double radians = double(change.degrees) * std::numbers::pi / 180;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    for (size_t i = 0; i + 1 < points.size(); i += 2)
    {
        const double x = (points[i] - centreX) * change.scaleX;
        const double y = (points[i + 1] - centreY) * change.scaleY;
        const double movedX = centreX + x * cosine - y * sine + change.moveX;
        const double movedY = centreY + x * sine + y * cosine + change.moveY;
        const auto floatX = float(movedX);
        const auto floatY = float(movedY);
        if (!std::isfinite(floatX) || !std::isfinite(floatY))
            return false;
        points[i] = floatX;
        points[i + 1] = floatY;
    }
    return true;
}
} // namespace PuppetWriter

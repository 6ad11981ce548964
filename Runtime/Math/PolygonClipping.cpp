/*
 * Clips convex polygons against planes and derives bounds or point sets from what remains.
 * ClipPolygonAgainstPlane is the shared step: one caller projects the clipped vertices through a
 * matrix to grow a box, the other cuts the six faces of a corner-defined volume by a box, plane
 * after plane, and then extends each remaining point to the box's boundary. Working lists are
 * temporary; results go to the caller's containers.
 */
#include "Runtime/Math/PolygonClipping.h"

#include "Runtime/Math/Ray.h"

#include <algorithm>
#include <cmath>

namespace
{
// Polygons as one vertex list and a count per polygon.
struct PolygonList
{
    dynamic_array<Vector3f> vertices{kMemTempAlloc};
    dynamic_array<int32_t> counts = dynamic_array<int32_t>(kMemTempAlloc);

    void Clear()
    {
        vertices.clear();
        counts.clear();
    }
    void Add(const Vector3f* polygon, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            vertices.push_back(polygon[i]);
        counts.push_back(count);
    }
};

// The exit distance of a ray through the box (slab method); false when it misses.
bool RayBoxExit(const Vector3f& origin, const Vector3f& direction, const MinMaxAABB& box, float& exit)
{
    constexpr float kFar = 1e30f;
    // Starting at -kFar treats the ray as a whole line, so a box behind the origin still hits,
    // with a negative exit.
    float enter = -kFar;
    exit = kFar;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Nearly parallel to this pair of faces: dividing would be meaningless, so the origin must
        // already lie between them.
        if (std::fabs(direction[axis]) <= 1e-10f)
        {
            if (origin[axis] < box.m_Min[axis] || origin[axis] > box.m_Max[axis])
                return false;
            continue;
        }
        // Distances are in multiples of direction, which need not have length 1. For a box from 0
        // to 10, origin 4 and direction 2, t1 is -2 and t2 is 3. A negative direction reverses
        // them, hence the swap.
        float t1 = (box.m_Min[axis] - origin[axis]) / direction[axis];
        float t2 = (box.m_Max[axis] - origin[axis]) / direction[axis];
        if (t1 > t2)
            std::swap(t1, t2);
        enter = std::max(enter, std::max(t1, -kFar));
        exit = std::min(exit, std::min(t2, kFar));
        if (enter > exit)
            return false;
    }
    return true;
}
} // namespace

// Walks the edges in order, emitting the crossing before the end vertex so the outline keeps its
// winding. A triangle with only vertex 0 inside yields two crossings and then vertex 0. out is
// cleared first, so polygon must not point into it; newEdgePoints is only appended to, which lets
// a caller gather crossings over several polygons.
bool ClipPolygonAgainstPlane(const Vector3f* polygon, int32_t vertexCount, const Plane& plane,
                             dynamic_array<Vector3f>& out, dynamic_array<Vector3f>& newEdgePoints)
{
    out.clear();
    if (vertexCount <= 2)
        return false;
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        const Vector3f& start = polygon[i];
        const Vector3f& end = polygon[(i + 1) % vertexCount];
        const bool startInside = plane.GetDistanceToPoint(start) >= 0.0f;
        const bool endInside = plane.GetDistanceToPoint(end) >= 0.0f;
        if (startInside != endInside)
        {
            Vector3f crossing;
            if (SegmentPlaneHit(start, end, plane, crossing))
            {
                out.push_back(crossing);
                newEdgePoints.push_back(crossing);
            }
        }
        if (endInside)
            out.push_back(end);
    }
    return !out.empty();
}

void ClipAndProjectPolygonBounds(const int32_t* vertexCounts, int32_t polygonCount, const Vector3f* vertices,
                                 const Plane& plane, const Matrix4x4f& matrix, MinMaxAABB& bounds)
{
    dynamic_array<Vector3f> clipped(kMemTempAlloc), edges(kMemTempAlloc);
    for (int32_t p = 0; p < polygonCount; ++p)
    {
        ClipPolygonAgainstPlane(vertices, vertexCounts[p], plane, clipped, edges);
        // Advances by the input count even when the polygon was clipped away, since the vertices
        // of all polygons lie back to back.
        vertices += vertexCounts[p];
        for (const Vector3f& v : clipped)
        {
            float h[4];
            for (int row = 0; row < 4; ++row)
                h[row] = matrix.Get(row, 0) * v.x + matrix.Get(row, 1) * v.y + matrix.Get(row, 2) * v.z +
                         matrix.Get(row, 3);
            // A w this close to 0 cannot be divided by, so a default vector stands in for the
            // point.
            const Vector3f projected =
                std::fabs(h[3]) <= 1e-7f ? Vector3f() : Vector3f(h[0], h[1], h[2]) / h[3];
            // Grows the bounds passed in, so the caller must set them beforehand.
            bounds.m_Min = Min(bounds.m_Min, projected);
            bounds.m_Max = Max(bounds.m_Max, projected);
        }
    }
    // Only x and y are limited, and each side in one direction: x from 2 to 3 ends as minimum 2
    // and maximum 1. z keeps its range.
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
}

void ClipBoxFacesAndSweep(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                          dynamic_array<Vector3f>& out)
{
    // Corners 0 to 3 form one face and 4 to 7 the opposite one, with corner i joined to i + 4.
    static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                         {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    // The normals point into the box, so the inner side of all six planes is the box itself.
    const Plane planes[6] = {{{0, 1, 0}, -box.m_Min.y}, {{0, -1, 0}, box.m_Max.y}, {{1, 0, 0}, -box.m_Min.x},
                             {{-1, 0, 0}, box.m_Max.x}, {{0, 0, 1}, -box.m_Min.z}, {{0, 0, -1}, box.m_Max.z}};
    PolygonList buffers[2];
    for (const auto& face : kFaces)
    {
        const Vector3f quad[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        buffers[0].Add(quad, 4);
    }
    dynamic_array<Vector3f> clipped(kMemTempAlloc), edges(kMemTempAlloc);
    for (int p = 0; p < 6; ++p)
    {
        // The two buffers swap roles each pass, so input is never overwritten while being read.
        // The sixth pass writes buffers[0], where the result is picked up.
        const PolygonList& from = buffers[p % 2];
        PolygonList& to = buffers[(p + 1) % 2];
        to.Clear();
        edges.clear();
        const Vector3f* vertices = from.vertices.data();
        for (int32_t count : from.counts)
        {
            if (ClipPolygonAgainstPlane(vertices, count, planes[p], clipped, edges))
                to.Add(clipped.data(), int32_t(clipped.size()));
            vertices += count;
        }
        // The crossings on this plane become a further polygon, so later planes clip the cut
        // surface too. After the last plane that would only repeat points already present in the
        // clipped polygons.
        if (p < 5 && !edges.empty())
            to.Add(edges.data(), int32_t(edges.size()));
    }
    const dynamic_array<Vector3f>& remaining = buffers[0].vertices;
    if (remaining.empty())
        return;
    out.reserve(out.size() + 2 * remaining.size());
    const Vector3f back = -direction;
    for (const Vector3f& v : remaining)
    {
        out.push_back(v);
        float exit;
        // Goes against direction to where the line leaves the box. Rounding can put v slightly
        // outside, and then a miss or negative exit adds no second point.
        if (RayBoxExit(v, back, box, exit) && exit >= 0.0f)
            out.push_back(v + back * exit);
    }
}

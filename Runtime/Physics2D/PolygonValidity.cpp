/*
 * Tells whether a point list can become a Box2D polygon. It drops near-duplicate points, wraps a
 * convex hull around the rest, then tests the hull's edges and area, giving up at the first
 * failure.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include <cmath>

namespace
{
constexpr int32_t kMaxPoints = 8;

// Positive when b lies to the left of the line from origin to a, zero when the three are in line.
float Cross(Vector2f origin, Vector2f a, Vector2f b)
{
    return (a.x - origin.x) * (b.y - origin.y) - (a.y - origin.y) * (b.x - origin.x);
}

float DistanceSquared(Vector2f a, Vector2f b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}
} // namespace

// The checks of Box2D's polygon set-up, so that the library is never handed a polygon it rejects.
bool IsValidPolygon(const Vector2f* points, int32_t count)
{
    if (count < 3 || count > kMaxPoints)
        return false;
    Vector2f kept[kMaxPoints];
    int32_t keptCount = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        bool close = false;
        // Points closer than 0.0025 units (squared, 6.25e-6) to a kept one are dropped; the first
        // of a cluster stays.
        for (int32_t j = 0; j < keptCount && !close; ++j)
            close = DistanceSquared(points[i], kept[j]) < 6.25e-6f;
        if (!close)
            kept[keptCount++] = points[i];
    }
    if (keptCount < 3)
        return false;
    // Gift wrapping from the rightmost point (lowest on ties).
    int32_t start = 0;
    for (int32_t i = 1; i < keptCount; ++i)
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    Vector2f hull[kMaxPoints];
    int32_t hullCount = 0;
    int32_t current = start;
    for (;;)
    {
        // Rounding could keep the walk from returning to its start; this bounds the loop and the
        // array.
        if (hullCount == kMaxPoints)
            return false;
        hull[hullCount++] = kept[current];
        int32_t next = 0;
        for (int32_t j = 1; j < keptCount; ++j)
        {
            // The candidate may not be the current point itself, so the first other point replaces
            // it untested.
            if (next == current)
            {
                next = j;
                continue;
            }
            const float c = Cross(kept[current], kept[next], kept[j]);
            // A point to the right of the candidate edge takes over, which makes the hull
            // counter-clockwise. Of points in line the farthest wins, so midpoints of an edge are
            // left out.
            if (c < 0.0f || (c == 0.0f && DistanceSquared(kept[j], kept[current]) >
                                              DistanceSquared(kept[next], kept[current])))
                next = j;
        }
        current = next;
        if (next == start)
            break;
    }
    if (hullCount < 3)
        return false;
    float area = 0.0f;
    for (int32_t i = 0; i < hullCount; ++i)
    {
        const Vector2f a = hull[i];
        const Vector2f b = hull[(i + 1) % hullCount];
        if (DistanceSquared(a, b) <= 1.4210855e-14f)
            return false;
        // Shoelace sum, twice the signed area: a unit square gives 2, halved to 1 below. An
        // overflowed sum fails the isfinite test.
        area += a.x * b.y - a.y * b.x;
    }
    area = std::fabs(area) * 0.5f;
    return std::isfinite(area) && area > 1.1920929e-7f;
}

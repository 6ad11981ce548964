/*
 * Tests whether a screen point hits a rectangle and moves local points onto a canvas's pixel grid.
 * Snapping has two stages: PrepareSnapping gathers the scale, grid origin, matrices and ancestor
 * rounding, then SnapPoint carries a point into canvas space, rounds it there and brings it back.
 * Both public snapping functions go through this pair, and a Snapping may be used only after
 * preparation answered true, since a refusal can leave it half filled.
 */
#include "Runtime/GUI/RectTransformUtility.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Scene/RectTransform.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace UI
{
namespace
{
float SegmentDistance(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    // A segment of zero length takes t = 0, which measures the distance to a instead of dividing
    // by zero.
    float t = lengthSquared > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0f;
    // Keeps the nearest point between the ends: for a = (0,0), b = (10,0) and p = (13,4), t drops
    // from 1.3 to 1 and the distance is 5.
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// What snapping needs: the scale, the canvas's rect transform, and the two matrices.
struct Snapping
{
    float scale = 0.0f;
    Vector2f origin;
    Matrix4x4f forward;
    Matrix4x4f backward;
    // Sum of the ancestors' rounding offsets, already divided by the scale.
    Vector3f residue;
};

Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
{
    const float w = m.m_Data[3] * p.x + m.m_Data[7] * p.y + m.m_Data[11] * p.z + m.m_Data[15];
    // Written as a negation so that a NaN w also yields the zero point.
    if (!(std::fabs(w) > 1e-7f))
        return Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f q = m.MultiplyPoint3(p);
    return Vector3f(q.x / w, q.y / w, q.z / w);
}

bool PrepareSnapping(Transform* element, Canvas* canvas, Snapping& out)
{
    if (element == nullptr || canvas == nullptr || canvas->GetRenderMode() == kWorldSpace)
        return false;
    out.scale = canvas->GetScaleFactor();
    Orvel::GameObject* canvasObject = canvas->GetGameObject();
    RectTransform* canvasRect =
        canvasObject != nullptr ? DynamicCastRectTransform(canvasObject->GetTransform()) : nullptr;
    if (out.scale == 0.0f || canvasRect == nullptr)
        return false;
    const Rectf r = canvasRect->GetRect();
    out.origin = Vector2f(r.x, r.y);
    out.forward = canvasRect->GetWorldToLocalMatrix() * element->GetLocalToWorldMatrix();
    // A zero-scale element has no inverse: its points are left where they are.
    if (!InvertMatrix4x4Full(out.forward, out.backward))
        return false;
    float rx = 0.0f, ry = 0.0f;
    // The element's own position stays out of the sum. If the canvas is not an ancestor, the walk
    // runs up to the root.
    for (Transform* t = element->GetParent(); t != nullptr && t != canvasRect; t = t->GetParent())
    {
        const Vector3f& p = t->GetLocalPosition();
        // Adding slightly less than a half sends exact halves down. At scale 2, a position of 1.3
        // becomes 2.6, rounds to 3 and adds 0.4, which is 0.2 after the division below.
        rx += std::floor(p.x * out.scale + 0.4999f) - p.x * out.scale;
        ry += std::floor(p.y * out.scale + 0.4999f) - p.y * out.scale;
    }
    out.residue = Vector3f(rx / out.scale, ry / out.scale, 0.0f);
    return true;
}

Vector2f SnapPoint(const Snapping& s, const Vector2f& point)
{
    const Vector3f q =
        Project(s.forward, Vector3f(point.x + s.residue.x, point.y + s.residue.y, s.residue.z));
    // Rounds in scaled units counted from the origin: with scale 2 and origin -50, q.x = 10.3
    // gives floor(20.6 + 50 + 0.5) = 71, hence 21 and finally 10.5.
    const Vector3f snapped((s.origin.x + std::floor(s.scale * q.x - s.origin.x + 0.5f)) / s.scale,
                           (s.origin.y + std::floor(s.scale * q.y - s.origin.y + 0.5f)) / s.scale, q.z);
    const Vector3f back = Project(s.backward, snapped);
    return Vector2f(back.x, back.y);
}
} // namespace

bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& screenPoint, const Camera* camera)
{
    if (rect == nullptr)
        return false;
    const Rectf r = rect->GetRect();
    // The corners run round the outline; both the triangle split and the edge loop below depend on
    // that order.
    const Vector3f corners[4] = {rect->TransformPoint(Vector3f(r.x, r.y, 0.0f)),
                                 rect->TransformPoint(Vector3f(r.x, r.y + r.height, 0.0f)),
                                 rect->TransformPoint(Vector3f(r.x + r.width, r.y + r.height, 0.0f)),
                                 rect->TransformPoint(Vector3f(r.x + r.width, r.y, 0.0f))};
    if (camera != nullptr)
    {
        Ray ray;
        camera->ScreenPointToRay(screenPoint.x, screenPoint.y, ray.origin, ray.direction);
        return RayTriangleHit(ray, corners[0], corners[1], corners[2]) ||
               RayTriangleHit(ray, corners[0], corners[2], corners[3]);
    }
    bool inside = false;
    float nearest = INFINITY;
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        const Vector2f a(corners[i].x, corners[i].y), b(corners[j].x, corners[j].y);
        // Even-odd crossing test. Comparing both ends with the same strict sign counts a shared
        // corner once and skips horizontal edges, so b.y - a.y is never zero in the division.
        if ((a.y > screenPoint.y) != (b.y > screenPoint.y) &&
            screenPoint.x < (b.x - a.x) * (screenPoint.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
        nearest = std::min(nearest, SegmentDistance(screenPoint, a, b));
    }
    return inside || nearest == 0.0f;
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas)
{
    Snapping snapping;
    if (!PrepareSnapping(element, canvas, snapping))
        return point;
    return SnapPoint(snapping, point);
}

Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas)
{
    if (rect == nullptr)
        return Rectf();
    const Rectf r = rect->GetRect();
    Snapping snapping;
    if (!PrepareSnapping(rect, canvas, snapping))
        return r;
    // Each edge is snapped at its midpoint and the size is taken from the snapped edges, so it can
    // change: on a unit grid from 0, edges at 0.4 and 10.6 become 0 and 11.
    const Vector2f left = SnapPoint(snapping, Vector2f(r.x, r.y + r.height * 0.5f));
    const Vector2f bottom = SnapPoint(snapping, Vector2f(r.x + r.width * 0.5f, r.y));
    const Vector2f right = SnapPoint(snapping, Vector2f(r.x + r.width, r.y + r.height * 0.5f));
    const Vector2f top = SnapPoint(snapping, Vector2f(r.x + r.width * 0.5f, r.y + r.height));
    return Rectf{left.x, bottom.y, right.x - left.x, top.y - bottom.y};
}
} // namespace UI

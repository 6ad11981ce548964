/*
 * Computes where a rect's edge is tied to another object and the pixel offset that keeps it there.
 * Set and SetToNearest store a relative and a rounded absolute offset, while SetHorizontal and
 * SetVertical work backwards from a wanted position by subtracting what TargetPositionIn finds.
 * The target's rect is preferred when targetRect is set; otherwise GetSides tries a camera and
 * TargetPositionIn uses the target's plain position.
 */
#include "Scripts/WidgetKit/Core/RectAnchor.h"

#include "Scripts/WidgetKit/Core/UIRectBase.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <cmath>

namespace WidgetKit
{
using OrvelEngine::Vector3;

void RectAnchor::Set(float relative, float absolute)
{
    relativeOffset = relative;
    // Halves go up for both signs: 2.5 becomes 3 and -2.5 becomes -2.
    absoluteOffset = WidgetMath::FloorHalfUp(absolute);
}

void RectAnchor::Set(const calvex::Ref<Transform>& newTarget, float relative, float absolute)
{
    target = newTarget;
    Set(relative, absolute);
}

void RectAnchor::SetToNearest(float a0, float a1, float a2)
{
    SetToNearest(0.0f, 0.5f, 1.0f, a0, a1, a2);
}

void RectAnchor::SetToNearest(float r0, float r1, float r2, float a0, float a1, float a2)
{
    const float m0 = std::fabs(a0);
    const float m1 = std::fabs(a1);
    const float m2 = std::fabs(a2);
    if (m0 < m1 && m0 < m2)
        Set(r0, a0);
    else if (m1 < m0 && m1 < m2)
        Set(r1, a1);
    else
        Set(r2, a2);
}

Vector3* RectAnchor::GetSides(const calvex::Ref<Transform>& relativeTo)
{
    if (!target)
        return nullptr;
    if (targetRect)
        return targetRect->GetEdgeMidpoints(relativeTo);
    calvex::Ref<OrvelEngine::Camera> camera = target->GetComponent<OrvelEngine::Camera>();
    if (camera)
        return WidgetTools::CameraEdgeMidpoints(camera, relativeTo);
    return nullptr;
}

float RectAnchor::TargetPositionIn(const calvex::Ref<Transform>& parent, bool horizontal)
{
    if (targetRect)
    {
        const Vector3* sides = targetRect->GetEdgeMidpoints(parent);
        // The fit interpolates clamped, unlike the rect's own resolution.
        const float t = std::fmin(std::fmax(relativeOffset, 0.0f), 1.0f);
        // Sides are ordered left, top, right, bottom, so x runs from 0 to 2 and y from 3 to 1.
        // With left -50, right 50 and a relative offset of 0.25 the result is -25.
        return horizontal ? sides[0].x + (sides[2].x - sides[0].x) * t
                          : sides[3].y + (sides[1].y - sides[3].y) * t;
    }
    // Without a rect the target is a single point and relativeOffset plays no part. A target must
    // be set by now, since its position is read directly.
    Vector3 position = target->get_position();
    if (parent)
        position = parent->InverseTransformPoint(position);
    return horizontal ? position.x : position.y;
}

void RectAnchor::SetHorizontal(const calvex::Ref<Transform>& parent, float localX)
{
    // For a wanted localX of 100 and a target position of 79.6, the difference of 20.4 is stored
    // as 20.
    absoluteOffset = WidgetMath::FloorHalfUp(localX - TargetPositionIn(parent, true));
}

void RectAnchor::SetVertical(const calvex::Ref<Transform>& parent, float localY)
{
    absoluteOffset = WidgetMath::FloorHalfUp(localY - TargetPositionIn(parent, false));
}

void RectAnchor::Reflect(calvex::ClassBuilder<RectAnchor>& r)
{
    r.Field("target", &RectAnchor::target, calvex::FA::Public);
    r.Field("relativeOffset", &RectAnchor::relativeOffset, calvex::FA::Public);
    r.Field("absoluteOffset", &RectAnchor::absoluteOffset, calvex::FA::Public);
    r.Field("targetRect", &RectAnchor::targetRect, calvex::FA::Public | calvex::FA::NotSerialized);
    r.Field("targetCamera", &RectAnchor::targetCamera, calvex::FA::Public | calvex::FA::NotSerialized);
    r.Method(".ctor", &RectAnchor::Ctor);
    r.Method(".ctor", &RectAnchor::CtorWithRelative);
}
} // namespace WidgetKit

/*
 * Records where a touch began and where it is now, and works out shift and zoom when two fingers
 * move. TouchBegan sets the start point and makes a flick available again; TouchesMoved only
 * replaces the current point, so the flick distance is measured from the start however many moves
 * there are. The overload with two points tracks their centre. lastTouchDistance links the calls:
 * a value above 0 tells the next two-finger move that it has an earlier distance to compare with.
 */
#include "Scripts/CharacterModel/Character/TouchTracker.h"

#include <algorithm>
#include <cmath>

namespace Puppet
{
void TouchTracker::Reflect(calvex::ClassBuilder<TouchTracker>& r)
{
    using calvex::FA::Private;
    r.Field("startY", &TouchTracker::startY, Private);
    r.Field("startX", &TouchTracker::startX, Private);
    r.Field("lastX", &TouchTracker::lastX, Private);
    r.Field("lastY", &TouchTracker::lastY, Private);
    r.Field("lastX1", &TouchTracker::lastX1, Private);
    r.Field("lastY1", &TouchTracker::lastY1, Private);
    r.Field("lastX2", &TouchTracker::lastX2, Private);
    r.Field("lastY2", &TouchTracker::lastY2, Private);
    r.Field("lastTouchDistance", &TouchTracker::lastTouchDistance, Private);
    r.Field("deltaX", &TouchTracker::deltaX, Private);
    r.Field("deltaY", &TouchTracker::deltaY, Private);
    r.Field("scale", &TouchTracker::scale, Private);
    r.Field("touchSingle", &TouchTracker::touchSingle, Private);
    r.Field("flickAvailable", &TouchTracker::flickAvailable, Private);
    r.Method(".ctor", &TouchTracker::Ctor);
    // TouchBegan and TouchesMoved are overloaded, so the casts are needed to pick which one each
    // entry points to.
    r.Method("TouchBegan", static_cast<void (TouchTracker::*)(float, float)>(&TouchTracker::TouchBegan));
    r.Method("TouchBegan",
             static_cast<void (TouchTracker::*)(float, float, float, float)>(&TouchTracker::TouchBegan));
    r.Method("TouchesMoved", static_cast<void (TouchTracker::*)(float, float)>(&TouchTracker::TouchesMoved));
    r.Method("TouchesMoved",
             static_cast<void (TouchTracker::*)(float, float, float, float)>(&TouchTracker::TouchesMoved));
    r.Method("GetX", &TouchTracker::GetX);
    r.Method("GetY", &TouchTracker::GetY);
    r.Method("GetCenterX", &TouchTracker::GetCenterX);
    r.Method("GetCenterY", &TouchTracker::GetCenterY);
    r.Method("GetDeltaX", &TouchTracker::GetDeltaX);
    r.Method("GetDeltaY", &TouchTracker::GetDeltaY);
    r.Method("GetStartX", &TouchTracker::GetStartX);
    r.Method("GetStartY", &TouchTracker::GetStartY);
    r.Method("GetScale", &TouchTracker::GetScale);
    r.Method("GetX1", &TouchTracker::GetX1);
    r.Method("GetY1", &TouchTracker::GetY1);
    r.Method("GetX2", &TouchTracker::GetX2);
    r.Method("GetY2", &TouchTracker::GetY2);
    r.Method("IsSingleTouch", &TouchTracker::IsSingleTouch);
    r.Method("IsFlickAvailable", &TouchTracker::IsFlickAvailable);
    r.Method("DisableFlick", &TouchTracker::DisableFlick);
    r.Method("GetFlickDistance", &TouchTracker::GetFlickDistance);
    r.Method("Distance", &TouchTracker::Distance);
    r.Method("CalcShift", &TouchTracker::CalcShift);
}

void TouchTracker::Ctor()
{
    lastTouchDistance = -1.0f;
}

void TouchTracker::TouchBegan(float x, float y)
{
    lastX = startX = x;
    lastY = startY = -y;
    lastTouchDistance = -1.0f;
    touchSingle = true;
    flickAvailable = true;
}

void TouchTracker::TouchBegan(float x1, float y1, float x2, float y2)
{
    lastX = startX = (x1 + x2) * 0.5f;
    lastY = startY = (-y1 - y2) * 0.5f;
    lastTouchDistance = Distance(x1, y1, x2, y2);
    touchSingle = false;
    flickAvailable = true;
}

// Setting the distance to -1 makes a following two-finger move start afresh with scale 1 and no
// shift. Scale and shift themselves keep the values of the last two-finger move.
void TouchTracker::TouchesMoved(float x, float y)
{
    lastX = x;
    lastY = -y;
    lastTouchDistance = -1.0f;
    touchSingle = true;
}

void TouchTracker::TouchesMoved(float x1, float y1, float x2, float y2)
{
    const float distance = Distance(x1, y1, x2, y2);
    // Also keeps the division below from dividing by 0 when the two fingers were on the same
    // point.
    if (lastTouchDistance > 0.0f)
    {
        // The exponent softens the zoom: doubling the distance gives about 1.68 instead of 2, and
        // an unchanged distance gives exactly 1.
        scale = std::pow(distance / lastTouchDistance, 0.75f);
        deltaX = CalcShift(x1 - lastX1, x2 - lastX2);
        // The stored y values are already negated, so the new ones are negated before subtracting:
        // a finger going from y 10 to 30 gives -30 - (-10) = -20.
        deltaY = CalcShift(-y1 - lastY1, -y2 - lastY2);
    }
    else
    {
        scale = 1.0f;
        deltaX = 0.0f;
        deltaY = 0.0f;
    }
    lastX = (x1 + x2) * 0.5f;
    lastY = (-y1 - y2) * 0.5f;
    // Stored only now, because the shifts above need the previous positions.
    lastX1 = x1;
    lastY1 = -y1;
    lastX2 = x2;
    lastY2 = -y2;
    lastTouchDistance = distance;
    touchSingle = false;
}

// Both y values are negated alike, so the sign does not affect the distance.
float TouchTracker::GetFlickDistance() const
{
    return Distance(startX, startY, lastX, lastY);
}

float TouchTracker::Distance(float x1, float y1, float x2, float y2)
{
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

// Takes only the movement both fingers share: 5 and 3 give 3, -5 and -3 give -3, 5 and -3 give 0.
// A finger that stayed still makes the result 0 whichever way the other went.
float TouchTracker::CalcShift(float first, float second)
{
    if ((first > 0.0f) != (second > 0.0f))
        return 0.0f;
    const float smaller = std::min(std::fabs(first), std::fabs(second));
    return first > 0.0f ? smaller : -smaller;
}
} // namespace Puppet

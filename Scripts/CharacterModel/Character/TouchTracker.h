#pragma once

#include "Platform/Calvex/Calvex.h"

// One touch's bookkeeping in canvas units, with one finger or two: where it
// started and is now (the two fingers' centre), and for two fingers their
// shift and zoom since the last move. Y values are kept negated (screen y
// runs down, these up). A flick can be reported once per touch
// (IsFlickAvailable until DisableFlick).
namespace Puppet
{
class TouchTracker : public calvex::MObject
{
    CALVEX_CLASS(TouchTracker, calvex::MObject);

public:
    float startY;
    float startX;
    float lastX;
    float lastY;
    float lastX1;
    float lastY1;
    float lastX2;
    float lastY2;
    // -1 while a single finger touches.
    float lastTouchDistance;
    float deltaX;
    float deltaY;
    float scale;
    bool touchSingle;
    bool flickAvailable;

    void Ctor();

    void TouchBegan(float x, float y);
    void TouchBegan(float x1, float y1, float x2, float y2);
    void TouchesMoved(float x, float y);
    void TouchesMoved(float x1, float y1, float x2, float y2);

    float GetX() const { return lastX; }
    float GetY() const { return lastY; }
    float GetCenterX() const { return lastX; }
    float GetCenterY() const { return lastY; }
    float GetDeltaX() const { return deltaX; }
    float GetDeltaY() const { return deltaY; }
    float GetStartX() const { return startX; }
    float GetStartY() const { return startY; }
    float GetScale() const { return scale; }
    float GetX1() const { return lastX1; }
    float GetY1() const { return lastY1; }
    float GetX2() const { return lastX2; }
    float GetY2() const { return lastY2; }
    bool IsSingleTouch() const { return touchSingle; }
    bool IsFlickAvailable() const { return flickAvailable; }
    void DisableFlick() { flickAvailable = false; }
    // From the start to the last point.
    float GetFlickDistance() const;

    static float Distance(float x1, float y1, float x2, float y2);
    // 0 when the two fingers moved in opposite directions, else the smaller
    // move with the first's sign.
    static float CalcShift(float first, float second);
};
} // namespace Puppet

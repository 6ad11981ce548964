/*
 * Keeps zoom and pan within limits by correcting each requested step before it is applied to the
 * matrix. The scale limits and both rectangles need to be set before adjusting. AdjustScale does
 * not check the pan limits; a following AdjustTranslate(0, 0) would apply them.
 */
#include "Scripts/CharacterModel/Framework/ViewMatrix.h"

namespace Puppet
{
void ViewMatrix::Reflect(calvex::ClassBuilder<ViewMatrix>& r)
{
    using calvex::FA::Public;
    r.Field("maxScale", &ViewMatrix::maxScale, Public);
    r.Field("minScale", &ViewMatrix::minScale, Public);
    r.Field("screenLeft", &ViewMatrix::screenLeft, Public);
    r.Field("screenRight", &ViewMatrix::screenRight, Public);
    r.Field("screenTop", &ViewMatrix::screenTop, Public);
    r.Field("screenBottom", &ViewMatrix::screenBottom, Public);
    r.Field("maxLeft", &ViewMatrix::maxLeft, Public);
    r.Field("maxRight", &ViewMatrix::maxRight, Public);
    r.Field("maxTop", &ViewMatrix::maxTop, Public);
    r.Field("maxBottom", &ViewMatrix::maxBottom, Public);
    r.Method(".ctor", &ViewMatrix::Ctor);
    r.Method("GetMaxScale", &ViewMatrix::GetMaxScale);
    r.Method("GetMinScale", &ViewMatrix::GetMinScale);
    r.Method("SetMaxScale", &ViewMatrix::SetMaxScale);
    r.Method("SetMinScale", &ViewMatrix::SetMinScale);
    r.Method("GetScreenLeft", &ViewMatrix::GetScreenLeft);
    r.Method("GetScreenRight", &ViewMatrix::GetScreenRight);
    r.Method("GetScreenBottom", &ViewMatrix::GetScreenBottom);
    r.Method("GetScreenTop", &ViewMatrix::GetScreenTop);
    r.Method("GetMaxLeft", &ViewMatrix::GetMaxLeft);
    r.Method("GetMaxRight", &ViewMatrix::GetMaxRight);
    r.Method("GetMaxBottom", &ViewMatrix::GetMaxBottom);
    r.Method("GetMaxTop", &ViewMatrix::GetMaxTop);
    r.Method("IsMaxScale", &ViewMatrix::IsMaxScale);
    r.Method("IsMinScale", &ViewMatrix::IsMinScale);
    r.Method("SetScreenRect", &ViewMatrix::SetScreenRect);
    r.Method("SetMaxScreenRect", &ViewMatrix::SetMaxScreenRect);
    r.Method("AdjustTranslate", &ViewMatrix::AdjustTranslate);
    r.Method("AdjustScale", &ViewMatrix::AdjustScale);
}

void ViewMatrix::Ctor()
{
    Matrix44::Ctor();
    // With both limits at 1, AdjustScale brings a positive scale back to 1 until they are changed.
    maxScale = 1.0f;
    minScale = 1.0f;
}

void ViewMatrix::SetScreenRect(float left, float right, float bottom, float top)
{
    screenLeft = left;
    screenRight = right;
    screenBottom = bottom;
    screenTop = top;
}

void ViewMatrix::SetMaxScreenRect(float left, float right, float bottom, float top)
{
    maxLeft = left;
    maxRight = right;
    maxBottom = bottom;
    maxTop = top;
}

void ViewMatrix::AdjustTranslate(float dx, float dy)
{
    const float* m = Elements();
    const float sx = GetXScale();
    const float sy = GetYScale();
    const float x = m[12];
    const float y = m[13];
    // An edge of the maximum rectangle lands at scale * edge + offset + step. With scale 1, offset
    // 0, maxLeft -2, screenLeft -1 and dx 1.5 it would land at -0.5, inside the screen, so dx
    // becomes -1 + 2 = 1.
    if (sx * maxLeft + x + dx > screenLeft)
        dx = screenLeft - sx * maxLeft - x;
    // Tested second, so the right edge wins when the maximum rectangle is narrower than the
    // screen.
    if (sx * maxRight + x + dx < screenRight)
        dx = screenRight - sx * maxRight - x;
    if (sy * maxTop + y + dy < screenTop)
        dy = screenTop - sy * maxTop - y;
    if (sy * maxBottom + y + dy > screenBottom)
        dy = screenBottom - sy * maxBottom - y;
    MultTranslate(dx, dy);
}

void ViewMatrix::AdjustScale(float cx, float cy, float factor)
{
    const float scale = GetXScale();
    const float target = scale * factor;
    // At scale 2 with maxScale 3, a factor of 2 would give 4, so it becomes 3 / 2 = 1.5. A scale
    // of 0 or below skips the limits, which also avoids dividing by 0.
    if (target < minScale && scale > 0.0f)
        factor = minScale / scale;
    else if (target > maxScale && scale > 0.0f)
        factor = maxScale / scale;
    // Moves (cx, cy) to the origin, scales there and moves it back, so that point stays in place.
    MultTranslate(-cx, -cy);
    MultScale(factor, factor);
    MultTranslate(cx, cy);
}
} // namespace Puppet

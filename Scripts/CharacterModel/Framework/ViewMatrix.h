#pragma once

#include "Scripts/CharacterModel/Framework/Matrix44.h"

// A view's matrix with zoom and pan limits: the scale stays within
// [minScale, maxScale] (both 1 at first) when adjusted, and panning keeps the
// maximum rectangle covering the screen rectangle (both given as left, right,
// bottom, top in view units, 0 at first). Nothing in the game uses it.
namespace Puppet
{
class ViewMatrix : public Matrix44
{
    CALVEX_CLASS(ViewMatrix, Matrix44);

public:
    float maxScale;
    float minScale;
    float screenLeft;
    float screenRight;
    float screenTop;
    float screenBottom;
    float maxLeft;
    float maxRight;
    float maxTop;
    float maxBottom;

    void Ctor();

    float GetMaxScale() const { return maxScale; }
    float GetMinScale() const { return minScale; }
    void SetMaxScale(float v) { maxScale = v; }
    void SetMinScale(float v) { minScale = v; }
    float GetScreenLeft() const { return screenLeft; }
    float GetScreenRight() const { return screenRight; }
    float GetScreenBottom() const { return screenBottom; }
    float GetScreenTop() const { return screenTop; }
    float GetMaxLeft() const { return maxLeft; }
    float GetMaxRight() const { return maxRight; }
    float GetMaxBottom() const { return maxBottom; }
    float GetMaxTop() const { return maxTop; }
    bool IsMaxScale() const { return GetXScale() == maxScale; }
    bool IsMinScale() const { return GetXScale() == minScale; }
    void SetScreenRect(float left, float right, float bottom, float top);
    void SetMaxScreenRect(float left, float right, float bottom, float top);

    // Pans by (dx, dy), shortened so the maximum rectangle still covers the screen.
    void AdjustTranslate(float dx, float dy);
    // Zooms about (cx, cy) by factor, shortened to the scale limits.
    void AdjustScale(float cx, float cy, float factor);
};
} // namespace Puppet

#pragma once

#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

class Camera;
class Transform;

namespace UI
{
class Canvas;
class RectTransform;

// Screen-point tests and pixel snapping for canvas elements. Main thread.

// Whether the screen point lies on the rect transform's rectangle: through the
// camera's ray, or without a camera by the rectangle's world x and y (points on
// an edge count). False without a rect transform.
bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& screenPoint, const Camera* camera);

// The point of the element's local space moved so that it lands on the
// canvas's pixel grid. Unchanged without a canvas, in world space, for a
// scale factor of 0, without the canvas's rect transform, or when the
// element's placement in the canvas cannot be inverted (a zero scale).
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas);

// The element's rectangle with its edges on the pixel grid; the rectangle
// unchanged where PixelAdjustPoint would leave points unchanged, the zero
// rectangle without a rect transform.
Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas);
} // namespace UI

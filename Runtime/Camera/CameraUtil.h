#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Math/Rectf.h"

class GfxDevice;

// Screen rectangles and full-screen matrices for drawing outside a camera.

// Whole pixels: x and y rounded to nearest, width and height the rounded far
// edge minus the rounded near edge, so adjacent rectangles stay adjacent.
GfxRect RoundRectToPixels(const Rectf& rect);

// The rectangle in the device's convention. Every device here counts rows
// from the bottom like the rectangles do, so it comes back unchanged.
GfxRect FlipRectForDevice(const GfxRect& rect);

// An orthographic projection covering the screen as 0 to 1 on both axes,
// between zNear and zFar, and an identity view and world.
void LoadFullScreenOrthoMatrix(float zNear, GfxDevice& device, float zFar);

#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"

class GfxDevice;

// Screen rectangles and pixel-space or full-screen matrices for drawing
// outside a camera's own set-up.

// Whole pixels: x and y rounded to nearest (floor of v + 0.5, also below
// zero); the far edges are rounded before subtracting, so adjacent rectangles
// share an edge. A far edge left of or below zero counts as 0.
GfxRect RoundRectToPixels(const Rectf& rect);

// The rectangle in the device's convention. Every device here counts rows
// from the bottom like the rectangles do, so it comes back unchanged.
GfxRect FlipRectForDevice(const GfxRect& rect);

// The current device's viewport: the rounded, adapted rectangle.
void SetViewportFromRect(const Rectf& rect);

// One unit per pixel over the rectangle, depth -1 to 100.
Matrix4x4f SetOrthoForRect(const Rectf& rect);

// Shifts the matrix by half a texel where the device needs it (the offset
// turns round for back buffers, and again with invert); else no change.
void ApplyHalfTexelOffset(bool invert, Matrix4x4f& matrix, bool surfaceIsBackBuffer);

// Pixel-space projection over the rectangle on the device, with an identity
// view when asked.
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setIdentityView, bool invert);

// An orthographic projection covering the screen as 0 to 1 on both axes,
// between zNear and zFar, and an identity view and world (full-screen quads
// are given in those units). Flag bit 0 turns the half-texel shift off on
// devices that would need it.
void LoadFullScreenOrthoMatrix(uint32_t flags, GfxDevice& device, float zNear, float zFar);

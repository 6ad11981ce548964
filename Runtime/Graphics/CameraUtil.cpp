/*
 * Turns float rectangles into whole-pixel viewports and loads pixel-space or 0-to-1 orthographic
 * projections on a device. The viewport path rounds, adapts, then sets the rectangle on the
 * current device. The matrix functions work on the device passed in and, where the capabilities
 * ask for it, add a half-texel shift that depends on whether colour surface 0 is the back buffer.
 */
#include "Runtime/Graphics/CameraUtil.h"

#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <algorithm>
#include <cmath>

namespace
{
// Rectangles come from stored cameras and scripts: NaN gives 0 and values past
// the int range stop at its ends, so no conversion overflows.
constexpr float kLargestPixel = 2147483520.0f;

int32_t RoundNearEdge(float value)
{
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
    const float rounded = std::floor(value + 0.5f);
    return std::isnan(rounded) ? 0 : int32_t(std::clamp(rounded, -kLargestPixel, kLargestPixel));
}

// Truncated as an unsigned value: nothing left of zero.
int32_t RoundFarEdge(float value)
{
    const float shifted = value + 0.5f;
    // NaN fails the comparison and so gives 0 as well.
    return shifted > 0.0f ? int32_t(std::min(shifted, kLargestPixel)) : 0;
}

bool FirstColorSurfaceIsBackBuffer(const GfxDevice& device)
{
    const RenderSurfaceBase* surface = device.GetActiveRenderColorSurface(0);
    return surface != nullptr && surface->backBuffer != 0;
}
} // namespace

GfxRect RoundRectToPixels(const Rectf& rect)
{
    GfxRect pixels;
    pixels.x = RoundNearEdge(rect.x);
    pixels.y = RoundNearEdge(rect.y);
    // With x 0.4 and width 10.2 the edges round to 0 and 11, so the width is 11 and a neighbour
    // starting at 10.6 begins at pixel 11.
    pixels.width = RoundFarEdge(rect.x + rect.width) - pixels.x;
    pixels.height = RoundFarEdge(rect.y + rect.height) - pixels.y;
    return pixels;
}

GfxRect FlipRectForDevice(const GfxRect& rect)
{
    return rect;
}

void SetViewportFromRect(const Rectf& rect)
{
    GetGfxDevice().SetViewport(FlipRectForDevice(RoundRectToPixels(rect)));
}

Matrix4x4f SetOrthoForRect(const Rectf& rect)
{
    Matrix4x4f matrix;
    matrix.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    return matrix;
}

void ApplyHalfTexelOffset(bool invert, Matrix4x4f& matrix, bool surfaceIsBackBuffer)
{
    if (!GetGraphicsCaps().usesHalfTexelOffset)
        return;
    float sign = surfaceIsBackBuffer ? -0.5f : 0.5f;
    if (invert)
        sign = -sign;
    // The diagonal entry scales the shift into the matrix's own units: at a scale of 0.02 (100
    // pixels across) it moves by 0.01, half a pixel. Only the vertical shift changes sign.
    matrix.Get(0, 3) -= 0.5f * matrix.Get(0, 0);
    matrix.Get(1, 3) -= sign * matrix.Get(1, 1);
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setIdentityView, bool invert)
{
    Matrix4x4f projection = SetOrthoForRect(rect);
    ApplyHalfTexelOffset(invert, projection, FirstColorSurfaceIsBackBuffer(device));
    device.SetProjectionMatrix(projection);
    if (setIdentityView)
        device.SetViewMatrix(Matrix4x4f());
}

void LoadFullScreenOrthoMatrix(uint32_t flags, GfxDevice& device, float zNear, float zFar)
{
    float dx = 0.0f, dy = 0.0f;
    if (GetGraphicsCaps().usesHalfTexelOffset && (flags & 1u) == 0)
    {
        const GfxRect viewport = device.GetViewport();
        // An empty viewport gets no shift, which avoids a division by zero; a width of 200 gives
        // 0.0025.
        dx = viewport.width != 0 ? 0.5f / float(viewport.width) : 0.0f;
        dy = viewport.height != 0 ? 0.5f / float(viewport.height) : 0.0f;
        if (FirstColorSurfaceIsBackBuffer(device))
            dy = -dy;
    }
    Matrix4x4f projection;
    projection.SetOrtho(dx, dx + 1.0f, dy, dy + 1.0f, zNear, zFar);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f());
    device.SetWorldMatrix(Matrix4x4f());
}

/*
 * Rounds screen rectangles to pixels and loads the matrices for full-screen drawing.
 */
#include "Runtime/Camera/CameraUtil.h"

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cmath>

namespace
{
// Halves round up: 2.5 gives 3 and -2.5 gives -2. A plain cast would round towards zero instead.
int32_t RoundToPixel(float value)
{
    return int32_t(std::floor(value + 0.5f));
}
} // namespace

GfxRect RoundRectToPixels(const Rectf& rect)
{
    GfxRect pixels;
    pixels.x = RoundToPixel(rect.x);
    pixels.y = RoundToPixel(rect.y);
    // With x 0.4 and width 10.2, the edges round to 0 and 11, giving width 11.
    pixels.width = RoundToPixel(rect.x + rect.width) - pixels.x;
    pixels.height = RoundToPixel(rect.y + rect.height) - pixels.y;
    return pixels;
}

GfxRect FlipRectForDevice(const GfxRect& rect)
{
    return rect;
}

void LoadFullScreenOrthoMatrix(float zNear, GfxDevice& device, float zFar)
{
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, zNear, zFar);
    const Matrix4x4f identity;
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
}

/*
 * Turns a display's clip stack into the mouse coordinates scripts see and the matrices the device
 * draws with. BeginGUIClip saves the absolute mouse and seeds the stack, ApplyTopGUIClip derives
 * the event's mouse, the visible rectangle and, for a repaint, the device state from the top
 * entry, and EndGUIClip puts the saved mouse back. Each apply starts from the saved absolute
 * positions, so repeated applies do not add up offsets. The last clip rectangle is one static
 * value shared by all displays.
 */
#include "Runtime/GUI/GUIClip.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Player/ScreenManager.h"

#include <cmath>
#include <limits>

namespace
{
Rectf s_CurrentClipRect;

// The inverse GUI matrix applied projectively; (0, 0) where the point has no image.
Vector2f UnclipPoint(const Matrix4x4f& inverse, const Vector2f& point)
{
    const float x = inverse.Get(0, 0) * point.x + inverse.Get(0, 1) * point.y + inverse.Get(0, 3);
    const float y = inverse.Get(1, 0) * point.x + inverse.Get(1, 1) * point.y + inverse.Get(1, 3);
    const float w = inverse.Get(3, 0) * point.x + inverse.Get(3, 1) * point.y + inverse.Get(3, 3);
    // Near-zero w is refused before dividing, which would otherwise give huge or infinite
    // coordinates.
    if (std::fabs(w) > 1e-7f)
        return {x / w, y / w};
    return {0.0f, 0.0f};
}

// Absolute to entry units: with the base entry, x = 100 gives 100 + 10000 - 10000 = 100.
Vector2f ToEntry(const GUIClipEntry& entry, const Vector2f& absolute)
{
    return {absolute.x - entry.absoluteRect.x - entry.scrollOffset.x,
            absolute.y - entry.absoluteRect.y - entry.scrollOffset.y};
}

bool Inside(const Rectf& rect, const Vector2f& point)
{
    // Half-open: for a rectangle from 0 to 10, 0 is inside and 10 is not, so a point on a shared
    // edge belongs to one of two adjoining rectangles.
    return rect.x <= point.x && point.x < rect.x + rect.width && rect.y <= point.y &&
           point.y < rect.y + rect.height;
}

bool ActiveSurfaceIsBackBuffer(const GfxDevice& device)
{
    const RenderSurfaceBase* surface = device.GetActiveRenderColorSurface(0);
    return surface != nullptr && surface->backBuffer != 0;
}

void SetUpDevice(DisplayGUIState& state)
{
    float width = 0.0f, height = 0.0f;
    // An active render texture takes precedence over the screen. With neither, the size stays 0 x
    // 0 and the projection is left at its default.
    if (RenderTexture* target = RenderTexture::GetActive())
    {
        width = float(target->GetDataWidth());
        height = float(target->GetDataHeight());
    }
    else if (ScreenManager* screen = GetScreenManagerPtr())
    {
        width = float(screen->GetWidth());
        height = float(screen->GetHeight());
    }
    if (!HasGfxDevice())
    {
        s_CurrentClipRect = state.visibleRect;
        return;
    }
    GfxDevice& device = GetGfxDevice();
    SetViewportFromRect(Rectf{0.0f, 0.0f, width, height});
    Matrix4x4f projection = CalculateGUIClipProjection(state.clips, width, height, state.pixelsPerPoint);
    // The adjustment changes the matrix in place, so it has to run between the calculation and the
    // hand-over to the device.
    ApplyHalfTexelOffset(false, projection, ActiveSurfaceIsBackBuffer(device));
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f());
    SetGUIClipRect(state.visibleRect);
}
} // namespace

GUIClipEntry MakeBaseGUIClipEntry()
{
    GUIClipEntry entry;
    entry.absoluteRect = Rectf{-10000.0f, -10000.0f, 40000.0f, 40000.0f};
    entry.givenRect = entry.absoluteRect;
    entry.scrollOffset = Vector2f{10000.0f, 10000.0f};
    return entry;
}

void BeginGUIClip(DisplayGUIState& state, InputEvent& event)
{
    GUIClipStack& clips = state.clips;
    // Both absolute positions must be saved before ApplyTopGUIClip overwrites the event's mouse. A
    // mouse at (100, 50) with delta (4, 0) gives a previous position of (96, 50).
    clips.absoluteMousePosition = event.mousePosition;
    clips.previousAbsoluteMousePosition =
        Vector2f{event.mousePosition.x - event.delta.x, event.mousePosition.y - event.delta.y};
    clips.matrix.SetIdentity();
    clips.inverseMatrix.SetIdentity();
    clips.entries.clear();
    clips.entries.push_back(MakeBaseGUIClipEntry());
    ApplyTopGUIClip(state, event);
}

void EndGUIClip(DisplayGUIState& state, InputEvent& event)
{
    GUIClipStack& clips = state.clips;
    // Ignored and used events skip the balance messages; one entry is popped if there is one.
    if (event.type == InputEvent::kIgnore || event.type == InputEvent::kUsed)
    {
        if (clips.entries.empty())
            return;
    }
    else if (clips.entries.size() > 1)
        ORVEL_LOG_ERROR(
            "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    else if (clips.entries.empty())
    {
        ORVEL_LOG_ERROR(
            "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
        return;
    }
    clips.entries.pop_back();
    event.mousePosition = clips.absoluteMousePosition;
    event.delta = Vector2f{clips.absoluteMousePosition.x - clips.previousAbsoluteMousePosition.x,
                           clips.absoluteMousePosition.y - clips.previousAbsoluteMousePosition.y};
}

void ClearGUIClip(DisplayGUIState& state)
{
    state.clips.entries.clear();
}

void ApplyTopGUIClip(DisplayGUIState& state, InputEvent& event)
{
    GUIClipStack& clips = state.clips;
    if (clips.entries.empty())
        return;
    const GUIClipEntry& top = clips.entries.back();
    // The matrix is undone first, then the entry's offset and scroll are taken off; the clip test
    // below needs the point in between, which is still in absolute units.
    const Vector2f mouse = UnclipPoint(clips.inverseMatrix, clips.absoluteMousePosition);
    event.mousePosition = ToEntry(top, mouse);
    state.mouseInClip = Inside(top.absoluteRect, mouse) ? -1 : 0;
    // Type 6 keeps the delta it came with. For other types the delta is the difference of two
    // points mapped the same way, so the matrix affects it while the entry's offset and scroll
    // cancel out.
    if (event.type != 6)
    {
        const Vector2f previous =
            ToEntry(top, UnclipPoint(clips.inverseMatrix, clips.previousAbsoluteMousePosition));
        event.delta = Vector2f{event.mousePosition.x - previous.x, event.mousePosition.y - previous.y};
    }
    // The entry's rectangle in its own units: its corner maps to minus the scroll offset. The base
    // entry gives (-10000, -10000, 40000, 40000).
    state.visibleRect =
        Rectf{-top.scrollOffset.x, -top.scrollOffset.y, top.absoluteRect.width, top.absoluteRect.height};
    // Has to come last, since SetUpDevice reads the visible rectangle set just above.
    if (event.type == InputEvent::kRepaint)
        SetUpDevice(state);
}

Matrix4x4f CalculateGUIClipProjection(const GUIClipStack& clips, float targetWidth, float targetHeight,
                                      float pixelsPerPoint)
{
    Matrix4x4f projection;
    if (clips.entries.empty() || targetWidth <= 0.0f || targetHeight <= 0.0f)
        return projection;
    const GUIClipEntry& top = clips.entries.back();
    // With an identity matrix, the base entry and a target 1920 wide, scale.x is 40000 / 1920 =
    // 20.83. GUI x = 0 lands on -208333, which is also the left edge below, and x = 1920 lands
    // 40000 further right, on the right edge. At 2 pixels per point the range halves to 20000, so
    // x = 960 already reaches the right edge.
    const Vector3f scale{top.absoluteRect.width / targetWidth, top.absoluteRect.height / targetHeight, 1.0f};
    const Vector3f origin = clips.matrix.MultiplyPoint3(
        Vector3f{top.absoluteRect.x - top.renderOffset.x, top.absoluteRect.y - top.renderOffset.y, 0.0f});
    const Vector3f translation{scale.x * origin.x, scale.y * origin.y, scale.z * origin.z};
    Matrix4x4f trs;
    trs.SetTRS(translation, Quaternionf::Identity(), scale);
    const Matrix4x4f model = clips.matrix * trs;
    const Vector3f scroll =
        clips.matrix.MultiplyPoint3(Vector3f{-top.scrollOffset.x, -top.scrollOffset.y, 0.0f});
    const float left = scale.x * scroll.x;
    const float topEdge = scale.y * scroll.y;
    const float ppp = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
    // Bottom is passed as the larger y, which makes y grow downwards. A pixel ratio of zero or
    // less counts as 1.
    projection.SetOrtho(left, left + top.absoluteRect.width / ppp, topEdge + top.absoluteRect.height / ppp,
                        topEdge, -1.0f, 100.0f);
    return projection * model;
}

Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& rect)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float sx = rect.width > 0.0f ? 0.875f / rect.width : infinity;
    const float sy = rect.height > 0.0f ? 0.875f / rect.height : infinity;
    Matrix4x4f matrix;
    matrix.Get(0, 0) = sx;
    matrix.Get(1, 1) = sy;
    // For x = 100 and width 200, sx is 0.004375 and the offset -0.375: x = 100 maps to 0.0625 and
    // x = 300 to 0.9375.
    matrix.Get(0, 3) = 0.0625f - rect.x * sx;
    matrix.Get(1, 3) = 0.0625f - rect.y * sy;
    matrix.Get(2, 2) = 0.0f;
    matrix.Get(2, 3) = 1.0f;
    matrix.Get(3, 3) = 1.0f;
    return matrix;
}

void SetGUIClipRect(const Rectf& rect)
{
    s_CurrentClipRect = rect;
    if (!HasGfxDevice())
        return;
    // -2 means not looked up yet and -1 means no such matrix, so the search by name runs once.
    static int32_t s_ClipMatrixIndex = -2;
    if (s_ClipMatrixIndex == -2 && !FindBuiltinMatrix("_GUIClipTextureMatrix", &s_ClipMatrixIndex))
        s_ClipMatrixIndex = -1;
    if (s_ClipMatrixIndex >= 0)
        GetGfxDevice().GetBuiltinParamValues().SetMatrix(s_ClipMatrixIndex,
                                                         CalculateGUIClipTextureMatrix(rect));
}

const Rectf& GetCurrentGUIClipRect()
{
    return s_CurrentClipRect;
}

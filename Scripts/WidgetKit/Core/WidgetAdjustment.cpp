/*
 * Turns edits given as floats into whole-unit changes of a transform, a size and the anchors, kept
 * in step so that resolving the anchors does not undo the edit. A handle drag enters at
 * ResizeByHandle, which picks the edges, and goes on to AdjustWidget, which works out move, size
 * and limits before it writes the position, the size and lastly the anchors. The position
 * conversions find cameras by an object's layer. No state is kept between calls.
 */
#include "Scripts/WidgetKit/Core/WidgetMath.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>
#include <limits>
#include <string>

using calvex::Ref;
using OrvelEngine::Camera;
using OrvelEngine::Quaternion;
using OrvelEngine::Transform;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

// The widget math that moves rects and widget edges, sizes for the screen's
// density and converts screen and world positions into widgets' spaces.
namespace WidgetKit
{
namespace
{
// The platforms whose screens report no density are handhelds at 160 dpi; others count as 96.
bool IsHandheld(int32_t platform)
{
    return platform == 8 || platform == 11;
}

// The result can be null; the placing functions below then leave the transform where it is.
Ref<Camera> CameraDrawing(const Ref<Transform>& transform)
{
    return WidgetTools::CameraForLayer(transform->get_gameObject()->get_layer());
}

// The point goes to world space through the layer's camera, then into the given space, where z is
// dropped. Without a camera it logs a warning and returns the screen position unconverted.
WidgetMath::Vector2 ScreenToLocalOf(WidgetMath::Vector2 screenPosition, int32_t layer,
                                    const Ref<Transform>& space)
{
    Ref<Camera> camera = WidgetTools::CameraForLayer(layer);
    if (camera.IsNull())
    {
        const std::string text = kNoCameraForLayer + std::to_string(layer);
        OrvelEngine::Debug::LogWarning(Ref<calvex::MObject>(calvex::NewString(std::string_view(text)).Get()));
        return screenPosition;
    }
    const OrvelEngine::Vector3 world =
        camera->ScreenToWorldPoint(OrvelEngine::Vector3{screenPosition.x, screenPosition.y, 0.0f});
    const OrvelEngine::Vector3 local = space->InverseTransformPoint(world);
    return WidgetMath::Vector2{local.x, local.y};
}
// Sums of sizes and moves stay inside the int range.
int32_t SaturatingAdd(int64_t sum)
{
    // The sum arrives in 64 bits so that it cannot overflow before the clamp; callers widen the
    // first operand for this.
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Clears the lowest bit (two's complement: -3 becomes -4), so a centred widget moves both edges evenly.
int32_t MakeEven(int32_t value)
{
    return value & ~1;
}

Vector3 Rotated(Quaternion rotation, float x, float y)
{
    return Quaternion::RotateVector(rotation, Vector3{x, y, 0.0f});
}

Vector3 Half(Vector3 v)
{
    return Vector3::Multiply(v, 0.5f);
}

// The move of the pivot point when the edges move by (l, b, r, t) in the unrotated axes.
Vector3 PivotMove(Vector2 pivot, Quaternion rotation, int32_t l, int32_t b, int32_t r, int32_t t)
{
    const float fl = static_cast<float>(l), fb = static_cast<float>(b);
    const float fr = static_cast<float>(r), ft = static_cast<float>(t);
    const Vector3 left = Rotated(rotation, fl, 0.0f), right = Rotated(rotation, fr, 0.0f);
    const Vector3 bottom = Rotated(rotation, 0.0f, fb), top = Rotated(rotation, 0.0f, ft);
    Vector3 move{0.0f, 0.0f, 0.0f};
    // The pivot follows an edge it lies on by the full move and, where centred, moves by half the
    // sum of both edges' moves. Unrotated, pivot (0.5, 0.5) with l = 0 and r = 10 moves 5 to the
    // right. The comparisons are exact: a pivot outside these nine gives no move.
    if (pivot.x == 0.0f && pivot.y == 1.0f)
        move = Rotated(rotation, fl, ft);
    else if (pivot.x == 1.0f && pivot.y == 1.0f)
        move = Rotated(rotation, fr, ft);
    else if (pivot.x == 0.0f && pivot.y == 0.0f)
        move = Rotated(rotation, fl, fb);
    else if (pivot.x == 1.0f && pivot.y == 0.0f)
        move = Rotated(rotation, fr, fb);
    else if (pivot.x == 0.0f && pivot.y == 0.5f)
        move = Vector3::Add(left, Half(Vector3::Add(top, bottom)));
    else if (pivot.x == 1.0f && pivot.y == 0.5f)
        move = Vector3::Add(right, Half(Vector3::Add(top, bottom)));
    else if (pivot.x == 0.5f && pivot.y == 1.0f)
        move = Vector3::Add(top, Half(Vector3::Add(left, right)));
    else if (pivot.x == 0.5f && pivot.y == 0.0f)
        move = Vector3::Add(bottom, Half(Vector3::Add(left, right)));
    else if (pivot.x == 0.5f && pivot.y == 0.5f)
        move = Half(Vector3::Add(Vector3::Add(left, right), Vector3::Add(top, bottom)));
    move.z = 0.0f;
    return move;
}

// One axis of the size limit: the size within [minimum, maximum] and how the
// pivot moves along the axis so that the edge that did not move stays.
int32_t LimitSize(int32_t size, int32_t minimum, int32_t maximum, bool nearEdgeMoved, float pivot,
                  float& adjust)
{
    const int32_t limited = size < minimum ? minimum : std::min(maximum, size);
    if (limited == size)
        return size;
    const float difference = static_cast<float>(static_cast<int64_t>(limited) - size);
    // With edges at 0 and 40 and a minimum of 20, moving the near edge by 30 leaves 10, so the
    // difference is 10. A pivot of 0 goes back by 10, which puts the near edge at 20 and keeps the
    // far one at 40; a pivot of 1 lies on the still edge and needs no correction.
    if (nearEdgeMoved)
        adjust -= WidgetMath::Lerp(difference, 0.0f, pivot);
    else
        adjust += WidgetMath::Lerp(0.0f, difference, pivot);
    return limited;
}
} // namespace

// Moves the transform and its targeted anchors' offsets by the same whole units. If only the
// position changed, the next anchor resolve would bring the rect back.
void WidgetMath::ShiftRect(const Ref<UIRectBase>& rect, float x, float y)
{
    const int32_t ix = FloorHalfUp(x);
    const int32_t iy = FloorHalfUp(y);
    Ref<Transform> transform = rect->GetCachedTransform();
    transform->set_localPosition(Vector3::Add(transform->get_localPosition(),
                                              Vector3{static_cast<float>(ix), static_cast<float>(iy), 0.0f}));
    bool anyTarget = false;
    const Ref<RectAnchor>* anchors[] = {&rect->anchorLeft, &rect->anchorRight, &rect->anchorBottom,
                                        &rect->anchorTop};
    // Left and right come first in the array, so indexes 0 and 1 take the horizontal step, 2 and 3
    // the vertical one.
    for (int i = 0; i < 4; ++i)
    {
        RectAnchor* anchor = anchors[i]->Get();
        if (anchor == nullptr || !anchor->HasTarget())
            continue;
        anyTarget = true;
        anchor->absoluteOffset =
            SaturatingAdd(static_cast<int64_t>(anchor->absoluteOffset) + (i < 2 ? ix : iy));
    }
    if (anyTarget)
        rect->RefreshAnchors();
}

// Edge moves are along the widget's own axes, positive to the right and up, so a positive left
// shrinks it: width 100 with left = 10 and right = 30 becomes 120.
void WidgetMath::AdjustWidget(const Ref<UIWidget>& widget, float left, float bottom, float right, float top,
                              int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight)
{
    const Vector2 pivot = widget->GetPivotOffset();
    Ref<Transform> transform = widget->GetCachedTransform();
    const Quaternion rotation = transform->get_localRotation();
    int32_t l = FloorHalfUp(left), b = FloorHalfUp(bottom), r = FloorHalfUp(right), t = FloorHalfUp(top);
    // With a centred pivot and one edge still, an odd move would put the pivot on a half unit. A
    // right move of 5 becomes 4: the pivot moves 2 and the width grows by 4.
    if (pivot.x == 0.5f && (l == 0 || r == 0))
    {
        l = MakeEven(l);
        r = MakeEven(r);
    }
    if (pivot.y == 0.5f && (b == 0 || t == 0))
    {
        b = MakeEven(b);
        t = MakeEven(t);
    }
    const Vector3 move = PivotMove(pivot, rotation, l, b, r, t);
    minWidth = std::max(minWidth, widget->GetMinWidth());
    minHeight = std::max(minHeight, widget->GetMinHeight());
    Vector2 adjust{0.0f, 0.0f};
    int32_t width = SaturatingAdd(static_cast<int64_t>(widget->GetWidth()) + r - l);
    int32_t height = SaturatingAdd(static_cast<int64_t>(widget->GetHeight()) + t - b);
    // If both edges of an axis moved, the near one counts as the mover, so the correction holds
    // the far edge at its new place.
    width = LimitSize(width, minWidth, maxWidth, l != 0, pivot.x, adjust.x);
    height = LimitSize(height, minHeight, maxHeight, b != 0, pivot.y, adjust.y);
    const Vector3 position = Vector3::Add(Vector3::Add(transform->get_localPosition(), move),
                                          Rotated(rotation, adjust.x, adjust.y));
    // A limit can be odd, so the size is made even once more: a maximum of 101 gives 100.
    if (pivot.x == 0.5f)
        width = MakeEven(width);
    if (pivot.y == 0.5f)
        height = MakeEven(height);
    transform->set_localPosition(position);
    widget->SetSize(width, height);
    if (!widget->HasAnyAnchor())
        return;
    // Each targeted anchor keeps its edge where the edge now is.
    Ref<Transform> parent = transform->get_parent();
    // Edges in the parent's space from the final position and size: x = 10 with a centred pivot
    // and width 40 gives -10 and 30.
    const float x0 = position.x - pivot.x * static_cast<float>(width);
    const float y0 = position.y - pivot.y * static_cast<float>(height);
    if (widget->anchorLeft->HasTarget())
        widget->anchorLeft->SetHorizontal(parent, x0);
    if (widget->anchorRight->HasTarget())
        widget->anchorRight->SetHorizontal(parent, x0 + static_cast<float>(width));
    if (widget->anchorBottom->HasTarget())
        widget->anchorBottom->SetVertical(parent, y0);
    if (widget->anchorTop->HasTarget())
        widget->anchorTop->SetVertical(parent, y0 + static_cast<float>(height));
}

// For the centre handle x and y are the wanted width and height; for the others they are a drag in
// the parent's axes.
void WidgetMath::ResizeByHandle(const Ref<UIWidget>& widget, int32_t handlePivot, float x, float y,
                                int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight)
{
    if (handlePivot == static_cast<int32_t>(UIWidget::Pivot::Center))
    {
        // The centre handle asks for a size; one unit more or less cannot be split over both edges.
        const int32_t dx = RoundToInt(x - static_cast<float>(widget->GetWidth()));
        const int32_t dy = RoundToInt(y - static_cast<float>(widget->GetHeight()));
        if ((dx == 0 || dx == 1) && (dy == 0 || dy == 1))
            return;
        // The shift halves and rounds down, giving both edges the same step: width 100 with x =
        // 107 gives dx = 7, 3 units per edge and width 106. A dx of -1 stays -1 and takes one unit
        // off each edge.
        AdjustWidget(widget, static_cast<float>(-(dx >> 1)), static_cast<float>(-(dy >> 1)),
                     static_cast<float>(dx >> 1), static_cast<float>(dy >> 1), minWidth, minHeight);
        return;
    }
    // Edges move along the widget's axes, so the drag is turned back by its rotation. At 90
    // degrees about z, (10, 0) becomes (0, -10).
    const Vector3 v = Quaternion::RotateVector(
        Quaternion::Inverse(widget->GetCachedTransform()->get_localRotation()), Vector3{x, y, 0.0f});
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
    // The cases are UIWidget::Pivot values. Edges left at 0 are the ones AdjustWidget treats as
    // still; a value outside the enum changes nothing.
    switch (handlePivot)
    {
    case 0:
        left = v.x, top = v.y;
        break;
    case 1:
        top = v.y;
        break;
    case 2:
        right = v.x, top = v.y;
        break;
    case 3:
        left = v.x;
        break;
    case 5:
        right = v.x;
        break;
    case 6:
        left = v.x, bottom = v.y;
        break;
    case 7:
        bottom = v.y;
        break;
    case 8:
        right = v.x, bottom = v.y;
        break;
    default:
        return;
    }
    AdjustWidget(widget, left, bottom, right, top, minWidth, minHeight, maxWidth, maxHeight);
}

int32_t WidgetMath::AdjustByDpi(float height)
{
    float dpi = OrvelEngine::Screen::get_dpi();
    // A dpi of 0 must be replaced before the division below. At 160 dpi a height of 105 gives 63,
    // returned as 64.
    if (dpi == 0.0f)
        dpi = IsHandheld(OrvelEngine::Application::get_platform()) ? 160.0f : 96.0f;
    const int32_t rounded = RoundToInt(96.0f / dpi * height);
    if (rounded % 2 == 0)
        return rounded;
    // Odd sizes go up to even ones; at the int range's top the even one below stands in.
    return rounded == std::numeric_limits<int32_t>::max() ? rounded - 1 : rounded + 1;
}

WidgetMath::Vector2 WidgetMath::ScreenToLocal(Vector2 screenPosition, const Ref<Transform>& relativeTo)
{
    return ScreenToLocalOf(screenPosition, relativeTo->get_gameObject()->get_layer(), relativeTo);
}

// The camera comes from relativeTo's own layer, not its parent's. Without a parent, the point is
// given in relativeTo's own space.
WidgetMath::Vector2 WidgetMath::ScreenToParentLocal(Vector2 screenPosition, const Ref<Transform>& relativeTo)
{
    Ref<Transform> parent = relativeTo->get_parent();
    return ScreenToLocalOf(screenPosition, relativeTo->get_gameObject()->get_layer(),
                           parent.IsNull() ? relativeTo : parent);
}

WidgetMath::Vector3 WidgetMath::MapWorldPoint(Vector3 worldPosition, const Ref<Camera>& worldCamera,
                                              const Ref<Camera>& uiCamera, const Ref<Transform>& relativeTo)
{
    // The viewport point links the cameras: the result appears at the same place in the UI
    // camera's view as worldPosition does in the world camera's.
    const Vector3 viewport = worldCamera->WorldToViewportPoint(worldPosition);
    const Vector3 world = uiCamera->ViewportToWorldPoint(viewport);
    if (relativeTo.IsNull())
        return world;
    // The answer is in the parent's space so that it can be written to localPosition; for a root,
    // that is world space.
    Ref<Transform> parent = relativeTo->get_parent();
    return parent.IsNull() ? world : parent->InverseTransformPoint(world);
}

void WidgetMath::PlaceOverWorldPoint(const Ref<Transform>& transform, Vector3 worldPosition,
                                     const Ref<Camera>& worldCamera, const Ref<Camera>& uiCamera)
{
    transform->set_localPosition(MapWorldPoint(worldPosition, worldCamera, uiCamera, transform));
}

void WidgetMath::PlaceOverWorldPoint(const Ref<Transform>& transform, Vector3 worldPosition,
                                     const Ref<Camera>& worldCamera)
{
    Ref<Camera> uiCamera = CameraDrawing(transform);
    if (!uiCamera.IsNull())
        PlaceOverWorldPoint(transform, worldPosition, worldCamera, uiCamera);
}

// Places the transform once and does not follow the target, so call it again after either the
// target or a camera moves.
void WidgetMath::PlaceOverWorldPoint(const Ref<Transform>& transform, const Ref<Transform>& target)
{
    Ref<Camera> uiCamera = CameraDrawing(transform);
    Ref<Camera> worldCamera = CameraDrawing(target);
    if (!uiCamera.IsNull() && !worldCamera.IsNull())
        PlaceOverWorldPoint(transform, target->get_position(), worldCamera, uiCamera);
}
} // namespace WidgetKit

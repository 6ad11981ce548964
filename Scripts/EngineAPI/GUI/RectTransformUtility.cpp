/*
 * Hands the rectangle test and the two pixel adjustments to the engine through static call slots,
 * and does the ray, plane and layout work itself. A screen point becomes a ray, the ray's hit on
 * the rectangle's plane becomes a world point, and that point becomes a local one, each step
 * calling the one before. The two layout operations read a rect transform's properties, change
 * them and write them back, recursing through the children first when asked. Nothing is kept
 * between calls except the slots.
 */
#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Private;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// The adjacent literals join into one signature string with no gap between the pieces. Its
// parameter types must line up with the template arguments: a class is passed as MObject*, and a
// Vector2& or Rect& as a pointer to the value.
InternalCall<bool(MObject*, Vector2*, MObject*)> s_RectangleContainsScreenPoint{
    "OrvelEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint(OrvelEngine.RectTransform,"
    "OrvelEngine.Vector2&,OrvelEngine.Camera)"};
InternalCall<void(Vector2*, MObject*, MObject*, Vector2*)> s_PixelAdjustPoint{
    "OrvelEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint(OrvelEngine.Vector2&,OrvelEngine."
    "Transform,"
    "OrvelEngine.Canvas,OrvelEngine.Vector2&)"};
InternalCall<void(MObject*, MObject*, Rect*)> s_PixelAdjustRect{
    "OrvelEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect(OrvelEngine.RectTransform,OrvelEngine."
    "Canvas,"
    "OrvelEngine.Rect&)"};
} // namespace

void RectTransformUtility::Reflect(calvex::ClassBuilder<RectTransformUtility>& r)
{
    r.Method("RectangleContainsScreenPoint", &RectTransformUtility::RectangleContainsScreenPoint,
             Public | Static);
    r.Method("PixelAdjustPoint", &RectTransformUtility::PixelAdjustPoint, Public | Static);
    r.Method("PixelAdjustRect", &RectTransformUtility::PixelAdjustRect, Public | Static);
    r.Method("ScreenPointToRay", &RectTransformUtility::ScreenPointToRay, Public | Static);
    r.Method("ScreenPointToWorldPoint", &RectTransformUtility::ScreenPointToWorldPoint, Public | Static);
    r.Method("ScreenPointToLocalPoint", &RectTransformUtility::ScreenPointToLocalPoint, Public | Static);
    r.Method("MirrorLayoutOnAxis", &RectTransformUtility::MirrorLayoutOnAxis, Public | Static);
    r.Method("SwapLayoutAxes", &RectTransformUtility::SwapLayoutAxes, Public | Static);
    r.Method("SwapXY", &RectTransformUtility::SwapXY, Public | Static);
    // Flagged private in the reflected class, although the C++ members are public.
    r.Method("INTERNAL_CALL_RectangleContainsScreenPoint",
             &RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint, Private | Static);
    r.Method("INTERNAL_CALL_PixelAdjustPoint", &RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint,
             Private | Static);
    r.Method("INTERNAL_CALL_PixelAdjustRect", &RectTransformUtility::INTERNAL_CALL_PixelAdjustRect,
             Private | Static);
}

bool RectTransformUtility::RectangleContainsScreenPoint(Ref<RectTransform> rect, Vector2 screenPoint,
                                                        Ref<Camera> camera)
{
    // screenPoint is a by-value parameter, so the engine gets the address of this call's own copy
    // and not of the caller's variable.
    return s_RectangleContainsScreenPoint(rect.Get(), &screenPoint, camera.Get());
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Ref<Transform> element, Ref<Canvas> canvas)
{
    Vector2 result{};
    // The engine call returns nothing and writes through the last pointer; result starts as zeros,
    // so it has a defined value even if nothing is written.
    s_PixelAdjustPoint(&point, element.Get(), canvas.Get(), &result);
    return result;
}

Rect RectTransformUtility::PixelAdjustRect(Ref<RectTransform> rect, Ref<Canvas> canvas)
{
    Rect result{};
    s_PixelAdjustRect(rect.Get(), canvas.Get(), &result);
    return result;
}

Ray RectTransformUtility::ScreenPointToRay(Ref<Camera> camera, Vector2 screenPoint)
{
    if (camera != nullptr)
        return camera->ScreenPointToRay(Vector3{screenPoint.x, screenPoint.y, 0.0f});
    // With no camera, screen units serve directly as world units. Point (40, 25) gives a ray from
    // (40, 25, -100) along +z, which meets an unrotated rectangle at z = 0 after 100 units, at
    // (40, 25, 0).
    return Ray(Vector3{screenPoint.x, screenPoint.y, -100.0f}, Vector3{0.0f, 0.0f, 1.0f});
}

bool RectTransformUtility::ScreenPointToWorldPoint(Ref<RectTransform> rect, Vector2 screenPoint,
                                                   Ref<Camera> camera, Vector3& worldPoint)
{
    // Cleared before the test so that the false return below leaves the zero point and no stale
    // value from the caller.
    worldPoint = Vector3{0.0f, 0.0f, 0.0f};
    const Ray ray = ScreenPointToRay(camera, screenPoint);
    // The plane passes through the rect's position, and its normal is the rect's own -z axis
    // turned into world space, so a tilted rectangle is hit on its tilted surface. The rectangle's
    // edges play no part: a hit far outside them still answers true.
    const Plane plane(Quaternion::RotateVector(rect->get_rotation(), Vector3{0.0f, 0.0f, -1.0f}),
                      rect->get_position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter))
        return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPoint(Ref<RectTransform> rect, Vector2 screenPoint,
                                                   Ref<Camera> camera, Vector2& localPoint)
{
    localPoint = Vector2{0.0f, 0.0f};
    Vector3 world{};
    if (!ScreenPointToWorldPoint(rect, screenPoint, camera, world))
        return false;
    // The hit lies in the rect's own plane, so in local space x and y carry the answer and z can
    // be dropped.
    const Vector3 local = rect->InverseTransformPoint(world);
    localPoint = Vector2{local.x, local.y};
    return true;
}

namespace
{
// Children always move in full: only the rect asked for may keep its placement.
template <class Visit> void ForEachChildRect(const Ref<RectTransform>& rect, Visit visit)
{
    // The count is read once, so visit must not add or remove children of this rect.
    const int32_t count = rect->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Transform> child = rect->GetChild(i);
        // A child with a plain Transform is skipped, and since the recursion runs through visit,
        // everything below it is skipped too.
        if (child != nullptr && calvex::IsInstanceOf(child.Get(), calvex::ClassOf<RectTransform>()))
            visit(Ref<RectTransform>(static_cast<RectTransform*>(child.Get())));
    }
}

// Reflects one component about 0.5 and leaves the other alone: (0.25, 1) on axis 0 gives (0.75,
// 1).
Vector2 Mirrored(Vector2 v, int32_t axis)
{
    v.SetAt(axis, 1.0f - v.GetAt(axis));
    return v;
}
} // namespace

void RectTransformUtility::MirrorLayoutOnAxis(Ref<RectTransform> rect, int32_t axis, bool keepPositioning,
                                              bool recursive)
{
    if (rect == nullptr)
        return;
    // keepPositioning goes down as false whatever the caller passed, so descendants have their
    // positions and anchors mirrored as well as their pivots.
    if (recursive)
        ForEachChildRect(rect, [axis](const Ref<RectTransform>& child)
                         { MirrorLayoutOnAxis(child, axis, false, true); });
    rect->set_pivot(Mirrored(rect->get_pivot(), axis));
    if (keepPositioning)
        return;
    Vector2 position = rect->get_anchoredPosition();
    // The position is an offset from the anchors, which are mirrored below, so its sign flips with
    // them: 30 becomes -30.
    position.SetAt(axis, -position.GetAt(axis));
    rect->set_anchoredPosition(position);
    const Vector2 oldMin = rect->get_anchorMin();
    const Vector2 oldMax = rect->get_anchorMax();
    Vector2 newMin = oldMin;
    Vector2 newMax = oldMax;
    // Minimum and maximum trade places as they are reflected, which keeps them in order: 0.1 and
    // 0.4 become 0.6 and 0.9. Both old values are read before either anchor is written, because
    // each new value needs the opposite old one.
    newMin.SetAt(axis, 1.0f - oldMax.GetAt(axis));
    newMax.SetAt(axis, 1.0f - oldMin.GetAt(axis));
    rect->set_anchorMin(newMin);
    rect->set_anchorMax(newMax);
}

void RectTransformUtility::SwapLayoutAxes(Ref<RectTransform> rect, bool keepPositioning, bool recursive)
{
    if (rect == nullptr)
        return;
    if (recursive)
        ForEachChildRect(rect, [](const Ref<RectTransform>& child) { SwapLayoutAxes(child, false, true); });
    rect->set_pivot(SwapXY(rect->get_pivot()));
    rect->set_sizeDelta(SwapXY(rect->get_sizeDelta()));
    // The size has been swapped by now even when the placement is kept: a sizeDelta of (200, 50)
    // is already (50, 200), while position and anchors stay.
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(SwapXY(rect->get_anchoredPosition()));
    rect->set_anchorMin(SwapXY(rect->get_anchorMin()));
    rect->set_anchorMax(SwapXY(rect->get_anchorMax()));
}

bool RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint(Ref<RectTransform> rect,
                                                                      Vector2& screenPoint,
                                                                      Ref<Camera> camera)
{
    return s_RectangleContainsScreenPoint(rect.Get(), &screenPoint, camera.Get());
}

void RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint(Vector2& point, Ref<Transform> element,
                                                          Ref<Canvas> canvas, Vector2& result)
{
    // Writes straight into the caller's result, without the zeroed local that PixelAdjustPoint
    // uses.
    s_PixelAdjustPoint(&point, element.Get(), canvas.Get(), &result);
}

void RectTransformUtility::INTERNAL_CALL_PixelAdjustRect(Ref<RectTransform> rect, Ref<Canvas> canvas,
                                                         Rect& result)
{
    s_PixelAdjustRect(rect.Get(), canvas.Get(), &result);
}
} // namespace OrvelEngine

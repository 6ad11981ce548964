#pragma once

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

// Screen-point tests and pixel snapping for canvas elements, as scripts use
// them. Null arguments are passed on: a missing rect transform contains no
// point, a missing canvas snaps nothing. Screen points meet a rectangle's
// plane along the camera's ray, or without a camera along +z from 100 units
// in front of the screen; a ray parallel to the plane answers false and the
// zero point. Mirroring and swapping a layout skip a missing rect transform
// and always move children in full.
namespace OrvelEngine
{
class RectTransformUtility : public calvex::MObject
{
    CALVEX_CLASS(RectTransformUtility, calvex::MObject);

public:
    static bool RectangleContainsScreenPoint(calvex::Ref<RectTransform> rect, Vector2 screenPoint,
                                             calvex::Ref<Camera> camera);
    static Vector2 PixelAdjustPoint(Vector2 point, calvex::Ref<Transform> element,
                                    calvex::Ref<Canvas> canvas);
    static Rect PixelAdjustRect(calvex::Ref<RectTransform> rect, calvex::Ref<Canvas> canvas);
    static Ray ScreenPointToRay(calvex::Ref<Camera> camera, Vector2 screenPoint);
    static bool ScreenPointToWorldPoint(calvex::Ref<RectTransform> rect, Vector2 screenPoint,
                                        calvex::Ref<Camera> camera, Vector3& worldPoint);
    static bool ScreenPointToLocalPoint(calvex::Ref<RectTransform> rect, Vector2 screenPoint,
                                        calvex::Ref<Camera> camera, Vector2& localPoint);
    // Axis 0 or 1; with keepPositioning only the pivot of the rect itself moves.
    static void MirrorLayoutOnAxis(calvex::Ref<RectTransform> rect, int32_t axis, bool keepPositioning,
                                   bool recursive);
    static void SwapLayoutAxes(calvex::Ref<RectTransform> rect, bool keepPositioning, bool recursive);
    static Vector2 SwapXY(Vector2 v) { return Vector2{v.y, v.x}; }
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    static bool INTERNAL_CALL_RectangleContainsScreenPoint(calvex::Ref<RectTransform> rect,
                                                           Vector2& screenPoint, calvex::Ref<Camera> camera);
    static void INTERNAL_CALL_PixelAdjustPoint(Vector2& point, calvex::Ref<Transform> element,
                                               calvex::Ref<Canvas> canvas, Vector2& result);
    static void INTERNAL_CALL_PixelAdjustRect(calvex::Ref<RectTransform> rect, calvex::Ref<Canvas> canvas,
                                              Rect& result);
};
} // namespace OrvelEngine

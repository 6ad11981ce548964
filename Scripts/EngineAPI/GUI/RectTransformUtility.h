#pragma once

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

// Screen-point tests and pixel snapping for canvas elements, as scripts use
// them. Null arguments are passed on: a missing rect transform contains no
// point, a missing canvas snaps nothing.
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
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    static bool INTERNAL_CALL_RectangleContainsScreenPoint(calvex::Ref<RectTransform> rect,
                                                           Vector2& screenPoint, calvex::Ref<Camera> camera);
    static void INTERNAL_CALL_PixelAdjustPoint(Vector2& point, calvex::Ref<Transform> element,
                                               calvex::Ref<Canvas> canvas, Vector2& result);
    static void INTERNAL_CALL_PixelAdjustRect(calvex::Ref<RectTransform> rect, calvex::Ref<Canvas> canvas,
                                              Rect& result);
};
} // namespace OrvelEngine

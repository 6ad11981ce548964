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
    return s_RectangleContainsScreenPoint(rect.Get(), &screenPoint, camera.Get());
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Ref<Transform> element, Ref<Canvas> canvas)
{
    Vector2 result{};
    s_PixelAdjustPoint(&point, element.Get(), canvas.Get(), &result);
    return result;
}

Rect RectTransformUtility::PixelAdjustRect(Ref<RectTransform> rect, Ref<Canvas> canvas)
{
    Rect result{};
    s_PixelAdjustRect(rect.Get(), canvas.Get(), &result);
    return result;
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
    s_PixelAdjustPoint(&point, element.Get(), canvas.Get(), &result);
}

void RectTransformUtility::INTERNAL_CALL_PixelAdjustRect(Ref<RectTransform> rect, Ref<Canvas> canvas,
                                                         Rect& result)
{
    s_PixelAdjustRect(rect.Get(), canvas.Get(), &result);
}
} // namespace OrvelEngine

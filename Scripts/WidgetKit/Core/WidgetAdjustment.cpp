#include "Scripts/WidgetKit/Core/WidgetMath.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <limits>
#include <string>

using calvex::Ref;
using OrvelEngine::Camera;
using OrvelEngine::Transform;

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

Ref<Camera> CameraDrawing(const Ref<Transform>& transform)
{
    return WidgetTools::CameraForLayer(transform->get_gameObject()->get_layer());
}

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
} // namespace

int32_t WidgetMath::AdjustByDpi(float height)
{
    float dpi = OrvelEngine::Screen::get_dpi();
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

WidgetMath::Vector2 WidgetMath::ScreenToParentLocal(Vector2 screenPosition, const Ref<Transform>& relativeTo)
{
    Ref<Transform> parent = relativeTo->get_parent();
    return ScreenToLocalOf(screenPosition, relativeTo->get_gameObject()->get_layer(),
                           parent.IsNull() ? relativeTo : parent);
}

WidgetMath::Vector3 WidgetMath::MapWorldPoint(Vector3 worldPosition, const Ref<Camera>& worldCamera,
                                              const Ref<Camera>& uiCamera, const Ref<Transform>& relativeTo)
{
    const Vector3 viewport = worldCamera->WorldToViewportPoint(worldPosition);
    const Vector3 world = uiCamera->ViewportToWorldPoint(viewport);
    if (relativeTo.IsNull())
        return world;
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

void WidgetMath::PlaceOverWorldPoint(const Ref<Transform>& transform, const Ref<Transform>& target)
{
    Ref<Camera> uiCamera = CameraDrawing(transform);
    Ref<Camera> worldCamera = CameraDrawing(target);
    if (!uiCamera.IsNull() && !worldCamera.IsNull())
        PlaceOverWorldPoint(transform, target->get_position(), worldCamera, uiCamera);
}
} // namespace WidgetKit

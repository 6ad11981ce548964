#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include "Scripts/WidgetKit/Core/EventCameraRegistry.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"

using calvex::Ref;
using OrvelEngine::Camera;
using OrvelEngine::Object;
using OrvelEngine::Quaternion;
using OrvelEngine::Vector3;

// The tools that find the camera drawing a layer and measure a camera's view.
namespace WidgetKit
{
namespace
{
// The one array every side and corner query fills and returns.
Vector3 s_CornerBuffer[4];

bool Sees(const Ref<Camera>& camera, uint32_t bit)
{
    return Object::Exists(Ref<Object>(camera.Get())) &&
           (static_cast<uint32_t>(camera->get_cullingMask()) & bit) != 0;
}

Vector3 Offset(Vector3 position, Quaternion rotation, float x, float y, float depth)
{
    return Vector3::Add(position, Quaternion::RotateVector(rotation, Vector3{x, y, depth}));
}
} // namespace

Ref<Camera> WidgetTools::CameraForLayer(int32_t layer)
{
    if (layer < 0 || layer > 31)
        return Ref<Camera>();
    const int32_t eventCamera = EventCameraRegistry::FindForLayer(layer);
    if (eventCamera >= 0)
        return EventCameraRegistry::CameraAt(eventCamera);
    const uint32_t bit = 1u << layer;
    Ref<Camera> main = Camera::get_main();
    if (Sees(main, bit))
        return main;
    OrvelEngine::ArrayOf<Camera> all = calvex::Array<Ref<Camera>>::New(Camera::get_allCamerasCount());
    Camera::GetAllCameras(all);
    for (uint32_t i = 0; i < all->Length(); ++i)
        if (Sees((*all)[i], bit) && (*all)[i]->get_enabled())
            return (*all)[i];
    return Ref<Camera>();
}

Vector3* WidgetTools::CameraPoints(const Ref<Camera>& camera, float depth, const Ref<Transform>& relativeTo,
                                   bool corners)
{
    if (camera->get_orthographic())
    {
        const float size = camera->get_orthographicSize();
        const OrvelEngine::Vector2 screen = GetScreenSize();
        const OrvelEngine::Rect view = camera->get_rect();
        const float wide = size * (screen.x / screen.y) * (view.width / view.height);
        Ref<Transform> transform = camera->get_transform();
        const Quaternion rotation = transform->get_rotation();
        Vector3 position = transform->get_position();
        if (corners)
        {
            s_CornerBuffer[0] = Offset(position, rotation, -wide, -size, depth);
            s_CornerBuffer[1] = Offset(position, rotation, -wide, size, depth);
            s_CornerBuffer[2] = Offset(position, rotation, wide, size, depth);
            s_CornerBuffer[3] = Offset(position, rotation, wide, -size, depth);
        }
        else
        {
            // An odd pixel count puts the view's middle between two pixels: the sides move by half of one.
            if (WidgetMath::RoundToInt(screen.x) % 2 != 0)
                position.x -= 1.0f / screen.x;
            if (WidgetMath::RoundToInt(screen.y) % 2 != 0)
                position.y += 1.0f / screen.y;
            s_CornerBuffer[0] = Offset(position, rotation, -wide, 0.0f, depth);
            s_CornerBuffer[1] = Offset(position, rotation, 0.0f, size, depth);
            s_CornerBuffer[2] = Offset(position, rotation, wide, 0.0f, depth);
            s_CornerBuffer[3] = Offset(position, rotation, 0.0f, -size, depth);
        }
    }
    else
    {
        static constexpr float kSides[4][2] = {{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.0f}};
        static constexpr float kCorners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
        const auto& points = corners ? kCorners : kSides;
        for (int i = 0; i < 4; ++i)
            s_CornerBuffer[i] = camera->ViewportToWorldPoint(Vector3{points[i][0], points[i][1], depth});
    }
    if (!relativeTo.IsNull())
        for (Vector3& point : s_CornerBuffer)
            point = relativeTo->InverseTransformPoint(point);
    return s_CornerBuffer;
}

Vector3* WidgetTools::CameraEdgeMidpoints(const Ref<Camera>& camera, const Ref<Transform>& relativeTo)
{
    const float depth = WidgetMath::Lerp(camera->get_nearClipPlane(), camera->get_farClipPlane(), 0.5f);
    return CameraPoints(camera, depth, relativeTo, false);
}

Vector3* WidgetTools::CameraEdgeMidpoints(const Ref<Camera>& camera, float depth,
                                          const Ref<Transform>& relativeTo)
{
    return CameraPoints(camera, depth, relativeTo, false);
}

Vector3* WidgetTools::CameraWorldCorners(const Ref<Camera>& camera, const Ref<Transform>& relativeTo)
{
    const float depth = WidgetMath::Lerp(camera->get_nearClipPlane(), camera->get_farClipPlane(), 0.5f);
    return CameraPoints(camera, depth, relativeTo, true);
}

Vector3* WidgetTools::CameraWorldCorners(const Ref<Camera>& camera, float depth,
                                         const Ref<Transform>& relativeTo)
{
    return CameraPoints(camera, depth, relativeTo, true);
}
} // namespace WidgetKit

/*
 * Turns two moving touches into a pan or a zoom of the main camera, and keeps a tween's end point
 * in step with a moving source. Start records the camera's position and view corners, which later
 * serve as pan limits and as the place to return to, so it has to run before Update or ResetView.
 * Update passes the touches to ApplyTouches, which picks pan, zoom or neither from the signs of
 * the two movements.
 */
#include "Scripts/Game/PinchZoomCamera.h"

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Tweens/TweenPosition.h"

#include <algorithm>
#include <cmath>

using calvex::Ref;
using OrvelEngine::Touch;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

namespace TouchGame
{
namespace
{
constexpr float kFollowerOffsetX = 135.0f;
constexpr float kFollowerY = -576.0f;

float Length(Vector2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

Vector2 Minus(Vector2 a, Vector2 b)
{
    return Vector2{a.x - b.x, a.y - b.y};
}
} // namespace

void PinchZoomCamera::Reflect(calvex::ClassBuilder<PinchZoomCamera>& r)
{
    r.Field("startPosition", &PinchZoomCamera::startPosition, calvex::FA::Private);
    r.Field("depth", &PinchZoomCamera::depth, calvex::FA::Public);
    r.Field("background", &PinchZoomCamera::background, calvex::FA::Public);
    r.Field("cam", &PinchZoomCamera::cam, calvex::FA::Private);
    r.Field("startTopLeft", &PinchZoomCamera::startTopLeft, calvex::FA::Private);
    r.Field("startTopRight", &PinchZoomCamera::startTopRight, calvex::FA::Private);
    r.Field("startBottomLeft", &PinchZoomCamera::startBottomLeft, calvex::FA::Private);
    r.Field("startBottomRight", &PinchZoomCamera::startBottomRight, calvex::FA::Private);
    r.Field("sizeRange", &PinchZoomCamera::sizeRange, calvex::FA::Public);
    r.Field("camTransform", &PinchZoomCamera::camTransform, calvex::FA::Private);
    r.Field("touchA", &PinchZoomCamera::touchA, calvex::FA::Private);
    r.Field("touchB", &PinchZoomCamera::touchB, calvex::FA::Private);
    r.Field("previousDifference", &PinchZoomCamera::previousDifference, calvex::FA::Private);
    r.Field("currentDifference", &PinchZoomCamera::currentDifference, calvex::FA::Private);
    r.Field("zoomValue", &PinchZoomCamera::zoomValue, calvex::FA::Private);
    r.Field("zoomSpeed", &PinchZoomCamera::zoomSpeed, calvex::FA::Public);
    r.Field("panSpeed", &PinchZoomCamera::panSpeed, calvex::FA::Public);
    r.Method(".ctor", &PinchZoomCamera::Ctor);
    r.Method<&PinchZoomCamera::Start>("Start");
    r.Method<&PinchZoomCamera::Update>("Update");
    r.Method<&PinchZoomCamera::ResetView>("ResetView");
}

void PinchZoomCamera::Ctor()
{
    MonoBehaviour::Ctor();
    depth = 0.72f;
    // x is the smallest orthographic size and y the largest. x must not exceed y, as std::clamp is
    // undefined for a reversed range.
    sizeRange = Vector2{4.16f, 5.8f};
    zoomSpeed = 0.1f;
    panSpeed = 0.02f;
}

void PinchZoomCamera::Start()
{
    cam = OrvelEngine::Camera::get_main();
    camTransform = cam->get_transform();
    startPosition = camTransform->get_position();
    // Replaces the constructor's depth before the corners are measured with it. ApplyTouches
    // measures at the same depth, which keeps its corners comparable to these.
    depth = background->get_position().z;
    startTopLeft = cam->ViewportToWorldPoint(Vector3{0.0f, 1.0f, depth});
    startTopRight = cam->ViewportToWorldPoint(Vector3{1.0f, 1.0f, depth});
    startBottomLeft = cam->ViewportToWorldPoint(Vector3{0.0f, 0.0f, depth});
    startBottomRight = cam->ViewportToWorldPoint(Vector3{1.0f, 0.0f, depth});
}

void PinchZoomCamera::Update()
{
    const int32_t count = OrvelEngine::Input::get_touchCount();
    // Touches 0 and 1 are fetched only when exactly two exist; for any other count ApplyTouches
    // gets empty ones and returns before reading them.
    const Touch none{};
    ApplyTouches(count, count == 2 ? OrvelEngine::Input::GetTouch(0) : none,
                 count == 2 ? OrvelEngine::Input::GetTouch(1) : none);
}

void PinchZoomCamera::ApplyTouches(int32_t touchCount, const Touch& a, const Touch& b)
{
    // A scene without a main camera faults every frame; the view itself is measured only when two fingers
    // move, as nothing else reads it.
    if (cam.IsNull())
        calvex::RaiseNullReference();
    if (touchCount != 2)
        return;
    touchA = a;
    touchB = b;
    if (touchA.get_phase() != OrvelEngine::TouchPhase::Moved ||
        touchB.get_phase() != OrvelEngine::TouchPhase::Moved)
        return;
    const Vector3 position = camTransform->get_position();
    const Vector3 topRight = cam->ViewportToWorldPoint(Vector3{1.0f, 1.0f, depth});
    const Vector3 bottomLeft = cam->ViewportToWorldPoint(Vector3{0.0f, 0.0f, depth});
    const Vector2 deltaA = touchA.get_deltaPosition();
    const Vector2 deltaB = touchB.get_deltaPosition();
    currentDifference = Minus(touchA.get_position(), touchB.get_position());
    // Position minus this frame's movement is where a finger was before. With A now at (300, 200)
    // after moving (4, 0) and B at (100, 200) after (-4, 0), the fingers are 200 apart and were
    // 192.
    previousDifference = Minus(Minus(touchA.get_position(), deltaA), Minus(touchB.get_position(), deltaB));
    // A product is positive when both fingers moved the same way on that axis, negative when they
    // moved opposite ways, and zero when either stood still on it. Movements (4, 3) and (5, 2)
    // give 20 and 6, a pan; (4, 3) and (5, -2) give 20 and -6, a zoom; (4, 0) and (5, 0) give 20
    // and 0, which changes nothing.
    const float alongY = deltaA.y * deltaB.y;
    const float alongX = deltaA.x * deltaB.x;
    if (alongY > 0.0f && alongX > 0.0f)
    {
        // Subtracting moves the camera against the finger, so the scene follows it: 10 points to
        // the right at speed 0.02 move the camera 0.2 to the left. The upper right corner is
        // tested afterwards and can still cancel the step on its axis.
        float x = bottomLeft.x > startBottomLeft.x ? position.x - deltaA.x * panSpeed : position.x;
        float y = bottomLeft.y > startBottomLeft.y ? position.y - deltaA.y * panSpeed : position.y;
        if (topRight.x >= startTopRight.x)
            x = position.x;
        if (topRight.y >= startTopRight.y)
            y = position.y;
        camTransform->set_position(Vector3{x, y, position.z});
    }
    else if (alongY < 0.0f || alongX < 0.0f)
    {
        // The change is added to the current size: the size set to the change alone would jump to the
        // smallest size on any ordinary pinch.
        const float change = zoomSpeed * (Length(previousDifference) - Length(currentDifference));
        // Distances of 192 before and 200 now give 0.1 * -8 = -0.8, so size 5.8 becomes 5.0, while
        // 4.5 would become 3.7 and is held at 4.16. The size is read from the camera, not from
        // zoomValue, so a pinch after ResetView goes on from the reset size.
        zoomValue = std::clamp(cam->get_orthographicSize() + change, sizeRange.x, sizeRange.y);
        cam->set_orthographicSize(zoomValue);
    }
}

void PinchZoomCamera::ResetView()
{
    camTransform->set_position(startPosition);
    // This is the upper end of the range, not the size the camera had at start, which Start does
    // not record.
    cam->set_orthographicSize(sizeRange.y);
}

void TweenTargetFollower::Reflect(calvex::ClassBuilder<TweenTargetFollower>& r)
{
    r.Field("tween", &TweenTargetFollower::tween, calvex::FA::Public);
    r.Field("source", &TweenTargetFollower::source, calvex::FA::Public);
    r.Method<&TweenTargetFollower::Start>("Start");
    r.Method<&TweenTargetFollower::Update>("Update");
}

void TweenTargetFollower::Update()
{
    // Written anew at every update, so a value set elsewhere lasts only until the next one. A
    // source at local x 40 gives (175, -576, 0); its y and z are not used.
    tween->to = Vector3{source->get_localPosition().x + kFollowerOffsetX, kFollowerY, 0.0f};
}
} // namespace TouchGame

#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Input/Input.h"

namespace OrvelEngine
{
class Camera;
class Transform;
} // namespace OrvelEngine

namespace WidgetKit
{
class TweenPosition;
}

namespace TouchGame
{
// The main camera under two fingers. Moving them against each other zooms: the orthographic size grows by
// zoomSpeed per point the fingers came together, held to sizeRange; moving both the same way on both axes
// pans by finger A's movement, only along an axis whose view lies strictly inside the view the camera had at
// start (so in the start view nothing pans). One finger, three, or a finger that is not moving changes
// nothing. ResetView puts back the start position and the largest size. A missing main camera or background
// is a fault of the scene and raises a null reference.
class PinchZoomCamera : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(PinchZoomCamera, OrvelEngine::MonoBehaviour);

public:
    using Vector2 = OrvelEngine::Vector2;
    using Vector3 = OrvelEngine::Vector3;

    Vector3 startPosition;
    float depth;
    calvex::Ref<OrvelEngine::Transform> background;
    calvex::Ref<OrvelEngine::Camera> cam;
    Vector3 startTopLeft;
    Vector3 startTopRight;
    Vector3 startBottomLeft;
    Vector3 startBottomRight;
    Vector2 sizeRange;
    calvex::Ref<OrvelEngine::Transform> camTransform;
    OrvelEngine::Touch touchA;
    OrvelEngine::Touch touchB;
    Vector2 previousDifference;
    Vector2 currentDifference;
    float zoomValue;
    float zoomSpeed;
    float panSpeed;

    void Ctor();
    void Start();
    void Update();
    void ResetView();
    // One frame's step over the engine's touch count and its first two touches (Update passes the
    // engine's own).
    void ApplyTouches(int32_t touchCount, const OrvelEngine::Touch& a, const OrvelEngine::Touch& b);
};

// Keeps a position tween's end point at (source's local x + 135, -576, 0), so the hint arrow's tween ends at
// whatever the source moved to.
class TweenTargetFollower : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TweenTargetFollower, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::TweenPosition> tween;
    calvex::Ref<OrvelEngine::Transform> source;

    void Start() {}
    void Update();
};
} // namespace TouchGame

#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIRectBase.h"

namespace WidgetKit
{
// Dragging the object (it has a collider) moves the target in the plane
// facing the event camera, optionally with momentum after release, pushes
// from the scroll wheel, and a limit keeping the target's content inside the
// clip area of the panel above it: hard at once, or a spring back after
// release. Only the touch that pressed moves the target; coasting ends on
// whole local units. Time scales below 0.01 (but not 0) ignore presses.
class UIDragObject : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIDragObject, OrvelEngine::MonoBehaviour);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Vector2 = OrvelEngine::Vector2;
    using Vector3 = OrvelEngine::Vector3;

    // 0: no momentum and the limit applied at once; 1: momentum and a hard
    // limit; 2: momentum, and the target may pass the limit and springs back.
    enum class DragEffect : int32_t
    {
        None = 0,
        Momentum = 1,
        MomentumAndSpring = 2,
    };

    Ref<OrvelEngine::Transform> target;
    Ref<UIPanel> panelRegion;
    Vector3 scrollMomentum;
    bool restrictWithinPanel;
    Ref<UIRectBase> contentRect;
    DragEffect dragEffect;
    float momentumAmount;

    void Ctor();
    Vector3 get_dragMovement() { return dragMovementValue; }
    void set_dragMovement(Vector3 value) { dragMovementValue = value; }

    void OnEnable();
    void OnDisable();
    void OnPress(bool isPressed);
    void OnDrag(Vector2 ignored);
    void LateUpdate();
    void OnScroll(float delta);

private:
    Vector3 dragMovementValue;
    float legacyScroll;
    OrvelEngine::Plane plane;
    Vector3 targetPosition;
    Vector3 lastPosition;
    Vector3 momentum;
    Vector3 scroll;
    OrvelEngine::Bounds bounds;
    int32_t touchId;
    bool started;
    bool pressed;

    bool Usable();
    void FindPanel();
    void UpdateBounds();
    void CancelMovement();
    void CancelSpring();
    void Move(Vector3 worldDelta);
};
} // namespace WidgetKit

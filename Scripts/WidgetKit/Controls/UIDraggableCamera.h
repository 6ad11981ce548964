#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Controls/UIDragObject.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"

namespace WidgetKit
{
// Pans the camera it sits on against the pointer's drags (forwarded by
// UIDragCamera), with momentum, scroll-wheel pushes and a limit keeping the
// view inside the world box of the widgets under rootForBounds: hard while
// dragging, or a spring back after release. Without rootForBounds it logs
// one error at start and switches itself off; a root without children never
// constrains.
class UIDraggableCamera : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIDraggableCamera, OrvelEngine::MonoBehaviour);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Vector2 = OrvelEngine::Vector2;
    using Vector3 = OrvelEngine::Vector3;

    Ref<OrvelEngine::Transform> rootForBounds;
    Vector2 dragMovement;
    float scrollWheelFactor;
    UIDragObject::DragEffect dragEffect;
    bool smoothDragStart;
    float momentumAmount;

    void Ctor();
    Vector2 get_currentMomentum() { return momentum; }
    void set_currentMomentum(Vector2 value) { momentum = value; }
    // Whether the camera had to move (or a spring started) to show only the bounds.
    bool ConstrainToBounds(bool immediate);
    void Press(bool isPressed);
    void Drag(Vector2 delta);
    void Scroll(float delta);
    void Start();
    void Update();

private:
    Ref<OrvelEngine::Camera> camera;
    Ref<OrvelEngine::Transform> cachedTransform;
    bool pressed;
    Vector2 momentum;
    OrvelEngine::Bounds bounds;
    float scroll;
    Ref<UIRoot> root;
    bool dragStarted;

    Vector3 CalculateConstrainOffset();
    void StopSpring();
    void Shift(Vector2 localOffset);
};
} // namespace WidgetKit

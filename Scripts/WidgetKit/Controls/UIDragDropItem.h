#pragma once

#include "Platform/Calvex/Enumerator.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Physics/Collider.h"
#include "Scripts/EngineAPI/Physics/Collider2D.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"

namespace WidgetKit
{
class UIButton;
class UIDragScrollView;
class UIGrid;
class UITable;

// An object the pointer can pick up, carry and drop into a
// UIDragDropContainer. While carried it lives under the enabled
// UIDragDropRoot (under its home parent when there is none) with its hit
// test off and z 0; released over a container it is parented to the
// container's target, anywhere else it goes back home. With cloneOnDrag a
// copy is carried and destroyed on release, the source staying in place.
// A grid or table above the old or new parent lays out again after each
// pick-up and drop. A drag scroll view on the item is off while it is
// carried, so the gesture moves the item and not the list it came from; it
// is back on a frame after the drop, once the release has passed it by.
// Only the touch that pressed the item moves it. Derived items override
// the OnDragDrop* steps.
class UIDragDropItem : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIDragDropItem, OrvelEngine::MonoBehaviour);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Transform = OrvelEngine::Transform;
    using Vector2 = OrvelEngine::Vector2;

    // When a drag may start: any movement, mostly sideways, mostly up or
    // down, or only after the pointer was held for pressAndHoldDelay.
    enum class Restriction : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        PressAndHold = 3,
    };

    Restriction restriction;
    bool cloneOnDrag;
    float pressAndHoldDelay; // unscaled seconds
    bool interactable;

    void Ctor();
    virtual void Start();
    virtual void OnPress(bool isPressed);
    virtual void Update();
    virtual void OnDragStart();
    virtual void StartDragging();
    virtual void OnDrag(Vector2 delta);
    virtual void OnDragEnd();
    void StopDragging(const Ref<OrvelEngine::GameObject>& surface);
    // Switches the drag scroll view back on after one frame, when it still exists.
    calvex::Enumerator EnableDragScrollView();

    bool IsDragging() const { return dragging; }
    bool IsPressed() const { return pressed; }

protected:
    virtual void OnDragDropStart();
    virtual void OnDragDropMove(Vector2 delta);
    virtual void OnDragDropRelease(const Ref<OrvelEngine::GameObject>& surface);
    virtual void OnDragDropEnd() {}

    Ref<Transform> cachedTransform;
    Ref<Transform> homeParent;
    Ref<OrvelEngine::Collider> collider;
    Ref<OrvelEngine::Collider2D> collider2D;
    Ref<UIButton> button;
    Ref<UIRoot> root;
    Ref<UIGrid> grid;
    Ref<UITable> table;
    float dragStartTime;
    Ref<UIDragScrollView> dragScrollView;
    bool pressed;
    bool dragging;
    Ref<UICamera::PointerState> touch;

private:
    bool OwnsCurrentTouch();
    void SetHittable(bool hittable);
    void TakeHome(const Ref<Transform>& parent);
    void LayOutAgain();
};
} // namespace WidgetKit

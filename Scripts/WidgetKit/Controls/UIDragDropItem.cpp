/*
 * Carries an object with the pointer and gives it a new parent on release. A press stores the
 * touch, then OnDragStart or the hold timer in Update calls StartDragging, OnDrag moves the item,
 * and OnDragEnd leads through StopDragging to OnDragDropRelease. The touch decides who may move
 * the item, and dragging ensures that each pick-up is matched by one release. With cloneOnDrag the
 * source never enters the dragging state; it hands the touch to a copy, which goes through the
 * same steps.
 */
#include "Scripts/WidgetKit/Controls/UIDragDropItem.h"

#include "Scripts/EngineAPI/Core/WaitInstruction.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Controls/UIDragDropContainer.h"
#include "Scripts/WidgetKit/Controls/UIDragDropRoot.h"
#include "Scripts/WidgetKit/Controls/UIDragScrollView.h"
#include "Scripts/WidgetKit/Controls/UIGrid.h"
#include "Scripts/WidgetKit/Controls/UITable.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Scripts/WidgetKit/Tweens/SpringPosition.h"
#include "Scripts/WidgetKit/Tweens/TweenPosition.h"

#include <cmath>

using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Transform;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

namespace WidgetKit
{
namespace
{
// Asks the engine whether the object still exists instead of only testing the reference. The cast
// is unchecked, so pass only types derived from the engine's Object.
bool Alive(const calvex::MObject* object)
{
    return OrvelEngine::Object::Exists(
        Ref<OrvelEngine::Object>(static_cast<OrvelEngine::Object*>(const_cast<calvex::MObject*>(object))));
}

void SetLocalZ(const Ref<Transform>& transform, float z)
{
    Vector3 position = transform->get_localPosition();
    position.z = z;
    transform->set_localPosition(position);
}

template <class T> void DisableOn(const Ref<GameObject>& object)
{
    Ref<T> component = object->GetComponent<T>();
    if (Alive(component.Get()))
        component->set_enabled(false);
}
} // namespace

void UIDragDropItem::Reflect(calvex::ClassBuilder<UIDragDropItem>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    // The registered names differ from the C++ members from here on: "mTrans" is cachedTransform
    // and "mParent" is homeParent, for instance.
    r.Field("restriction", &UIDragDropItem::restriction, Public);
    r.Field("cloneOnDrag", &UIDragDropItem::cloneOnDrag, Public);
    r.Field("pressAndHoldDelay", &UIDragDropItem::pressAndHoldDelay, Public);
    r.Field("interactable", &UIDragDropItem::interactable, Public);
    r.Field("mTrans", &UIDragDropItem::cachedTransform, runTime);
    r.Field("mParent", &UIDragDropItem::homeParent, runTime);
    r.Field("mCollider", &UIDragDropItem::collider, runTime);
    r.Field("mCollider2D", &UIDragDropItem::collider2D, runTime);
    r.Field("mButton", &UIDragDropItem::button, runTime);
    r.Field("mRoot", &UIDragDropItem::root, runTime);
    r.Field("mGrid", &UIDragDropItem::grid, runTime);
    r.Field("mTable", &UIDragDropItem::table, runTime);
    r.Field("mDragStartTime", &UIDragDropItem::dragStartTime, runTime);
    r.Field("mDragScrollView", &UIDragDropItem::dragScrollView, runTime);
    r.Field("mPressed", &UIDragDropItem::pressed, runTime);
    r.Field("mDragging", &UIDragDropItem::dragging, runTime);
    r.Field("mTouch", &UIDragDropItem::touch, runTime);
    r.Method(".ctor", &UIDragDropItem::Ctor);
    r.Method<&UIDragDropItem::Start>("Start");
    r.Method<&UIDragDropItem::Update>("Update");
    r.Method<&UIDragDropItem::OnPress>(kPressMessage);
    r.Method<&UIDragDropItem::OnDragStart>(kDragStartMessage);
    r.Method<&UIDragDropItem::OnDrag>(kDragMessage);
    r.Method<&UIDragDropItem::OnDragEnd>(kDragEndMessage);
    r.Method("StartDragging", &UIDragDropItem::StartDragging);
    r.Method("StopDragging", &UIDragDropItem::StopDragging);
    r.Method("EnableDragScrollView", &UIDragDropItem::EnableDragScrollView);
}

void UIDragDropItem::Ctor()
{
    pressAndHoldDelay = 1.0f;
    interactable = true;
    OrvelEngine::MonoBehaviour::Ctor();
}

// StartDragging also calls this directly on a fresh copy, so an override must tolerate running
// more than once.
void UIDragDropItem::Start()
{
    cachedTransform = get_transform();
    Ref<GameObject> object = get_gameObject();
    collider = object->GetComponent<OrvelEngine::Collider>();
    collider2D = object->GetComponent<OrvelEngine::Collider2D>();
    button = object->GetComponent<UIButton>();
    dragScrollView = object->GetComponent<UIDragScrollView>();
}

void UIDragDropItem::OnPress(bool isPressed)
{
    if (!interactable)
        return;
    if (isPressed)
    {
        touch = UICamera::currentTouch;
        // The time at which a hold becomes a drag: pressed at 12.0 with a delay of 1, the item is
        // picked up in the first Update after 13.0.
        dragStartTime = UnscaledClock::GetTime() + pressAndHoldDelay;
        pressed = true;
    }
    else
    {
        pressed = false;
        // Without a touch OwnsCurrentTouch is false, so a drag end must arrive before the release
        // to drop the item.
        touch = Ref<UICamera::PointerState>();
    }
}

void UIDragDropItem::Update()
{
    if (restriction == Restriction::PressAndHold && pressed && !dragging &&
        dragStartTime < UnscaledClock::GetTime())
        StartDragging();
}

bool UIDragDropItem::OwnsCurrentTouch()
{
    // Compares identity, so a second finger on the item neither moves nor drops it.
    return interactable && get_enabled() && !touch.IsNull() && touch.Get() == UICamera::currentTouch.Get();
}

void UIDragDropItem::OnDragStart()
{
    // A press-and-hold item is started by Update alone; moving the pointer early does not pick it
    // up.
    if (!OwnsCurrentTouch() || restriction == Restriction::PressAndHold)
        return;
    const Vector2 moved = touch->totalDelta;
    // A first movement of (30, -12) is refused for Vertical and accepted for Horizontal. Equal
    // amounts, such as (10, 10), pass both.
    if (restriction == Restriction::Vertical && std::fabs(moved.x) > std::fabs(moved.y))
        return;
    if (restriction == Restriction::Horizontal && std::fabs(moved.x) < std::fabs(moved.y))
        return;
    StartDragging();
}

void UIDragDropItem::StartDragging()
{
    if (!interactable || dragging)
        return;
    if (!cloneOnDrag)
    {
        dragging = true;
        OnDragDropStart();
        return;
    }
    // The source's dragging stays false on this path, so clearing pressed is what keeps Update
    // from making another copy on every following frame.
    pressed = false;
    Ref<Transform> source = get_transform();
    Ref<GameObject> copy = WidgetTools::CreateChild(source->get_parent()->get_gameObject(), get_gameObject());
    Ref<Transform> placed = copy->get_transform();
    placed->set_localPosition(source->get_localPosition());
    placed->set_localRotation(source->get_localRotation());
    placed->set_localScale(source->get_localScale());
    Ref<UIButtonColor> copyColor = copy->GetComponent<UIButtonColor>();
    Ref<UIButtonColor> ownColor = get_gameObject()->GetComponent<UIButtonColor>();
    if (!copyColor.IsNull() && !ownColor.IsNull())
        copyColor->SetDefaultColor(ownColor->GetDefaultColor());
    // Redirects the touch, so that the rest of the gesture is addressed to the copy. This is done
    // only if the touch really pressed this object.
    if (!touch.IsNull() && touch->pressed.Get() == get_gameObject().Get())
        touch->current = touch->pressed = touch->dragged = touch->last = copy;
    Ref<UIDragDropItem> item = copy->GetComponent<UIDragDropItem>();
    if (!item.IsNull())
    {
        // The copy needs the touch to pass OwnsCurrentTouch, and dragging set so that its own
        // StartDragging returns at once instead of cloning again.
        item->touch = touch;
        item->pressed = item->dragging = true;
        // Called by hand because OnDragDropStart on the next line already uses cachedTransform and
        // the other references found there.
        item->Start();
        item->OnDragDropStart();
    }
    // A hold is started from Update, where no touch may be current.
    if (UICamera::currentTouch.IsNull())
        UICamera::currentTouch = touch;
    touch = Ref<UICamera::PointerState>();
    // The gesture now belongs to the copy, so the source is told that it is neither pressed nor
    // hovered any more.
    UICamera::Notify(get_gameObject(), calvex::NewString(kPressMessage), calvex::Boxed<bool>::New(false));
    UICamera::Notify(get_gameObject(), calvex::NewString(kHoverMessage), calvex::Boxed<bool>::New(false));
}

void UIDragDropItem::OnDrag(Vector2 delta)
{
    if (!dragging || !OwnsCurrentTouch())
        return;
    // Movements come in screen pixels; the item moves in the root's virtual pixels.
    const float adjustment = root.IsNull() ? 1.0f : root->GetScreenPixelAdjustment();
    // With an adjustment of 1.5, a movement of (10, -4) pixels shifts the item by (15, -6).
    OnDragDropMove(Vector2{delta.x * adjustment, delta.y * adjustment});
}

void UIDragDropItem::OnDragEnd()
{
    // The item's own hit test is off while it is carried, so the hovered object can be what lies
    // beneath it.
    if (OwnsCurrentTouch())
        StopDragging(UICamera::hoveredObject);
}

// Does not check the touch, so other code can end a drag too; a null surface sends the item home.
// Repeated calls do nothing.
void UIDragDropItem::StopDragging(const Ref<GameObject>& surface)
{
    if (!dragging)
        return;
    // Cleared first, so a release step that calls StopDragging again does not drop the item twice.
    dragging = false;
    OnDragDropRelease(surface);
}

// Switches only the first one present: the button, then the collider, then the 2D collider.
// Pick-up and release must both go through here so that the same one is restored.
void UIDragDropItem::SetHittable(bool hittable)
{
    if (!button.IsNull())
        button->SetUsable(hittable);
    else if (!collider.IsNull())
        collider->set_enabled(hittable);
    else if (!collider2D.IsNull())
        collider2D->set_enabled(hittable);
}

// Parent, grid and table change together. A null parent clears both layouts, and LayOutAgain then
// has nothing to do.
void UIDragDropItem::TakeHome(const Ref<Transform>& parent)
{
    homeParent = parent;
    grid = homeParent.IsNull() ? Ref<UIGrid>() : WidgetTools::FindUpward<UIGrid>(homeParent);
    table = homeParent.IsNull() ? Ref<UITable>() : WidgetTools::FindUpward<UITable>(homeParent);
}

void UIDragDropItem::LayOutAgain()
{
    if (!table.IsNull())
        table->SetRepositionNow(true);
    if (!grid.IsNull())
        grid->SetRepositionNow(true);
}

calvex::Enumerator UIDragDropItem::EnableDragScrollView()
{
    co_yield calvex::New<OrvelEngine::FrameWaitInstruction>();
    // The item may have lost its scroll view during the wait, hence the new check.
    if (Alive(dragScrollView.Get()))
        dragScrollView->set_enabled(true);
}

void UIDragDropItem::OnDragDropStart()
{
    if (Alive(dragScrollView.Get()))
        dragScrollView->set_enabled(false);
    SetHittable(false);
    // Must precede the reparenting below: home, its grid and its table have to be those the item
    // is leaving.
    TakeHome(cachedTransform->get_parent());
    root = homeParent.IsNull() ? Ref<UIRoot>() : WidgetTools::FindUpward<UIRoot>(homeParent);
    if (!UIDragDropRoot::root.IsNull())
        cachedTransform->set_parent(UIDragDropRoot::root);
    // Set after the parent changes, since local z is relative to the new parent.
    SetLocalZ(cachedTransform, 0.0f);
    // A tween or spring still running on the item would keep writing its position against the
    // pointer.
    DisableOn<TweenPosition>(get_gameObject());
    DisableOn<SpringPosition>(get_gameObject());
    WidgetTools::NotifyParentChanged(get_gameObject());
    // The grid and table are still those of the old parent, so they close the gap the item left.
    LayOutAgain();
}

void UIDragDropItem::OnDragDropMove(Vector2 delta)
{
    cachedTransform->set_localPosition(
        Vector3::Add(cachedTransform->get_localPosition(), Vector3{delta.x, delta.y, 0.0f}));
}

void UIDragDropItem::OnDragDropRelease(const Ref<GameObject>& surface)
{
    // Reached by the copy, which inherited cloneOnDrag. It is destroyed whatever it was dropped
    // on, and OnDragDropEnd is not called for it.
    if (cloneOnDrag)
    {
        WidgetTools::Destroy(Ref<OrvelEngine::Object>(get_gameObject().Get()));
        return;
    }
    SetHittable(true);
    // A null or destroyed surface counts as no container, and the item returns home.
    Ref<UIDragDropContainer> container = Alive(surface.Get())
                                             ? WidgetTools::FindUpward<UIDragDropContainer>(surface)
                                             : Ref<UIDragDropContainer>();
    if (!container.IsNull())
    {
        // The target can still be null if the container's Start has not run, so its own transform
        // is the fallback.
        const Ref<Transform> target =
            container->reparentTarget.IsNull() ? container->get_transform() : container->reparentTarget;
        cachedTransform->set_parent(target);
        SetLocalZ(cachedTransform, 0.0f);
    }
    else
    {
        cachedTransform->set_parent(homeParent);
    }
    // Read back after parenting: an item taken from grid A and dropped into B now has B as home,
    // and the layout below runs on B. A was laid out at pick-up.
    TakeHome(cachedTransform->get_parent());
    // The release that ends this drag still reaches the view this frame: it stays off until the next.
    if (Alive(dragScrollView.Get()))
        StartCoroutine(EnableDragScrollView());
    WidgetTools::NotifyParentChanged(get_gameObject());
    LayOutAgain();
    // Runs last, so an override sees the final parent, grid and table.
    OnDragDropEnd();
}
} // namespace WidgetKit

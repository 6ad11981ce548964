/*
 * Gives a game object a box collider and sizes it to what its widget or the widgets below it
 * cover. AddHitCollider reuses a collider that is there or adds one of the kind the layer's events
 * need, then hands it to a FitCollider overload. Those overloads measure a Box first and write it
 * to the collider last, so a null collider is left before anything is measured.
 */
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include "Scripts/EngineAPI/Physics/Collider.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"

#include <algorithm>

using calvex::Ref;
using OrvelEngine::BoxCollider;
using OrvelEngine::BoxCollider2D;
using OrvelEngine::GameObject;
using OrvelEngine::Transform;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;

// The tools that add and fit the box colliders the event camera hits widgets through.
namespace WidgetKit
{
namespace
{
struct Box
{
    Vector3 centre;
    Vector3 size;
};

// The box of the widgets under a transform, in its own space.
Box WidgetsBox(const Ref<Transform>& transform, bool considerInactive)
{
    // The same transform is both the content measured and the space measured in, so the result can
    // be written to a collider on that object without conversion.
    const OrvelEngine::Bounds bounds =
        WidgetMath::CalculateRelativeWidgetBounds(transform, transform, considerInactive, true);
    return Box{bounds.get_center(), bounds.get_size()};
}

// Corners 0 and 2 are diagonal opposites: (-50, -20) and (50, 20) give centre (0, 0) and size
// (100, 40).
Box CornersBox(const Ref<UIWidget>& widget)
{
    const Vector3* corners = widget->GetLocalCorners();
    return Box{Vector3::Lerp(corners[0], corners[2], 0.5f), Vector3::Subtract(corners[2], corners[0])};
}

// The comparison is exact, so a region ending at 0.99 already counts as partial and is fitted
// through the draw rectangle.
bool IsWholeRegion(Vector4 region)
{
    return region.x == 0.0f && region.y == 0.0f && region.z == 1.0f && region.w == 1.0f;
}

// Whether the layer's event camera hits 2D colliders.
bool UsesTwoDimensionalEvents(int32_t layer)
{
    // A layer without an event camera counts as 3D, so AddHitCollider falls through to BoxCollider
    // there.
    Ref<UICamera> camera = UICamera::FindCameraForLayer(layer);
    return !camera.IsNull() && (camera->eventType == UICamera::EventType::World2D ||
                                camera->eventType == UICamera::EventType::UI2D);
}

void MarkAutoFitted(const Ref<GameObject>& object)
{
    Ref<UIWidget> widget = object->GetComponent<UIWidget>();
    if (!widget.IsNull())
        widget->autoFitCollider = true;
}
} // namespace

// A collider already present is never replaced, so calling this again only refits. 3D colliders
// are looked for before 2D boxes, and the camera is asked only when neither is there.
void WidgetTools::AddHitCollider(const Ref<GameObject>& object, bool considerInactive)
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(object.Get())))
        return;
    if (!object->GetComponent<OrvelEngine::Collider>().IsNull())
    {
        // Only a box is the kit's to fit; another shape is the game's own.
        FitCollider(object->GetComponent<BoxCollider>(), considerInactive);
        return;
    }
    Ref<BoxCollider2D> box2D = object->GetComponent<BoxCollider2D>();
    if (!box2D.IsNull())
    {
        FitCollider(box2D, considerInactive);
        return;
    }
    if (UsesTwoDimensionalEvents(object->get_layer()))
    {
        box2D = object->AddComponent<BoxCollider2D>();
        box2D->set_isTrigger(true);
        MarkAutoFitted(object);
        FitCollider(box2D, considerInactive);
        return;
    }
    Ref<BoxCollider> box = object->AddComponent<BoxCollider>();
    box->set_isTrigger(true);
    MarkAutoFitted(object);
    FitCollider(box, considerInactive);
}

void WidgetTools::FitCollider(const Ref<GameObject>& object, bool considerInactive)
{
    Ref<BoxCollider> box = object->GetComponent<BoxCollider>();
    // The 3D box wins when both exist. With neither, the 2D overload receives null and returns.
    if (!box.IsNull())
        FitCollider(box, considerInactive);
    else
        FitCollider(object->GetComponent<BoxCollider2D>(), considerInactive);
}

void WidgetTools::FitCollider(const Ref<BoxCollider>& collider, bool considerInactive)
{
    if (collider.IsNull())
        return;
    Ref<UIWidget> widget = collider->GetComponent<UIWidget>();
    Box box;
    if (widget.IsNull())
    {
        box = WidgetsBox(collider->get_transform(), considerInactive);
        // Widgets below may lie at different z; the box is flattened but keeps their centre's z.
        box.size.z = 0.0f;
    }
    else if (IsWholeRegion(widget->GetDrawRegion()))
        box = CornersBox(widget);
    else
    {
        // The rectangle holds left, bottom, right, top: (-50, -20, 10, 20) gives centre (-20, 0)
        // and size (60, 40).
        const Vector4 drawn = widget->GetDrawRect();
        box = Box{Vector3{(drawn.x + drawn.z) * 0.5f, (drawn.y + drawn.w) * 0.5f, 0.0f},
                  Vector3{drawn.z - drawn.x, drawn.w - drawn.y, 0.0f}};
    }
    collider->set_center(box.centre);
    collider->set_size(box.size);
}

void WidgetTools::FitCollider(const Ref<BoxCollider2D>& collider, bool considerInactive)
{
    if (collider.IsNull())
        return;
    Ref<UIWidget> widget = collider->GetComponent<UIWidget>();
    // considerInactive matters only without a widget on the object. With one, its corners are used
    // whatever its draw region, and z is dropped.
    const Box box =
        widget.IsNull() ? WidgetsBox(collider->get_transform(), considerInactive) : CornersBox(widget);
    collider->set_offset(Vector2{box.centre.x, box.centre.y});
    collider->set_size(Vector2{box.size.x, box.size.y});
}
} // namespace WidgetKit

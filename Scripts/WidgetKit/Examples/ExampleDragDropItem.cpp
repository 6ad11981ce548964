/*
 * Turns a carried item into a placed prefab when it is released on an object with an
 * ExampleDragDropSurface. Any other release goes on to the base class unchanged. The position and
 * normal are those UICamera last recorded.
 */
#include "Scripts/WidgetKit/Examples/ExampleDragDropItem.h"

#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Scripts/WidgetKit/Examples/ExampleDragDropSurface.h"

using OrvelEngine::GameObject;
using OrvelEngine::Quaternion;
using OrvelEngine::Transform;
using OrvelEngine::Vector3;

namespace WidgetKit
{
void ExampleDragDropSurface::Reflect(calvex::ClassBuilder<ExampleDragDropSurface>& r)
{
    r.Field("rotatePlacedObject", &ExampleDragDropSurface::rotatePlacedObject, calvex::FA::Public);
}

void ExampleDragDropItem::Reflect(calvex::ClassBuilder<ExampleDragDropItem>& r)
{
    r.Field("prefab", &ExampleDragDropItem::prefab, calvex::FA::Public);
}

void ExampleDragDropItem::OnDragDropRelease(const Ref<GameObject>& surface)
{
    Ref<ExampleDragDropSurface> target = OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(surface.Get()))
                                             ? surface->GetComponent<ExampleDragDropSurface>()
                                             : Ref<ExampleDragDropSurface>();
    if (target.IsNull())
    {
        UIDragDropItem::OnDragDropRelease(surface);
        return;
    }
    Ref<GameObject> placed = WidgetTools::CreateChild(surface, prefab);
    Ref<Transform> surfaceTransform = surface->get_transform();
    Ref<Transform> placedTransform = placed->get_transform();
    placedTransform->set_localScale(surfaceTransform->get_localScale());
    placedTransform->set_position(UICamera::lastWorldPosition);
    // The right-hand rotation applies first: 90 degrees about x turns the copy's up axis to
    // forward, then LookRotation points forward along the normal. Up thus follows the normal, and
    // on a floor with normal (0, 1, 0) the copy stands upright.
    if (target->rotatePlacedObject)
        placedTransform->set_rotation(
            Quaternion::Multiply(Quaternion::LookRotation(UICamera::lastHit.get_normal()),
                                 Quaternion::FromEulerDegrees(90.0f, 0.0f, 0.0f)));
    // Comes last, and the base release is not called on this path, as the item is used up.
    WidgetTools::Destroy(Ref<OrvelEngine::Object>(get_gameObject().Get()));
}
} // namespace WidgetKit

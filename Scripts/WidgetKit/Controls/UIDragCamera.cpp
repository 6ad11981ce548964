/*
 * Relays pointer notifications from this object to a draggable camera. Awake settles which camera
 * that is, and each handler asks Forwards before passing its argument on unchanged.
 */
#include "Scripts/WidgetKit/Controls/UIDragCamera.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

namespace WidgetKit
{
void UIDragCamera::Reflect(calvex::ClassBuilder<UIDragCamera>& r)
{
    r.Field("draggableCamera", &UIDragCamera::draggableCamera, calvex::FA::Public);
    r.Method<&UIDragCamera::Awake>("Awake");
    r.Method<&UIDragCamera::OnPress>(kPressMessage);
    r.Method<&UIDragCamera::OnDrag>(kDragMessage);
    r.Method<&UIDragCamera::OnScroll>(kScrollMessage);
}

void UIDragCamera::Awake()
{
    // A camera that is already set wins over the search.
    if (draggableCamera.IsNull())
        draggableCamera = WidgetTools::FindUpward<UIDraggableCamera>(get_gameObject());
}

// Asked again for every notification, because this component can be disabled, its object
// deactivated or the camera destroyed after Awake. A failed check drops the notification without a
// message.
bool UIDragCamera::Forwards()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy() &&
           OrvelEngine::Object::Exists(calvex::Ref<OrvelEngine::Object>(draggableCamera.Get()));
}

void UIDragCamera::OnPress(bool isPressed)
{
    if (Forwards())
        draggableCamera->Press(isPressed);
}

void UIDragCamera::OnDrag(OrvelEngine::Vector2 delta)
{
    if (Forwards())
        draggableCamera->Drag(delta);
}

void UIDragCamera::OnScroll(float delta)
{
    if (Forwards())
        draggableCamera->Scroll(delta);
}
} // namespace WidgetKit

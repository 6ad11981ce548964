/*
 * Turns horizontal dragging into rotation about y. OnDrag is bound to the kit's drag message; it
 * first withdraws the click from the current touch, then rotates the target or, without one, the
 * transform cached by Start.
 */
#include "Scripts/WidgetKit/Examples/SpinWithMouse.h"

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"

using calvex::Ref;
using OrvelEngine::Quaternion;

namespace WidgetKit
{
void SpinWithMouse::Reflect(calvex::ClassBuilder<SpinWithMouse>& r)
{
    r.Field("target", &SpinWithMouse::target, calvex::FA::Public);
    r.Field("speed", &SpinWithMouse::speed, calvex::FA::Public);
    r.Field("mTrans", &SpinWithMouse::cachedTransform, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &SpinWithMouse::Ctor);
    r.Method<&SpinWithMouse::Start>("Start");
    r.Method<&SpinWithMouse::OnDrag>(kDragMessage);
}

void SpinWithMouse::Ctor()
{
    speed = 1.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void SpinWithMouse::Start()
{
    cachedTransform = get_transform();
}

void SpinWithMouse::OnDrag(OrvelEngine::Vector2 delta)
{
    if (!UICamera::currentTouch.IsNull())
        UICamera::currentTouch->clickNotification = UICamera::ClickNotification::None;
    // Chosen anew on each drag, so a target destroyed meanwhile gives way to this object.
    Ref<OrvelEngine::Transform> turned =
        OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(target.Get())) ? target : cachedTransform;
    if (turned.IsNull())
        return;
    // Dragging 100 to the right at speed 1 turns by -50 degrees. The turn stands on the left, so
    // it is about the parent's y axis and a tilted object keeps its tilt.
    turned->set_localRotation(Quaternion::Multiply(
        Quaternion::FromEulerDegrees(0.0f, -0.5f * delta.x * speed, 0.0f), turned->get_localRotation()));
}
} // namespace WidgetKit

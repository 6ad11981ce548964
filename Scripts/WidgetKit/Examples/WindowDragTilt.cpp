/*
 * Adds sideways movement to an angle that is pulled back to zero on every Update, and shows it as
 * a rotation about z. The angle and the last position carry over between updates, and OnEnable
 * must set the position and the transform before the first one.
 */
#include "Scripts/WidgetKit/Examples/WindowDragTilt.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"

using OrvelEngine::Quaternion;
using OrvelEngine::Vector3;

namespace WidgetKit
{
void WindowDragTilt::Reflect(calvex::ClassBuilder<WindowDragTilt>& r)
{
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("degrees", &WindowDragTilt::degrees, calvex::FA::Public);
    r.Field("mLastPos", &WindowDragTilt::lastPosition, runTime);
    r.Field("mTrans", &WindowDragTilt::cachedTransform, runTime);
    r.Field("mAngle", &WindowDragTilt::angle, runTime);
    r.Method(".ctor", &WindowDragTilt::Ctor);
    r.Method<&WindowDragTilt::OnEnable>("OnEnable");
    r.Method<&WindowDragTilt::Update>("Update");
}

void WindowDragTilt::Ctor()
{
    degrees = 30.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void WindowDragTilt::OnEnable()
{
    cachedTransform = get_transform();
    // Starting from the current position keeps a move made while disabled from counting as one big
    // tilt.
    lastPosition = cachedTransform->get_position();
}

void WindowDragTilt::Update()
{
    const Vector3 position = cachedTransform->get_position();
    // At 30 degrees per unit, a move of 0.1 to the right adds 3 degrees before the spring takes
    // its share.
    angle += (position.x - lastPosition.x) * degrees;
    lastPosition = position;
    angle = WidgetMath::SpringLerp(angle, 0.0f, 20.0f, OrvelEngine::Time::get_deltaTime());
    // Negated, so a move to the right gives a negative z angle.
    cachedTransform->set_localRotation(Quaternion::FromEulerDegrees(0.0f, 0.0f, -angle));
}
} // namespace WidgetKit

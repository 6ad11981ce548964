/*
 * Works out the window's yaw anew on every Update from its place in the camera's view. OnEnable
 * has to run first: it looks for a camera if none is set and caches the transform that the other
 * methods use unchecked. The local rotation is overwritten whole, so no turn builds up and any
 * other local rotation is lost.
 */
#include "Scripts/WidgetKit/Examples/WindowAutoYaw.h"

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

using calvex::Ref;
using OrvelEngine::Quaternion;

namespace WidgetKit
{
void WindowAutoYaw::Reflect(calvex::ClassBuilder<WindowAutoYaw>& r)
{
    r.Field("uiCamera", &WindowAutoYaw::uiCamera, calvex::FA::Public);
    r.Field("yawAmount", &WindowAutoYaw::yawAmount, calvex::FA::Public);
    r.Field("mTrans", &WindowAutoYaw::cachedTransform, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &WindowAutoYaw::Ctor);
    r.Method<&WindowAutoYaw::OnEnable>("OnEnable");
    r.Method<&WindowAutoYaw::OnDisable>("OnDisable");
    r.Method<&WindowAutoYaw::Update>("Update");
}

void WindowAutoYaw::Ctor()
{
    yawAmount = 20.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void WindowAutoYaw::OnEnable()
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(uiCamera.Get())))
        uiCamera = WidgetTools::CameraForLayer(get_gameObject()->get_layer());
    cachedTransform = get_transform();
}

void WindowAutoYaw::OnDisable()
{
    cachedTransform->set_localRotation(Quaternion::Identity());
}

void WindowAutoYaw::Update()
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(uiCamera.Get())))
        return;
    // Maps viewport x from 0..1 to -1..1: at 0.75 with a yawAmount of 20 the turn is 10 degrees.
    // It is not clamped, so a window beyond the edge turns further than yawAmount.
    const OrvelEngine::Vector3 v = uiCamera->WorldToViewportPoint(cachedTransform->get_position());
    cachedTransform->set_localRotation(
        Quaternion::FromEulerDegrees(0.0f, (v.x * 2.0f - 1.0f) * yawAmount, 0.0f));
}
} // namespace WidgetKit

#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

namespace WidgetKit
{
// Turns a window about y by where it is on the camera's view: up to yawAmount degrees at either
// side, none in the middle; back to no turn when disabled.
class WindowAutoYaw : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(WindowAutoYaw, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Camera> uiCamera;
    float yawAmount;
    calvex::Ref<OrvelEngine::Transform> cachedTransform;

    void Ctor();
    void OnEnable();
    void OnDisable();
    void Update();
};
} // namespace WidgetKit

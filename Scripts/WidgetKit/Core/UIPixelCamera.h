#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

// Makes the orthographic camera on its object show one world unit per screen
// pixel, times its transform's world scale: every frame the orthographic size
// becomes half the pixel height of the camera's viewport. A root scales its
// own hierarchy, so a root above one disables it at start.
namespace WidgetKit
{
class UIPixelCamera : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIPixelCamera, OrvelEngine::MonoBehaviour);

    calvex::Ref<OrvelEngine::Camera> cachedCamera;      // run-time
    calvex::Ref<OrvelEngine::Transform> transformCache; // run-time

    void Start();
    void Update();
};
} // namespace WidgetKit

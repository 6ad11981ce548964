#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

namespace WidgetKit
{
// Confines its camera's viewport to the screen rectangle two markers span as
// a reference camera (the main one by default) sees them, with an
// orthographic size in proportion to that rectangle's height. Nothing
// happens until both markers are set.
class UIViewport : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIViewport, OrvelEngine::MonoBehaviour);

    calvex::Ref<OrvelEngine::Camera> referenceCamera;
    calvex::Ref<OrvelEngine::Transform> markerTopLeft;
    calvex::Ref<OrvelEngine::Transform> markerBottomRight;
    float fullHeightSize;
    calvex::Ref<OrvelEngine::Camera> cachedCamera;

    void Ctor();
    void Start();
    void LateUpdate();
};
} // namespace WidgetKit

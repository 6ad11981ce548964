#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Tilts a window about z as it moves sideways, `degrees` per unit moved, springing back upright.
class WindowDragTilt : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(WindowDragTilt, OrvelEngine::MonoBehaviour);

public:
    float degrees;
    OrvelEngine::Vector3 lastPosition;
    calvex::Ref<OrvelEngine::Transform> cachedTransform;
    float angle;

    void Ctor();
    void OnEnable();
    void Update();
};
} // namespace WidgetKit

#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Turns the object towards a target, eased at `speed` per second, after everything has moved.
class LookAtTarget : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(LookAtTarget, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Transform> target;
    float speed;
    calvex::Ref<OrvelEngine::Transform> cachedTransform;

    void Ctor();
    void Start();
    void LateUpdate();
};
} // namespace WidgetKit

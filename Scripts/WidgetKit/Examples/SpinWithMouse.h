#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Dragging across the object turns a target (this object when none) about y; such a drag never
// ends in a click.
class SpinWithMouse : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SpinWithMouse, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Transform> target;
    float speed;
    calvex::Ref<OrvelEngine::Transform> cachedTransform;

    void Ctor();
    void Start();
    void OnDrag(OrvelEngine::Vector2 delta);
};
} // namespace WidgetKit

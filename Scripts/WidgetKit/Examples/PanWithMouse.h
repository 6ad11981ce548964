#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Turns the object a few degrees towards the pointer, eased: the pointer at a screen edge (or at
// `range` of the way there, range at least 0.1) gives the full `degrees` about y (x) and x (y).
class PanWithMouse : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(PanWithMouse, OrvelEngine::MonoBehaviour);

public:
    OrvelEngine::Vector2 degrees;
    float range;
    calvex::Ref<OrvelEngine::Transform> cachedTransform;
    OrvelEngine::Quaternion startRotation;
    OrvelEngine::Vector2 offset;

    void Ctor();
    void Start();
    void Update();
};
} // namespace WidgetKit

#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Physics/Rigidbody.h"

namespace WidgetKit
{
// Turns the object at `rotationsPerSecond` about each axis: the transform every frame, or, with a
// rigid body, the body in the fixed step only.
class Spin : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Spin, OrvelEngine::MonoBehaviour);

public:
    OrvelEngine::Vector3 rotationsPerSecond;
    bool ignoreTimeScale;
    calvex::Ref<OrvelEngine::Rigidbody> body;
    calvex::Ref<OrvelEngine::Transform> cachedTransform;

    void Ctor();
    void Start();
    void Update();
    void FixedUpdate();
    void ApplyDelta(float delta);
};
} // namespace WidgetKit

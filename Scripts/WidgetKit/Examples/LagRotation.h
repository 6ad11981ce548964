#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Follows its parent's turning with a lag: the object keeps its rotation relative to the parent,
// reached by spherical interpolation at `speed` per second. Without a parent it stays put.
class LagRotation : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(LagRotation, OrvelEngine::MonoBehaviour);

public:
    float speed;
    bool ignoreTimeScale;
    calvex::Ref<OrvelEngine::Transform> cachedTransform;
    OrvelEngine::Quaternion relative;
    OrvelEngine::Quaternion absolute;

    void Ctor();
    void Start();
    void Update();
    void SnapToTarget() { Interpolate(1000.0f); }

private:
    void Interpolate(float delta);
};
} // namespace WidgetKit

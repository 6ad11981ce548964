#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Follows its parent's movement with a lag per axis: the object keeps its place relative to the
// parent, but reaches it at `speed` per second on each axis. Without a parent it stays put.
class LagPosition : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(LagPosition, OrvelEngine::MonoBehaviour);

public:
    OrvelEngine::Vector3 speed;
    bool ignoreTimeScale;
    calvex::Ref<OrvelEngine::Transform> cachedTransform;
    OrvelEngine::Vector3 relative;
    OrvelEngine::Vector3 absolute;
    bool started;

    void Ctor();
    void Awake();
    void OnEnable();
    void Start();
    void Update();
    void SnapToTarget() { Interpolate(1000.0f); }

private:
    void ResetPosition();
    void Interpolate(float delta);
};
} // namespace WidgetKit

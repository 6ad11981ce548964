#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"

namespace WidgetKit
{
// Springs the object toward a target position (local, or world with
// useWorldSpace) in whole-millisecond steps of the kit's spring. It snaps
// onto the target once the squared distance left is at most a thousandth
// (world) or a hundred-thousandth (local) of the squared distance at the
// start of the run, then disables itself and calls onFinished and the
// finish message once. A start while running keeps the run's snap distance.
class SpringPosition : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SpringPosition, OrvelEngine::MonoBehaviour);

    using FinishedHandler = calvex::Delegate<void()>;
    using Vector3 = OrvelEngine::Vector3;
    template <class T> using Ref = calvex::Ref<T>;

    Vector3 targetPosition;
    float strength;
    bool useWorldSpace;
    bool useUnscaledTime;
    bool refreshScrollView;
    Ref<calvex::DelegateList> onFinished;
    Ref<OrvelEngine::GameObject> finishReceiver;
    Ref<calvex::String> finishMessage;
    Ref<OrvelEngine::Transform> cachedTransform;
    float threshold;
    Ref<OrvelEngine::Component> scrollView;

    // The spring whose finish is being reported, null otherwise.
    static Ref<SpringPosition> current;

    void Ctor();

    // The object's spring (added when missing) heading for the local
    // position at the strength, enabled, with no finished callback.
    static Ref<SpringPosition> Begin(const Ref<OrvelEngine::GameObject>& object, Vector3 position,
                                     float strength);
    // The core's spring start.
    static Ref<OrvelEngine::Component> BeginFromCore(const Ref<OrvelEngine::GameObject>& object,
                                                     Vector3 position, float strength);

    void Start();
    void Update();

private:
    void NotifyFinished();
};
} // namespace WidgetKit

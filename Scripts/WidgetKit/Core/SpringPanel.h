#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"

namespace WidgetKit
{
class UIPanel;

// Slides a clipping panel's content to a target local position with
// spring-like easing on the unscaled clock: the object moves and the panel's
// clip offset moves the other way, so the clip window stays put on screen.
// It runs while enabled and disables itself on arrival (within 0.1 units,
// snapping exactly onto the target), then calls onFinished once.
class SpringPanel : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SpringPanel, OrvelEngine::MonoBehaviour);

    using FinishedHandler = calvex::Delegate<void()>;

    OrvelEngine::Vector3 springTarget;
    float strength;
    calvex::Ref<calvex::DelegateList> onFinished;
    calvex::Ref<UIPanel> panel;
    calvex::Ref<OrvelEngine::Transform> cachedTransform;
    calvex::Ref<OrvelEngine::Component> scrollView;

    // The spring panel whose finished callback is running, null otherwise.
    static calvex::Ref<SpringPanel> current;

    void Ctor();

    // The object's spring panel (added when missing) heading for the target
    // at the strength, enabled, with no finished callback: the caller sets it
    // after starting.
    static calvex::Ref<SpringPanel> Begin(const calvex::Ref<OrvelEngine::GameObject>& object,
                                          OrvelEngine::Vector3 target, float strength);

    void Start();
    void Update();
    // One step of the frame's unscaled duration; derived springs may replace it.
    virtual void Advance();
    // One step of a given duration in seconds.
    void Step(float deltaTime);
};
} // namespace WidgetKit

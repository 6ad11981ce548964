/*
 * Eases a panel's transform toward a target and shifts the clip offset by the opposite amount in
 * the same step. Begin sets up and enables the spring; from then on Update goes through the
 * replaceable Advance to Step, which does the work. Step moves the transform first, then the clip
 * offset, then refreshes the scroll bars, and calls the finished handlers last, when all three are
 * settled.
 */
#include "Scripts/WidgetKit/Core/SpringPanel.h"

#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

using calvex::Ref;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

namespace WidgetKit
{
namespace
{
// Closer than this (0.1 units) the spring snaps onto its target.
constexpr float kArrivalSquared = 0.01f;
} // namespace

Ref<SpringPanel> SpringPanel::current;

void SpringPanel::Reflect(calvex::ClassBuilder<SpringPanel>& r)
{
    using calvex::FA::Public;
    r.Field("springTarget", &SpringPanel::springTarget, Public);
    r.Field("strength", &SpringPanel::strength, Public);
    r.Field("onFinished", &SpringPanel::onFinished, Public);
    r.Field("panel", &SpringPanel::panel, calvex::FA::Private);
    r.Field("cachedTransform", &SpringPanel::cachedTransform, calvex::FA::Private);
    r.Field("scrollView", &SpringPanel::scrollView, calvex::FA::Private);
    r.StaticField("current", &SpringPanel::current, Public);
    r.Method(".ctor", &SpringPanel::Ctor);
    r.Method<&SpringPanel::Start>("Start");
    r.Method<&SpringPanel::Update>("Update");
}

void SpringPanel::Ctor()
{
    springTarget = Vector3{0.0f, 0.0f, 0.0f};
    strength = 10.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

Ref<SpringPanel> SpringPanel::Begin(const Ref<OrvelEngine::GameObject>& object, Vector3 target,
                                    float strength)
{
    // An object's existing spring is reused, so a second Begin redirects the running motion and
    // drops the callback set for the first.
    Ref<SpringPanel> spring = WidgetTools::GetOrAddComponent<SpringPanel>(object);
    spring->springTarget = target;
    spring->strength = strength;
    spring->onFinished = Ref<calvex::DelegateList>();
    spring->set_enabled(true);
    return spring;
}

void SpringPanel::Start()
{
    panel = GetComponent<UIPanel>();
    scrollView = FindScrollView(get_gameObject());
    cachedTransform = get_transform();
}

void SpringPanel::Update()
{
    Advance();
}

void SpringPanel::Advance()
{
    Step(UnscaledClock::GetDeltaTime());
}

void SpringPanel::Step(float delta)
{
    // Step can run before the engine has called Start; an empty cachedTransform shows that the
    // look-ups are still to be done.
    if (cachedTransform.IsNull())
        Start();
    const Vector3 before = cachedTransform->get_localPosition();
    Vector3 after = Vector3::Lerp(before, springTarget, WidgetMath::SpringLerp(strength, delta));
    bool finished = false;
    // Squared lengths are compared, which spares a square root: a remaining gap of (0.06, 0.06, 0)
    // gives 0.0072, below 0.01, and snaps.
    if (Vector3::SqrLengthOf(Vector3::Subtract(after, springTarget)) < kArrivalSquared)
    {
        after = springTarget;
        // Disabling comes before the callback, so a handler that calls Begin on this object leaves
        // the spring enabled.
        set_enabled(false);
        finished = true;
    }
    cachedTransform->set_localPosition(after);
    // Measured after the snap, so the clip offset also takes the last jump and does not drift from
    // the position.
    const Vector3 moved = Vector3::Subtract(after, before);
    if (!panel.IsNull())
    {
        const Vector2 clip = panel->GetClipOffset();
        panel->SetClipOffset(Vector2{clip.x - moved.x, clip.y - moved.y});
    }
    const ControlHooks& hooks = GetControlHooks();
    if (!scrollView.IsNull() && hooks.updateScrollBars != nullptr)
        hooks.updateScrollBars(scrollView, false);
    if (finished && !onFinished.IsNull())
    {
        current = Ref<SpringPanel>(this);
        FinishedHandler::CallList(onFinished.Get());
        current = Ref<SpringPanel>();
    }
}
} // namespace WidgetKit

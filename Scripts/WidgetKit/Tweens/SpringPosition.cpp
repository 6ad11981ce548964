/*
 * Moves an object toward a target position by a share of the remaining distance in each Update,
 * then reports the arrival and switches itself off. Begin sets up a run and Update carries it out,
 * with the enabled flag marking whether a run is on. The field threshold links the two: zero means
 * the run's snap distance is still to be measured, so Begin clears it when it wakes a disabled
 * spring. The static field current is set only while the finish callbacks run.
 */
#include "Scripts/WidgetKit/Tweens/SpringPosition.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

using calvex::Ref;
using OrvelEngine::Vector3;

namespace WidgetKit
{
namespace
{
// The snap distance's share of the starting distance, squared.
constexpr float kWorldSnap = 0.001f;
constexpr float kLocalSnap = 0.00001f;
} // namespace

Ref<SpringPosition> SpringPosition::current;

void SpringPosition::Reflect(calvex::ClassBuilder<SpringPosition>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    r.Field("targetPosition", &SpringPosition::targetPosition, Public);
    r.Field("strength", &SpringPosition::strength, Public);
    r.Field("useWorldSpace", &SpringPosition::useWorldSpace, Public);
    r.Field("useUnscaledTime", &SpringPosition::useUnscaledTime, Public);
    r.Field("refreshScrollView", &SpringPosition::refreshScrollView, Public);
    r.Field("onFinished", &SpringPosition::onFinished, Public);
    r.Field("finishReceiver", &SpringPosition::finishReceiver, Public);
    r.Field("finishMessage", &SpringPosition::finishMessage, Public);
    r.Field("cachedTransform", &SpringPosition::cachedTransform, Private);
    r.Field("threshold", &SpringPosition::threshold, Private);
    r.Field("scrollView", &SpringPosition::scrollView, Private);
    r.StaticField("current", &SpringPosition::current, Public);
    r.Method(".ctor", &SpringPosition::Ctor);
    r.Method("Begin", &SpringPosition::Begin);
    r.Method<&SpringPosition::Start>("Start");
    r.Method<&SpringPosition::Update>("Update");
}

void SpringPosition::Ctor()
{
    targetPosition = Vector3{0, 0, 0};
    strength = 10.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

Ref<SpringPosition> SpringPosition::Begin(const Ref<OrvelEngine::GameObject>& object, Vector3 position,
                                          float strength)
{
    Ref<SpringPosition> spring = WidgetTools::GetOrAddComponent<SpringPosition>(object);
    spring->targetPosition = position;
    spring->strength = strength;
    // Drops the callback of an earlier run, so a caller that wants one sets it after Begin
    // returns. The finish receiver and message are left as they were.
    spring->onFinished = Ref<calvex::DelegateList>();
    if (!spring->get_enabled())
    {
        // Zero makes the next Update measure the snap distance from wherever the object then
        // stands.
        spring->threshold = 0.0f;
        spring->set_enabled(true);
    }
    return spring;
}

Ref<OrvelEngine::Component> SpringPosition::BeginFromCore(const Ref<OrvelEngine::GameObject>& object,
                                                          Vector3 position, float strength)
{
    return Ref<OrvelEngine::Component>(Begin(object, position, strength).Get());
}

void SpringPosition::Start()
{
    cachedTransform = get_transform();
    if (!refreshScrollView)
        return;
    // Climbs from the object itself through its parents and stops at the first scroll view found,
    // or at the root with none.
    for (Ref<OrvelEngine::Transform> t = cachedTransform; !t.IsNull() && scrollView.IsNull();
         t = t->get_parent())
        scrollView = FindScrollView(t->get_gameObject());
}

void SpringPosition::Update()
{
    if (cachedTransform.IsNull())
        cachedTransform = get_transform();
    const float delta = useUnscaledTime ? UnscaledClock::GetDeltaTime() : OrvelEngine::Time::get_deltaTime();
    Vector3 position = useWorldSpace ? cachedTransform->get_position() : cachedTransform->get_localPosition();
    // Measured before the move, on the full distance. From 100 units away the square is 10000, so
    // a local run snaps at a squared distance of 0.1 (about 0.32 units) and a world run at 10
    // (about 3.2 units). If the object already stands on the target this stays 0, and the test
    // below still passes as 0 >= 0.
    if (threshold == 0.0f)
        threshold = Vector3::SqrLengthOf(Vector3::Subtract(targetPosition, position)) *
                    (useWorldSpace ? kWorldSnap : kLocalSnap);
    position = Vector3::Lerp(position, targetPosition, WidgetMath::SpringLerp(strength, delta));
    const bool arrived = threshold >= Vector3::SqrLengthOf(Vector3::Subtract(targetPosition, position));
    // Lands exactly on the target before the position is written, so no small remainder is left.
    if (arrived)
        position = targetPosition;
    if (useWorldSpace)
        cachedTransform->set_position(position);
    else
        cachedTransform->set_localPosition(position);
    if (arrived)
    {
        NotifyFinished();
        set_enabled(false);
    }
    // Runs after the move, so the scroll bars follow the new position, on the arriving frame too.
    const ControlHooks& hooks = GetControlHooks();
    if (!scrollView.IsNull() && hooks.updateScrollBars != nullptr)
        hooks.updateScrollBars(scrollView, true);
}

void SpringPosition::NotifyFinished()
{
    // The finished handlers take no arguments; current tells them which spring is reporting.
    current = Ref<SpringPosition>(this);
    if (!onFinished.IsNull())
        FinishedHandler::CallList(onFinished.Get());
    if (!finishReceiver.IsNull() && !finishMessage.IsNull() && finishMessage->Length() > 0)
        finishReceiver->SendMessage(finishMessage, Ref<calvex::MObject>(this),
                                    OrvelEngine::SendMessageOptions::DontRequireReceiver);
    current = Ref<SpringPosition>();
}
} // namespace WidgetKit

/*
 * Drives one object's animation by hand, a legacy Animation or an Animator, from its start until a
 * step finds it at its end. The static Play forms get the object active, fetch or add its player
 * and hand over to the member Play, which sets lastDirection, arms notifyPending and enables the
 * component. Update then feeds unscaled frame time to Step, which advances and, once nothing is
 * still moving, disables the component and calls ReportFinish. The shared static current marks the
 * player whose callbacks are running, so reports do not nest.
 */
#include "Scripts/WidgetKit/Core/ActiveAnimation.h"

#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <cmath>

using calvex::Ref;
using OrvelEngine::AnimationState;

namespace WidgetKit
{
namespace
{
bool IsEmpty(const Ref<calvex::String>& text)
{
    return text.IsNull() || text->Length() == 0;
}

// Liveness is asked of the engine instead of being read from the Ref alone. Callers holding a
// derived type rewrap the raw pointer as an Object reference first.
bool Alive(const calvex::Ref<OrvelEngine::Object>& object)
{
    return OrvelEngine::Object::Exists(object);
}

// Activates an inactive object and refreshes the panels below it, which were not built while it was
// inactive; false when the enable condition leaves the object as it is.
bool MakeActive(const Ref<OrvelEngine::GameObject>& object, int32_t enableCondition)
{
    // An object already active in the hierarchy passes whatever the condition is, so
    // enableCondition matters just for inactive ones.
    if (object->get_activeInHierarchy())
        return true;
    if (enableCondition != 1)
        return false;
    WidgetTools::SetActive(object, true);
    OrvelEngine::ArrayOf<UIPanel> panels = object->GetComponentsInChildren<UIPanel>();
    for (uint32_t i = 0; i < panels->Length(); ++i)
        (*panels)[i]->Refresh();
    return true;
}

// Calls visit with every state of the animation.
template <class Visit> void ForEachState(const Ref<OrvelEngine::Animation>& animation, Visit visit)
{
    // The count is read once, so visit must not add or remove states. There is no early exit
    // either: a visitor that has its answer has to skip the remaining states itself, as IsPlaying
    // does.
    const int32_t count = animation->GetStateCount();
    for (int32_t i = 0; i < count; ++i)
        visit(animation->GetStateAtIndex(i));
}
} // namespace

Ref<ActiveAnimation> ActiveAnimation::current;

void ActiveAnimation::Reflect(calvex::ClassBuilder<ActiveAnimation>& r)
{
    using calvex::FA::Public;
    // The play's own state is registered as not serialized, so a stored component brings back its
    // callbacks and legacy receiver but not a play in progress.
    constexpr uint16_t kState = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("finishedCallbacks", &ActiveAnimation::finishedCallbacks, Public);
    r.Field("legacyReceiver", &ActiveAnimation::legacyReceiver, Public);
    r.Field("legacyMessage", &ActiveAnimation::legacyMessage, Public);
    r.Field("animation", &ActiveAnimation::animation, kState);
    r.Field("lastDirection", &ActiveAnimation::lastDirection, kState);
    r.Field("disableDirection", &ActiveAnimation::disableDirection, kState);
    r.Field("notifyPending", &ActiveAnimation::notifyPending, kState);
    r.Field("animator", &ActiveAnimation::animator, kState);
    r.Field("stateName", &ActiveAnimation::stateName, kState);
    r.StaticField("current", &ActiveAnimation::current, Public);
    r.Method(".ctor", &ActiveAnimation::Ctor);
    r.Method("GetPlaybackTime", &ActiveAnimation::GetPlaybackTime);
    r.Method("IsPlaying", &ActiveAnimation::IsPlaying);
    r.Method("Finish", &ActiveAnimation::Finish);
    r.Method("Reset", &ActiveAnimation::Reset);
    // Play is overloaded, so each registration casts to the exact signature; without the cast the
    // member pointer would be ambiguous.
    r.Method("Play", static_cast<void (ActiveAnimation::*)(const Ref<calvex::String>&, int32_t)>(
                         &ActiveAnimation::Play));
    r.Method("Play",
             static_cast<Ref<ActiveAnimation> (*)(const Ref<Animation>&, const Ref<calvex::String>&, int32_t,
                                                  int32_t, int32_t)>(&ActiveAnimation::Play));
    r.Method(
        "Play",
        static_cast<Ref<ActiveAnimation> (*)(const Ref<Animation>&, const Ref<calvex::String>&, int32_t)>(
            &ActiveAnimation::Play));
    r.Method("Play",
             static_cast<Ref<ActiveAnimation> (*)(const Ref<Animation>&, int32_t)>(&ActiveAnimation::Play));
    r.Method("Play",
             static_cast<Ref<ActiveAnimation> (*)(const Ref<Animator>&, const Ref<calvex::String>&, int32_t,
                                                  int32_t, int32_t)>(&ActiveAnimation::Play));
    r.Method<&ActiveAnimation::Start>("Start");
    r.Method<&ActiveAnimation::Update>("Update");
}

void ActiveAnimation::Ctor()
{
    // The list has to exist from construction on, because the static Play forms clear it right
    // after fetching or adding the component.
    finishedCallbacks = EventDelegate::List::New();
    stateName = calvex::String::FromUtf8("");
    OrvelEngine::MonoBehaviour::Ctor();
}

bool ActiveAnimation::HasAnimation()
{
    return Alive(Ref<OrvelEngine::Object>(animation.Get()));
}

bool ActiveAnimation::HasAnimator()
{
    return Alive(Ref<OrvelEngine::Object>(animator.Get()));
}

float ActiveAnimation::GetPlaybackTime()
{
    // The clamp lets IsPlaying compare exactly with 0 or 1: a backward step that lands on -0.02
    // reads as 0, and a forward one at 1.3 reads as 1.
    return OrvelEngine::Mathf::Clamp01(animator->GetCurrentAnimatorStateInfo(0).get_normalizedTime());
}

bool ActiveAnimation::IsPlaying()
{
    if (HasAnimation())
    {
        // One state short of its end is enough. With no direction set yet, any state the animation
        // reports as playing counts, whatever its time.
        bool playing = false;
        ForEachState(animation,
                     [&](const Ref<AnimationState>& state)
                     {
                         if (playing || !animation->IsPlaying(state->get_name()))
                             return;
                         if (lastDirection == 1)
                             playing = state->get_time() < state->get_length();
                         else if (lastDirection == -1)
                             playing = state->get_time() > 0.0f;
                         else
                             playing = true;
                     });
        return playing;
    }
    if (HasAnimator())
        return GetPlaybackTime() != (lastDirection == -1 ? 0.0f : 1.0f);
    return false;
}

// Moves the time without reporting anything itself. While the component is enabled, the next Step
// with a non-zero delta finds the states at their ends and reports the finish from there.
void ActiveAnimation::Finish()
{
    if (HasAnimation())
    {
        // All states are moved, including those not playing now. Before the first play
        // lastDirection is 0 and their times stay as they are.
        ForEachState(animation,
                     [&](const Ref<AnimationState>& state)
                     {
                         if (lastDirection == -1)
                             state->set_time(0.0f);
                         else if (lastDirection == 1)
                             state->set_time(state->get_length());
                     });
        animation->Sample();
    }
    else if (HasAnimator())
        animator->Play(stateName, 0, lastDirection == 1 ? 1.0f : 0.0f);
}

// The mirror of Finish: backward plays return to the full length, forward ones to 0. For a legacy
// animation nothing is sampled here, so the pose follows with the next sample.
void ActiveAnimation::Reset()
{
    if (HasAnimation())
        ForEachState(animation,
                     [&](const Ref<AnimationState>& state)
                     {
                         if (lastDirection == -1)
                             state->set_time(state->get_length());
                         else if (lastDirection == 1)
                             state->set_time(0.0f);
                     });
    else if (HasAnimator())
        animator->Play(stateName, 0, lastDirection == -1 ? 1.0f : 0.0f);
}

void ActiveAnimation::Play(const Ref<calvex::String>& name, int32_t direction)
{
    // Resolves the toggle before anything uses the direction: after a forward play 0 becomes -1,
    // and after a backward play or none at all it becomes 1.
    if (direction == 0)
        direction = lastDirection == 1 ? -1 : 1;
    if (HasAnimation())
    {
        // This component advances and samples the states, so the animation's own playback stays off.
        set_enabled(true);
        animation->set_enabled(false);
        // A clip that is already playing is not started again, so turning it round continues from
        // its present time instead of jumping.
        const bool allStates = IsEmpty(name);
        if (allStates && !animation->get_isPlaying())
            animation->Play();
        else if (!allStates && !animation->IsPlaying(name))
            animation->Play(name);
        const float sign = static_cast<float>(direction);
        ForEachState(animation,
                     [&](const Ref<AnimationState>& state)
                     {
                         if (!allStates && !calvex::StringEquals(state->get_name().Get(), name.Get()))
                             return;
                         // The magnitude of the speed is kept and its sign replaced, as
                         // AdvanceStates takes the direction from that sign. A state at speed -1.5
                         // played forward gets 1.5, and playing it forward again leaves 1.5.
                         state->set_speed(std::fabs(state->get_speed()) * sign);
                         // A state resting at the end it is about to run towards is sent to the
                         // opposite end; otherwise the first step would finish the play at once. A
                         // state anywhere between keeps its time.
                         if (direction == 1 && state->get_time() == state->get_length())
                             state->set_time(0.0f);
                         else if (direction == -1 && state->get_time() == 0.0f)
                             state->set_time(state->get_length());
                     });
        lastDirection = direction;
        notifyPending = true;
        animation->Sample();
        return;
    }
    if (!HasAnimator())
        return;
    // Applies to the same state still under way. A different name, a finished play or a disabled
    // component starts afresh below.
    if (get_enabled() && IsPlaying() && calvex::StringEquals(stateName.Get(), name.Get()))
    {
        lastDirection = direction; // the running state turns round where it is
        return;
    }
    // A fresh start enters the state on layer 0 at normalised time 0 going forward or 1 going
    // backward, and arms a new finish report.
    set_enabled(true);
    notifyPending = true;
    lastDirection = direction;
    stateName = name;
    animator->Play(name, 0, direction == 1 ? 0.0f : 1.0f);
}

Ref<ActiveAnimation> ActiveAnimation::Play(const Ref<Animation>& animation, const Ref<calvex::String>& name,
                                           int32_t direction, int32_t enableCondition,
                                           int32_t disableCondition)
{
    // The animation must not be null, since its object is read before anything else is checked.
    Ref<OrvelEngine::GameObject> object = animation->get_gameObject();
    if (!MakeActive(object, enableCondition))
        return Ref<ActiveAnimation>();
    Ref<ActiveAnimation> player = WidgetTools::GetOrAddComponent<ActiveAnimation>(object);
    player->animation = animation;
    player->disableDirection = disableCondition;
    // Callbacks left by an earlier user of the same player go before the new play begins. Callers
    // therefore add theirs to the returned player, after this call.
    player->finishedCallbacks->Clear();
    player->Play(name, direction);
    // The first pose shows at once, not a frame later.
    animation->Sample();
    return player;
}

Ref<ActiveAnimation> ActiveAnimation::Play(const Ref<Animation>& animation, const Ref<calvex::String>& name,
                                           int32_t direction)
{
    return Play(animation, name, direction, 0, 0);
}

Ref<ActiveAnimation> ActiveAnimation::Play(const Ref<Animation>& animation, int32_t direction)
{
    return Play(animation, Ref<calvex::String>(), direction, 0, 0);
}

Ref<ActiveAnimation> ActiveAnimation::Play(const Ref<Animator>& animator, const Ref<calvex::String>& name,
                                           int32_t direction, int32_t enableCondition,
                                           int32_t disableCondition)
{
    Ref<OrvelEngine::GameObject> object = animator->get_gameObject();
    // Condition 2 skips the activity check altogether, so the object stays inactive if it was and
    // the player is still returned.
    if (enableCondition != 2 && !MakeActive(object, enableCondition))
        return Ref<ActiveAnimation>();
    Ref<ActiveAnimation> player = WidgetTools::GetOrAddComponent<ActiveAnimation>(object);
    player->animator = animator;
    player->disableDirection = disableCondition;
    player->finishedCallbacks->Clear();
    player->Play(name, direction);
    animator->Update(0.0f);
    return player;
}

void ActiveAnimation::Start()
{
    // A scene that has both kinds of finish report keeps only the callback list.
    if (Alive(Ref<OrvelEngine::Object>(legacyReceiver.Get())) && EventDelegate::IsValid(finishedCallbacks))
    {
        legacyReceiver = Ref<GameObject>();
        legacyMessage = Ref<calvex::String>();
    }
}

void ActiveAnimation::Update()
{
    Step(UnscaledClock::GetDeltaTime());
}

void ActiveAnimation::Step(float delta)
{
    // A frame in which no time passed changes nothing and cannot end a play, not even one that
    // already stands at its end.
    if (delta == 0.0f)
        return;
    if (HasAnimator())
    {
        animator->Update(lastDirection == -1 ? -delta : delta);
        if (IsPlaying())
            return;
        animator->set_enabled(false);
        // The component is disabled before ReportFinish runs. A callback that starts a new play
        // enables it again, and that must not be undone afterwards.
        set_enabled(false);
    }
    else if (HasAnimation())
    {
        const bool playing = AdvanceStates(delta);
        // Sampling comes before the test for the end, so the final pose is shown on the last step
        // too.
        animation->Sample();
        if (playing)
            return;
        set_enabled(false);
    }
    else
    {
        set_enabled(false);
        return;
    }
    ReportFinish();
}

bool ActiveAnimation::AdvanceStates(float delta)
{
    bool playing = false;
    ForEachState(animation,
                 [&](const Ref<AnimationState>& state)
                 {
                     if (!animation->IsPlaying(state->get_name()))
                         return;
                     // Moves by the signed speed and stops exactly at the end. With length 1,
                     // speed 2, time 0.9 and delta 0.1, the time would be 1.1, so it is set to 1
                     // and the state counts as finished. At speed -2 from 0.1 it would be -0.1 and
                     // is set to 0.
                     const float move = state->get_speed() * delta;
                     const float time = state->get_time() + move;
                     const float end = move < 0.0f ? 0.0f : state->get_length();
                     const bool before = move < 0.0f ? time > 0.0f : time < end;
                     state->set_time(before ? time : end);
                     // Joined with or, so a long state keeps the play going after shorter ones
                     // have reached their ends.
                     playing = playing || before;
                 });
    return playing;
}

void ActiveAnimation::ReportFinish()
{
    if (notifyPending)
    {
        // Cleared before the callbacks run, so a play started by one of them can arm its own
        // report. It is cleared even when current is taken, so a finish nested in another's
        // callbacks is not reported later either.
        notifyPending = false;
        if (current.IsNull())
        {
            current = Ref<ActiveAnimation>(this);
            EventDelegate::Execute(finishedCallbacks);
            if (Alive(Ref<OrvelEngine::Object>(legacyReceiver.Get())) && !IsEmpty(legacyMessage))
                legacyReceiver->SendMessage(legacyMessage,
                                            OrvelEngine::SendMessageOptions::DontRequireReceiver);
            current = Ref<ActiveAnimation>();
        }
    }
    // Separate from the report: a finish whose callbacks were suppressed still deactivates the
    // object. The test for 0 keeps "never" from matching a lastDirection that is still 0.
    if (disableDirection != 0 && disableDirection == lastDirection)
        WidgetTools::SetActive(get_gameObject(), false);
}
} // namespace WidgetKit

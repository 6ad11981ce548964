#pragma once

#include "Scripts/EngineAPI/Animation/Animation.h"
#include "Scripts/EngineAPI/Animation/Animator.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"

#include <cstdint>

namespace WidgetKit
{
// Plays an animation of its object forward or backward on the unscaled clock, so that interface
// animations run while the game is paused: a legacy Animation, whose states this component advances
// and samples itself (the Animation component stays disabled), or an Animator, updated by the frame's
// unscaled delta (its negative backward). It runs while enabled and disables itself when the play
// ends; then, once per play, it runs finishedCallbacks with current set to itself, sends
// legacyMessage to legacyReceiver, and deactivates its object when the play ended in the direction
// disableDirection names. A finish reached while another one's callbacks run reports nothing.
class ActiveAnimation : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ActiveAnimation, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using Animation = OrvelEngine::Animation;
    using Animator = OrvelEngine::Animator;
    using GameObject = OrvelEngine::GameObject;

    // Directions: -1 backward, 0 the other way than the last play (forward at first), 1 forward.
    // Enable conditions of the static plays: 0 nothing on an inactive object, 1 activate it first,
    // 2 play whatever its state (the Animator form only; the Animation form reads it as 0).
    // Disable conditions are directions: 0 never deactivates.

    Ref<EventDelegate::List> finishedCallbacks;
    Ref<GameObject> legacyReceiver;
    Ref<calvex::String> legacyMessage;
    Ref<Animation> animation;      // run-time
    int32_t lastDirection;         // run-time
    int32_t disableDirection;      // run-time
    bool notifyPending;            // run-time
    Ref<Animator> animator;        // run-time
    Ref<calvex::String> stateName; // run-time

    // The instance whose finished callbacks are running, null otherwise.
    static Ref<ActiveAnimation> current;

    void Ctor();

    // The animator's layer-0 state's normalised time clamped to 0..1.
    float GetPlaybackTime();
    bool IsPlaying();
    // Jumps to the end, or back to the start, of the current direction.
    void Finish();
    void Reset();
    // Plays a clip (a null or empty name: the default clip and every state) or an animator state.
    void Play(const Ref<calvex::String>& name, int32_t direction);

    // The object's player (added when missing, its callbacks cleared), playing with the first pose
    // shown; null when the object is inactive and the enable condition does not activate it.
    static Ref<ActiveAnimation> Play(const Ref<Animation>& animation, const Ref<calvex::String>& name,
                                     int32_t direction, int32_t enableCondition, int32_t disableCondition);
    static Ref<ActiveAnimation> Play(const Ref<Animation>& animation, const Ref<calvex::String>& name,
                                     int32_t direction);
    static Ref<ActiveAnimation> Play(const Ref<Animation>& animation, int32_t direction);
    static Ref<ActiveAnimation> Play(const Ref<Animator>& animator, const Ref<calvex::String>& name,
                                     int32_t direction, int32_t enableCondition, int32_t disableCondition);

    void Start();
    void Update();
    // One step of a given unscaled duration in seconds; Update passes the frame's.
    void Step(float delta);

private:
    bool HasAnimation();
    bool HasAnimator();
    // Whether any playing legacy state is still short of its end after moving by delta.
    bool AdvanceStates(float delta);
    void ReportFinish();
};
} // namespace WidgetKit

/*
 * Starts an idle animation and breaks it up with other clips at random intervals. Start sorts the
 * animation's states by clip name into the idle clip and the list of breaks; Update waits for
 * `nextBreak`, picks a clip from that list, cross-fades to it and sets the next time. A component
 * that finds nothing to play destroys itself.
 */
#include "Scripts/WidgetKit/Examples/PlayIdleAnimations.h"

#include "Scripts/EngineAPI/Animation/AnimationState.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Math/Random.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Scripts/WidgetKit/Examples/ExampleTexts.h"

#include <string>

using calvex::Ref;
using OrvelEngine::AnimationClip;

namespace WidgetKit
{
void PlayIdleAnimations::Reflect(calvex::ClassBuilder<PlayIdleAnimations>& r)
{
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("mAnim", &PlayIdleAnimations::animation, runTime);
    r.Field("mIdle", &PlayIdleAnimations::idle, runTime);
    r.Field("mBreaks", &PlayIdleAnimations::breaks, runTime);
    r.Field("mNextBreak", &PlayIdleAnimations::nextBreak, runTime);
    r.Field("mLastIndex", &PlayIdleAnimations::lastIndex, runTime);
    r.Method(".ctor", &PlayIdleAnimations::Ctor);
    r.Method<&PlayIdleAnimations::Start>("Start");
    r.Method<&PlayIdleAnimations::Update>("Update");
}

void PlayIdleAnimations::Ctor()
{
    // Created here so that Start can add to the list and Update can count it without a null test.
    breaks = calvex::List<Ref<AnimationClip>>::New();
    OrvelEngine::MonoBehaviour::Ctor();
}

void PlayIdleAnimations::Start()
{
    animation = GetComponentInChildren<OrvelEngine::Animation>();
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(animation.Get())))
    {
        const Ref<calvex::String> path = WidgetTools::GetHierarchyPath(get_gameObject());
        OrvelEngine::Debug::LogWarning(calvex::NewString(path->ToUtf8() + kNoAnimationWarning));
        OrvelEngine::Object::Destroy(Ref<OrvelEngine::Object>(this));
        // The loop below goes through the animation, so it must not be reached without one.
        return;
    }
    // Copied into an owned string because the view points into a string that only this expression
    // holds.
    const std::u16string idleName(calvex::NewString(kIdleClipName)->View());
    for (int32_t i = 0; i < animation->GetStateCount(); ++i)
    {
        Ref<OrvelEngine::AnimationState> state = animation->GetStateAtIndex(i);
        Ref<AnimationClip> clip = state->get_clip();
        if (clip.IsNull())
            continue;
        const std::u16string_view name = clip->get_name()->View();
        if (name == idleName)
        {
            // The idle clip sits on layer 0 and the breaks on layer 1, which keeps the two kinds
            // apart when a break is faded in.
            state->set_layer(0);
            idle = clip;
            animation->Play(clip->get_name());
        }
        else if (name.substr(0, idleName.size()) == idleName)
        {
            state->set_layer(1);
            breaks->Add(clip);
        }
    }
    if (breaks->Count() == 0)
        OrvelEngine::Object::Destroy(Ref<OrvelEngine::Object>(this));
}

void PlayIdleAnimations::Update()
{
    const float now = OrvelEngine::Time::get_time();
    // The empty-list test also covers a component that Start has given up on: the animation, which
    // may be null then, is not touched.
    if (nextBreak >= now || breaks->Count() == 0)
        return;
    if (breaks->Count() == 1)
    {
        Ref<AnimationClip> clip = breaks->At(0);
        // The clip's own length is added so that the random pause counts from its end. A lone
        // break gets a longer pause, 5 to 15 s, than one of several.
        nextBreak = now + clip->get_length() + OrvelEngine::Random::Range(5.0f, 15.0f);
        animation->CrossFade(clip->get_name());
        return;
    }
    int32_t index = OrvelEngine::Random::Range(0, breaks->Count() - 1);
    // A repeated draw moves on to the next clip, wrapping to 0 after the last. With two breaks,
    // drawing 1 after 1 gives 0.
    if (index == lastIndex)
        index = index + 1 < breaks->Count() ? index + 1 : 0;
    lastIndex = index;
    Ref<AnimationClip> clip = breaks->At(index);
    // A 3 s clip started at 10 s puts the next break between 15 and 21 s.
    nextBreak = now + clip->get_length() + OrvelEngine::Random::Range(2.0f, 8.0f);
    animation->CrossFade(clip->get_name());
}
} // namespace WidgetKit

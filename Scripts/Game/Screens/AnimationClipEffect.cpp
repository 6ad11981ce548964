/*
 * Plays one clip per phase of a show and hide effect through the object's animation component.
 * Init has to run first, since it finds or adds the component; the three hooks then share
 * PlayOnly, and IsPlaying tells whether the phase still runs, cutting off an overlong hide.
 */
#include "Scripts/Game/Screens/AnimationClipEffect.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/Game/Screens/EffectClock.h"
#include "Scripts/Game/Screens/ScreenTexts.h"

using calvex::Ref;

namespace TouchGame
{
void AnimationClipEffect::Reflect(calvex::ClassBuilder<AnimationClipEffect>& r)
{
    using calvex::FA::Public;
    r.Field("clipPlayer", &AnimationClipEffect::clipPlayer, Public);
    r.Field("showClip", &AnimationClipEffect::showClip, Public);
    r.Field("hideClip", &AnimationClipEffect::hideClip, Public);
    r.Field("shownClip", &AnimationClipEffect::shownClip, Public);
}

void AnimationClipEffect::Init()
{
    clipPlayer = GetComponent<OrvelEngine::Animation>();
    if (Exists(clipPlayer.Get()))
        return;
    clipPlayer = get_gameObject()->AddComponent<OrvelEngine::Animation>();
    // Registered under the same names that PlayOnly plays later; an unassigned clip is skipped
    // here and there.
    const std::pair<const Ref<OrvelEngine::AnimationClip>*, const char*> clips[] = {
        {&showClip, kShowClipName}, {&hideClip, kHideClipName}, {&shownClip, kShownClipName}};
    for (const auto& [clip, name] : clips)
        if (Exists(clip->Get()))
            clipPlayer->AddClip(*clip, calvex::String::FromUtf8(name));
}

void AnimationClipEffect::PlayOnly(const Ref<OrvelEngine::AnimationClip>& clip, const char* name)
{
    if (!Exists(clipPlayer.Get()))
        return;
    // Stops even when the new phase has no clip, so the former phase's clip does not run on into
    // it.
    clipPlayer->Stop();
    if (Exists(clip.Get()))
        clipPlayer->Play(calvex::String::FromUtf8(name));
}

void AnimationClipEffect::OnShowStart()
{
    PlayOnly(showClip, kShowClipName);
}

void AnimationClipEffect::OnHideStart()
{
    PlayOnly(hideClip, kHideClipName);
}

void AnimationClipEffect::OnShown()
{
    PlayOnly(shownClip, kShownClipName);
}

bool AnimationClipEffect::IsPlaying()
{
    // With a maxHideTime of 2 and a stateTime of 10, the clip may still run at 12; anything later
    // stops it.
    if (state == 3 && maxHideTime < EffectClock::CurrentTime - stateTime)
    {
        if (Exists(clipPlayer.Get()))
            clipPlayer->Stop();
        return false;
    }
    // State 2 answers false even while a clip runs, so a looping clip there does not count as
    // playing.
    if (state == 2 || !Exists(clipPlayer.Get()))
        return false;
    return clipPlayer->get_isPlaying();
}
} // namespace TouchGame

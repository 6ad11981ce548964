#pragma once

#include "Scripts/EngineAPI/Animation/Animation.h"
#include "Scripts/EngineAPI/Animation/AnimationClip.h"
#include "Scripts/Game/Screens/ShowHideEffect.h"

namespace TouchGame
{
// A show and hide effect of legacy clips: each hook stops the object's clips and plays its own clip by its
// fixed name ("Show", "Hide", "Shown"). Init takes the object's animation component; only one it adds
// itself gets the clips registered, so an existing component must carry them already. A hide outlasting
// maxHideTime on the effect clock stops the clips and counts as finished. Before Init the hooks find no
// animation component and do nothing.
class AnimationClipEffect : public ShowHideEffect
{
    CALVEX_CLASS(AnimationClipEffect, ShowHideEffect);

public:
    calvex::Ref<OrvelEngine::Animation> clipPlayer;
    calvex::Ref<OrvelEngine::AnimationClip> showClip;
    calvex::Ref<OrvelEngine::AnimationClip> hideClip;
    calvex::Ref<OrvelEngine::AnimationClip> shownClip;

    void Init() override;
    void OnShowStart() override;
    void OnHideStart() override;
    void OnShown() override;
    bool IsPlaying() override;

private:
    void PlayOnly(const calvex::Ref<OrvelEngine::AnimationClip>& clip, const char* name);
};
} // namespace TouchGame

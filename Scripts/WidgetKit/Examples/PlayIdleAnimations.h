#pragma once

#include "Scripts/EngineAPI/Animation/Animation.h"
#include "Scripts/EngineAPI/Animation/AnimationClip.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Plays the idle clip of the first animation on the object or below and, every few seconds,
// cross-fades to one of its breaks: the clips whose names begin with the idle clip's name. With
// more than one break the same one never plays twice in a row. Removes itself without an
// animation (warning) or without breaks.
class PlayIdleAnimations : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(PlayIdleAnimations, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Animation> animation;
    calvex::Ref<OrvelEngine::AnimationClip> idle;
    calvex::Ref<calvex::List<calvex::Ref<OrvelEngine::AnimationClip>>> breaks;
    float nextBreak;
    int32_t lastIndex;

    void Ctor();
    void Start();
    void Update();
};
} // namespace WidgetKit

#pragma once

#include "Platform/Calvex/Enumerator.h"
#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace TouchGame
{
// The game's start-up: when it wakes it brings up the services (audio un-paused, settings loaded, the
// music and the text table made); at Start it plays one of its clips, chosen at random, on its object's
// source and reveals revealObject once the clip has had its length of game time. Without clips or
// without a source it reveals the object at once, with one error.
class SoundPlayer : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SoundPlayer, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::Array<calvex::Ref<OrvelEngine::AudioClip>>> clips;
    calvex::Ref<OrvelEngine::AudioSource> source;
    calvex::Ref<OrvelEngine::GameObject> revealObject;

    void Awake();
    void Start();
    calvex::Enumerator RevealAfterClip();

private:
    void Reveal();
};
} // namespace TouchGame

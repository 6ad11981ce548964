#pragma once

#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace TouchGame
{
// The character's short voice reactions: one clip of the scene's list at random, played once through the
// kit's sound tool at the sound-effect volume. The player the scene holds is current from its Start until
// it is destroyed; its object's audio source is kept for the main screen, which sets its volume.
class VoicePlayer : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(VoicePlayer, OrvelEngine::MonoBehaviour);

public:
    static inline calvex::Ref<VoicePlayer> Current;
    calvex::Ref<OrvelEngine::AudioSource> source;
    calvex::Ref<calvex::Array<calvex::Ref<OrvelEngine::AudioClip>>> clips;

    void Start();
    void OnDestroy();
    calvex::Ref<OrvelEngine::AudioSource> GetSource() const { return source; }
    // The chosen clip's length in seconds, also when the kit skipped it as too quiet or just played. An
    // empty list raises the index error and an empty entry the null-reference error: the scene gives at
    // least one clip.
    float PlayRandom();
};
} // namespace TouchGame

#pragma once

#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace TouchGame
{
// The background music: one persistent object, made on first use, whose source loops the music clip of
// the resources at no more than half volume. A missing clip plays nothing, without an error.
class GameSound : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(GameSound, OrvelEngine::MonoBehaviour);

public:
    static inline calvex::Ref<GameSound> instance;
    static inline calvex::Ref<OrvelEngine::AudioSource> musicSource;

    static calvex::Ref<GameSound> GetInstance();
    // The music's volume: the given one held to the cap (a NaN passes through); nothing before the music
    // exists.
    static void SetBgmVolume(float volume);

    void OnDestroy();
};
} // namespace TouchGame

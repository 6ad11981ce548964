#pragma once

#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace TouchGame
{
// The item effects' player: the one the scene holds is current from its Start until it is destroyed, and
// plays through its object's audio source, which the character stops when its own motions run out.
class ItemEffectPlayer : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ItemEffectPlayer, OrvelEngine::MonoBehaviour);

public:
    static inline calvex::Ref<ItemEffectPlayer> current;
    calvex::Ref<OrvelEngine::AudioSource> source;

    void Start();
    void OnDestroy();
};
} // namespace TouchGame

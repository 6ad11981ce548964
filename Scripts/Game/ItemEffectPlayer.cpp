/*
 * Start publishes this player as the shared current one and caches its audio source.
 */
#include "Scripts/Game/ItemEffectPlayer.h"

using calvex::Ref;

namespace TouchGame
{
void ItemEffectPlayer::Reflect(calvex::ClassBuilder<ItemEffectPlayer>& r)
{
    r.Field("source", &ItemEffectPlayer::source, calvex::FA::Public);
    r.Method<&ItemEffectPlayer::Start>("Start");
    r.Method<&ItemEffectPlayer::OnDestroy>("OnDestroy");
}

void ItemEffectPlayer::Start()
{
    current = Ref<ItemEffectPlayer>(this);
    source = GetComponent<OrvelEngine::AudioSource>();
}

void ItemEffectPlayer::OnDestroy()
{
    // Another player's Start may have taken over current by now; that registration must survive
    // this one's end.
    if (current.Get() == this)
        current = Ref<ItemEffectPlayer>();
}
} // namespace TouchGame

/*
 * Plays a randomly chosen voice clip through the kit's sound tool and publishes the scene's player
 * as Current.
 */
#include "Scripts/Game/Screens/VoicePlayer.h"

#include "Scripts/EngineAPI/Math/Random.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

using calvex::Ref;

namespace TouchGame
{
void VoicePlayer::Reflect(calvex::ClassBuilder<VoicePlayer>& r)
{
    r.Field("source", &VoicePlayer::source, calvex::FA::Public);
    r.Field("clips", &VoicePlayer::clips, calvex::FA::Public);
    r.Method<&VoicePlayer::Start>("Start");
    r.Method<&VoicePlayer::OnDestroy>("OnDestroy");
    r.Method<&VoicePlayer::GetSource>("GetSource");
    r.Method<&VoicePlayer::PlayRandom>("PlayRandom");
}

void VoicePlayer::Start()
{
    source = GetComponent<OrvelEngine::AudioSource>();
    Current = Ref<VoicePlayer>(this);
}

// The comparison keeps a player that has since become current from being cleared by an older one's
// destruction.
void VoicePlayer::OnDestroy()
{
    if (Current.Get() == this)
        Current = Ref<VoicePlayer>();
}

// With three clips the index runs from 0 to 2. Playback does not go through source, so changes to
// that source's volume do not reach these clips.
float VoicePlayer::PlayRandom()
{
    const int32_t index = OrvelEngine::Random::Range(0, clips->GetLength());
    const Ref<OrvelEngine::AudioClip> clip = clips->At(index);
    WidgetKit::WidgetTools::PlaySound(clip, GameSettings::seVolume, 1.0f);
    return clip->get_length();
}
} // namespace TouchGame

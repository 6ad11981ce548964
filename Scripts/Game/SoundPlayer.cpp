/*
 * Starts the game's services, then plays a random opening clip and keeps revealObject waiting
 * until the clip's length has passed. Both the normal path and the fallback without a clip or
 * source end in Reveal.
 */
#include "Scripts/Game/SoundPlayer.h"

#include "Scripts/EngineAPI/Audio/AudioListener.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/WaitInstruction.h"
#include "Scripts/EngineAPI/Math/Random.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameSound.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/TextTable.h"

using calvex::Ref;

namespace TouchGame
{
void SoundPlayer::Reflect(calvex::ClassBuilder<SoundPlayer>& r)
{
    using calvex::FA::Public;
    r.Field("clips", &SoundPlayer::clips, Public);
    r.Field("source", &SoundPlayer::source, Public);
    r.Field("revealObject", &SoundPlayer::revealObject, Public);
    r.Method<&SoundPlayer::Awake>("Awake");
    r.Method<&SoundPlayer::Start>("Start");
    r.Method(kRevealCoroutine, &SoundPlayer::RevealAfterClip);
}

// The instances returned by the last two calls are dropped; the calls are made so that both exist
// from start-up on.
void SoundPlayer::Awake()
{
    OrvelEngine::AudioListener::set_pause(false);
    GameSettings::Load();
    GameSound::GetInstance();
    TextTable::GetInstance();
}

void SoundPlayer::Start()
{
    source = GetComponent<OrvelEngine::AudioSource>();
    // Nothing to play must not keep the game hidden for good.
    if (clips.IsNull() || clips->Length() == 0 ||
        !OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(source.Get())))
    {
        OrvelEngine::Debug::LogError(
            Ref<calvex::MObject>(
                calvex::String::FromUtf8("The start-up has no clip or no audio source to play it: the "
                                         "game is shown at once")
                    .Get()),
            Ref<OrvelEngine::Object>(this));
        Reveal();
        return;
    }
    const int32_t index = OrvelEngine::Random::Range(0, static_cast<int32_t>(clips->Length()));
    source->set_clip((*clips)[static_cast<uint32_t>(index)]);
    source->Play();
    // The coroutine is started by name, so this string must be the one registered in Reflect; both
    // use kRevealCoroutine.
    StartCoroutine(calvex::String::FromUtf8(kRevealCoroutine));
}

// The clip is read back from the source that Start has just set. An empty entry in clips gives a
// wait of 0 seconds, so the object is still revealed.
calvex::Enumerator SoundPlayer::RevealAfterClip()
{
    Ref<OrvelEngine::AudioClip> clip = source->get_clip();
    co_yield calvex::New<OrvelEngine::WaitForSeconds>(clip.IsNull() ? 0.0f : clip->get_length());
    Reveal();
}

// A missing or destroyed object is passed over, so the scene may leave revealObject unset.
void SoundPlayer::Reveal()
{
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(revealObject.Get())))
        revealObject->SetActive(true);
}
} // namespace TouchGame

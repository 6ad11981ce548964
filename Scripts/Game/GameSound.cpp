/*
 * GetInstance builds the music object and starts it; SetBgmVolume then adjusts the shared source
 * but never creates it, which is why GameSettings::Load calls GetInstance first. Both statics are
 * set together and cleared together in OnDestroy.
 */
#include "Scripts/Game/GameSound.h"

#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Loading/Resources.h"
#include "Scripts/Game/GameTexts.h"

using calvex::Ref;

namespace TouchGame
{
void GameSound::Reflect(calvex::ClassBuilder<GameSound>& r)
{
    r.Method<&GameSound::OnDestroy>("OnDestroy");
}

Ref<GameSound> GameSound::GetInstance()
{
    // Exists, unlike a plain null test, also turns down a destroyed object, so the music is built
    // again after its object is gone.
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(instance.Get())))
        return instance;
    Ref<OrvelEngine::GameObject> object =
        calvex::New<OrvelEngine::GameObject>(calvex::String::FromUtf8(kMusicName));
    // Inactive while it is set up: an awake source plays at once, before it has its clip.
    object->SetActive(false);
    instance = object->AddComponent<GameSound>();
    musicSource = object->AddComponent<OrvelEngine::AudioSource>();
    musicSource->set_playOnAwake(false);
    // Loaded by type: a resource of another kind gives no clip.
    Ref<OrvelEngine::Object> clip = OrvelEngine::Resources::Load(
        calvex::String::FromUtf8(kMusicName), OrvelEngine::TypeOf<OrvelEngine::AudioClip>());
    musicSource->set_clip(Ref<OrvelEngine::AudioClip>(
        calvex::IsInstanceOf(clip.Get(), calvex::ClassOf<OrvelEngine::AudioClip>())
            ? static_cast<OrvelEngine::AudioClip*>(clip.Get())
            : nullptr));
    musicSource->set_loop(true);
    // Starts at the cap; a lower player volume takes effect with the next SetBgmVolume.
    musicSource->set_volume(kMusicVolumeCap);
    object->SetActive(true);
    musicSource->Play();
    OrvelEngine::Object::DontDestroyOnLoad(Ref<OrvelEngine::Object>(object.Get()));
    return instance;
}

void GameSound::SetBgmVolume(float volume)
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(musicSource.Get())))
        return;
    // With the cap at 0.5, a volume of 0.8 plays at 0.5 and one of 0.3 stays 0.3.
    musicSource->set_volume(volume > kMusicVolumeCap ? kMusicVolumeCap : volume);
}

void GameSound::OnDestroy()
{
    // Only the current instance may clear the statics; otherwise the end of an older object would
    // drop the references to its replacement.
    if (instance.Get() == this)
    {
        instance = Ref<GameSound>();
        musicSource = Ref<OrvelEngine::AudioSource>();
    }
}
} // namespace TouchGame

/*
 * Performs one audio action when a count of Update calls reaches a chosen frame. The defaults from
 * Ctor give a pitch change at count 10, which is the eleventh Update. On other frames Update
 * raises the counter and, for action 3, ends the pause when its time comes.
 */
#include "Scripts/Samples/AudioDirector.h"

#include "Scripts/EngineAPI/Audio/AudioListener.h"
#include "Scripts/EngineAPI/Audio/AudioSource.h"

using calvex::Ref;

void AudioDirector::Ctor()
{
    action = 0;
    frame = 10;
    untilFrame = 60;
    m_Frame = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void AudioDirector::Update()
{
    // Frames counted from 0, the first Update being the first frame the audio mixes.
    const int32_t now = m_Frame++;
    // Tested ahead of the frame check below, whose early return would otherwise skip the end of
    // the pause.
    if (action == 3 && now == untilFrame)
        OrvelEngine::AudioListener::set_pause(false);
    if (now != frame)
        return;
    if (action == 3)
    {
        // The pause acts on the listener, so this action needs no AudioSource and returns before
        // the look-up.
        OrvelEngine::AudioListener::set_pause(true);
        return;
    }
    Ref<OrvelEngine::AudioSource> source = get_gameObject()->GetComponent<OrvelEngine::AudioSource>();
    if (source.IsNull())
        return;
    if (action == 0)
        source->set_pitch(2.0f);
    else if (action == 1)
        source->PlayOneShot(source->get_clip(), 0.5f);
    else if (action == 2)
        source->Play(uint64_t(44100));
}

void AudioDirector::Reflect(calvex::ClassBuilder<AudioDirector>& r)
{
    r.Field("action", &AudioDirector::action, calvex::FA::Public);
    r.Field("frame", &AudioDirector::frame, calvex::FA::Public);
    r.Field("untilFrame", &AudioDirector::untilFrame, calvex::FA::Public);
    r.Field("m_Frame", &AudioDirector::m_Frame, calvex::FA::Private);
    r.Method(".ctor", &AudioDirector::Ctor);
    r.Method<&AudioDirector::Update>("Update");
}

/*
 * Keeps the script handlers of the audio configuration event in one static delegate and calls them
 * when the engine reports a change.
 */
#include "Scripts/EngineAPI/Audio/AudioSettings.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
void AudioSettings::Reflect(calvex::ClassBuilder<AudioSettings>& r)
{
    r.Method("InvokeOnAudioConfigurationChanged", &AudioSettings::InvokeOnAudioConfigurationChanged,
             Public | Static);
}

void AudioSettings::add_OnAudioConfigurationChanged(const AudioConfigurationChangeHandler& handler)
{
    // Combine returns the joined delegate, so the result has to be assigned back; without that the
    // new handler would be lost. Removal below works the same way.
    OnAudioConfigurationChanged =
        AudioConfigurationChangeHandler::Combine(OnAudioConfigurationChanged, handler);
}

void AudioSettings::remove_OnAudioConfigurationChanged(const AudioConfigurationChangeHandler& handler)
{
    OnAudioConfigurationChanged =
        AudioConfigurationChangeHandler::Remove(OnAudioConfigurationChanged, handler);
}

void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    if (!OnAudioConfigurationChanged.IsEmpty())
        OnAudioConfigurationChanged(deviceWasChanged);
}
} // namespace OrvelEngine

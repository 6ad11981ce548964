#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Delegate.h"

// The global audio settings as scripts see them: the event raised after the
// audio configuration changed (the output was rebuilt, or the default device
// changed). The engine calls InvokeOnAudioConfigurationChanged by name; with
// no handler it does nothing.
namespace OrvelEngine
{
class AudioSettings : public calvex::MObject
{
    CALVEX_CLASS(AudioSettings, calvex::MObject);

public:
    // (the output device was changed).
    using AudioConfigurationChangeHandler = calvex::Delegate<void(bool)>;
    static inline AudioConfigurationChangeHandler OnAudioConfigurationChanged;

    static void add_OnAudioConfigurationChanged(const AudioConfigurationChangeHandler& handler);
    static void remove_OnAudioConfigurationChanged(const AudioConfigurationChangeHandler& handler);
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);
};
} // namespace OrvelEngine

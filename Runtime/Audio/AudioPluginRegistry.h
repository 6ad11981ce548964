#pragma once

#include "Runtime/Audio/AudioEffectDefinition.h"

#include <string>
#include <vector>

// The native plugins that provide audio effects, in registration order. A
// provider fills `definitions` with its array of effect definitions and
// answers their count; the array stays valid while the plugin is registered.
// Plugins register in process (no libraries are loaded here). Main thread only.
using AudioEffectProvider = int (*)(AudioEffectDefinition*** definitions);

struct AudioPlugin
{
    std::string name;
    AudioEffectProvider provider;
};

// A second registration under the same name replaces the first.
void RegisterAudioPlugin(const std::string& name, AudioEffectProvider provider);
void UnregisterAudioPlugin(const std::string& name);
const std::vector<AudioPlugin>& GetAudioPlugins();

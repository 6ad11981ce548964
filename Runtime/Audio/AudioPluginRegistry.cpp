/*
 * Keeps the audio plugins in one process-wide list that registration changes and GetAudioPlugins
 * hands out by reference.
 */
#include "Runtime/Audio/AudioPluginRegistry.h"

#include <algorithm>

namespace
{
std::vector<AudioPlugin>& Plugins()
{
    static std::vector<AudioPlugin> plugins;
    return plugins;
}
} // namespace

void RegisterAudioPlugin(const std::string& name, AudioEffectProvider provider)
{
    auto& plugins = Plugins();
    auto it =
        std::find_if(plugins.begin(), plugins.end(), [&](const AudioPlugin& p) { return p.name == name; });
    // The provider is swapped in place, so a plugin that registers again keeps its position in the
    // list.
    if (it != plugins.end())
        it->provider = provider;
    else
        plugins.push_back({name, provider});
}

void UnregisterAudioPlugin(const std::string& name)
{
    std::erase_if(Plugins(), [&](const AudioPlugin& p) { return p.name == name; });
}

const std::vector<AudioPlugin>& GetAudioPlugins()
{
    return Plugins();
}

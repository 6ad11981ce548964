#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Loading/TextAsset.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

#include <cstdint>

// The character's files among the application's built-in resources, by path:
// text assets (their bytes, or their text as UTF-8), textures and audio
// clips, and the two halves of a path. LoadBytes and LoadText raise
// NullReferenceException naming the path when it holds no text asset;
// LoadTexture gives null when it holds no texture. LoadAudioClip never
// raises: null when the path holds nothing, an empty clip (which equals null
// as an engine object) after one logged line when its resource is no clip.
// While ModelDebugFlags::LogEnabled is on, audio loads log their paths. Main
// thread only.
namespace Puppet
{
class ResourceLoader : public calvex::MObject
{
    CALVEX_CLASS(ResourceLoader, calvex::MObject);

    using Text = calvex::Ref<calvex::String>;

    static calvex::Ref<OrvelEngine::TextAsset> LoadTextAsset(Text path);
    static calvex::Ref<calvex::Array<uint8_t>> LoadBytes(Text path);
    static Text LoadText(Text path);
    static calvex::Ref<OrvelEngine::Texture2D> LoadTexture(Text path);
    static calvex::Ref<OrvelEngine::AudioClip> LoadAudioClip(Text path);
    // Everything after the last '/' (the whole path without one).
    static Text FileNameOf(Text path);
    // Everything up to and including the last '/' (empty without one).
    static Text DirectoryOf(Text path);
};
} // namespace Puppet

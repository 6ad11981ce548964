/*
 * Reads a character's files through Resources and splits paths at their last slash. LoadText
 * builds on LoadBytes, which builds on LoadTextAsset, so a missing text asset raises in LoadBytes
 * for both. Textures are passed through as found, while audio loading checks the type itself and
 * turns a raised exception into a log line.
 */
#include "Scripts/CharacterModel/Framework/ResourceLoader.h"

#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/EngineAPI/Loading/Resources.h"

#include <string>
#include <string_view>

using calvex::Ref;
using OrvelEngine::AudioClip;
using OrvelEngine::Resources;

namespace Puppet
{
void ResourceLoader::Reflect(calvex::ClassBuilder<ResourceLoader>& r)
{
    r.Method("LoadTextAsset", &ResourceLoader::LoadTextAsset);
    r.Method("LoadBytes", &ResourceLoader::LoadBytes);
    r.Method("LoadText", &ResourceLoader::LoadText);
    r.Method("LoadTexture", &ResourceLoader::LoadTexture);
    r.Method("LoadAudioClip", &ResourceLoader::LoadAudioClip);
    r.Method("FileNameOf", &ResourceLoader::FileNameOf);
    r.Method("DirectoryOf", &ResourceLoader::DirectoryOf);
}

Ref<OrvelEngine::TextAsset> ResourceLoader::LoadTextAsset(Text path)
{
    return Resources::Load<OrvelEngine::TextAsset>(std::move(path));
}

Ref<calvex::Array<uint8_t>> ResourceLoader::LoadBytes(Text path)
{
    // path is copied, not moved, because the message below still needs it.
    Ref<OrvelEngine::TextAsset> asset = LoadTextAsset(path);
    if (asset.IsNull())
    {
        const std::string message =
            std::string(kMissingTextAssetMessage) + (path.IsNull() ? "" : path->ToUtf8());
        calvex::RaiseNullReference(message.c_str());
    }
    return asset->get_bytes();
}

ResourceLoader::Text ResourceLoader::LoadText(Text path)
{
    const Ref<calvex::Array<uint8_t>> bytes = LoadBytes(std::move(path));
    const auto* first = reinterpret_cast<const char*>(bytes->Data());
    // The length is passed along, so the bytes need no terminating zero.
    return calvex::NewString(std::string_view(first, bytes->Length()));
}

Ref<OrvelEngine::Texture2D> ResourceLoader::LoadTexture(Text path)
{
    return Resources::Load<OrvelEngine::Texture2D>(std::move(path));
}

Ref<AudioClip> ResourceLoader::LoadAudioClip(Text path)
{
    if (ModelDebugFlags::LogEnabled)
        PuppetLog::Log(kLoadAudioClipTemplate, {path});
    // Made before the try so that the handler has it ready to return.
    Ref<AudioClip> empty = calvex::New<AudioClip>();
    try
    {
        // Loaded as any object, so that a resource of another type is told
        // apart from a missing one.
        const Ref<OrvelEngine::Object> found = Resources::Load(path);
        // Null passes this test and is returned as null. Another type raises here and ends in the
        // catch below, so the static_cast is reached with a clip or null.
        if (!found.IsNull() && !calvex::IsInstanceOf(found.Get(), calvex::ClassOf<AudioClip>()))
            calvex::RaiseInvalidCast(found->GetClass(), calvex::ClassOf<AudioClip>());
        return Ref<AudioClip>(static_cast<AudioClip*>(found.Get()));
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        PuppetLog::Error(kAudioClipFailedTemplate, {path, thrown.exception->get_Message()});
        return empty;
    }
}

ResourceLoader::Text ResourceLoader::FileNameOf(Text path)
{
    const std::u16string_view units = path->View();
    const size_t slash = units.rfind(u'/');
    // models/a/b.json gives b.json, and a path ending in a slash gives an empty string. Without a
    // slash the same string object comes back.
    return slash == std::u16string_view::npos ? path : calvex::NewString(units.substr(slash + 1));
}

ResourceLoader::Text ResourceLoader::DirectoryOf(Text path)
{
    const std::u16string_view units = path->View();
    const size_t slash = units.rfind(u'/');
    // Keeps the slash, so models/a/b.json gives models/a/ and adding FileNameOf's result restores
    // the path.
    return calvex::NewString(slash == std::u16string_view::npos ? std::u16string_view()
                                                                : units.substr(0, slash + 1));
}
} // namespace Puppet

/*
 * Answers requests for a character's files by adjusting the path where needed and passing it to
 * ResourceLoader. Model bytes go on to EnginePuppetModel, and a loaded texture is set on the model
 * given. A missing text asset raises from ResourceLoader through LoadBytes, LoadText and
 * LoadModel, while a missing texture is passed on as null.
 */
#include "Scripts/CharacterModel/Framework/ResourcePlatformManager.h"

#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/EnginePuppetModel.h"
#include "Scripts/CharacterModel/Framework/ResourceLoader.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/EngineAPI/Core/Debug.h"

#include <string_view>

using calvex::Ref;

namespace Puppet
{
namespace
{
ResourcePlatformManager::Text Without(const ResourcePlatformManager::Text& path, const char* text)
{
    // The null replacement deletes the text wherever it stands, not just at the end: a.x/b.x
    // without .x becomes a/b.
    return calvex::StringReplace(path.Get(), calvex::NewString(std::string_view(text)).Get(), nullptr);
}
} // namespace

void ResourcePlatformManager::Reflect(calvex::ClassBuilder<ResourcePlatformManager>& r)
{
    constexpr uint16_t kImplements = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Final;
    r.Implements<IPlatformManager>();
    r.Method(".ctor", &ResourcePlatformManager::Ctor);
    r.Method("LoadBytes", &ResourcePlatformManager::LoadBytes, kImplements);
    r.Method("LoadText", &ResourcePlatformManager::LoadText, kImplements);
    r.Method("LoadModel", &ResourcePlatformManager::LoadModel, kImplements);
    r.Method("LoadTexture", &ResourcePlatformManager::LoadTexture, kImplements);
    r.Method("Log", &ResourcePlatformManager::Log, kImplements);
}

Ref<calvex::Array<uint8_t>> ResourcePlatformManager::LoadBytes(Text path)
{
    return ResourceLoader::LoadBytes(Without(path, kResourceBytesSuffix));
}

ResourcePlatformManager::Text ResourcePlatformManager::LoadText(Text path)
{
    return ResourceLoader::LoadText(Without(path, kResourceBytesSuffix));
}

Ref<PuppetModel> ResourcePlatformManager::LoadModel(Text path)
{
    // Calls ResourceLoader directly, not this class's LoadBytes, so no suffix is removed.
    return EnginePuppetModel::Load(ResourceLoader::LoadBytes(std::move(path)));
}

void ResourcePlatformManager::LoadTexture(Ref<PuppetModel> model, int32_t index, Text path)
{
    // Logs the path as the caller gave it, before the suffix is removed.
    if (ModelDebugFlags::LogEnabled)
        PuppetLog::Log(kLoadTextureTemplate, {path});
    const Ref<OrvelEngine::Texture2D> texture =
        ResourceLoader::LoadTexture(Without(path, kResourceTextureSuffix));
    // The static_cast below checks nothing, so the type is tested first.
    if (!model.IsNull() && !calvex::IsInstanceOf(model.Get(), calvex::ClassOf<EnginePuppetModel>()))
        calvex::RaiseInvalidCast(model->GetClass(), calvex::ClassOf<EnginePuppetModel>());
    static_cast<EnginePuppetModel&>(*model).SetTexture(index, texture);
}

void ResourcePlatformManager::Log(Text text)
{
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(text.Get()));
}
} // namespace Puppet

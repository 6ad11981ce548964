#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Framework/IPlatformManager.h"

// The game's platform manager: a character's files from the application's
// built-in resources (ResourceLoader). Bytes and text are looked up with
// every kResourceBytesSuffix removed from the path, textures with every
// kResourceTextureSuffix removed; a model's path is used as it is and the
// model is engine-bound, drawing at once. Textures go to engine-bound models
// only (another model raises InvalidCastException). Log writes the engine's
// debug log.
namespace Puppet
{
class ResourcePlatformManager : public calvex::MObject, public IPlatformManager
{
    CALVEX_CLASS(ResourcePlatformManager, calvex::MObject);

public:
    using Text = calvex::Ref<calvex::String>;

    void Ctor() {}

    calvex::Ref<calvex::Array<uint8_t>> LoadBytes(Text path) override;
    Text LoadText(Text path) override;
    calvex::Ref<PuppetModel> LoadModel(Text path) override;
    void LoadTexture(calvex::Ref<PuppetModel> model, int32_t index, Text path) override;
    void Log(Text text) override;
};
} // namespace Puppet

#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"

#include <cstdint>

// How the model framework reaches a character's files: resource paths turned
// into bytes, text, a loaded model and textures bound to a model, and a log
// line. A missing file raises from the operation that needed it; the
// framework's loaders let that raise reach their caller.
namespace Puppet
{
class IPlatformManager
{
public:
    virtual calvex::Ref<calvex::Array<uint8_t>> LoadBytes(calvex::Ref<calvex::String> path) = 0;
    virtual calvex::Ref<calvex::String> LoadText(calvex::Ref<calvex::String> path) = 0;
    // The model read from the path's bytes; it may carry error flags.
    virtual calvex::Ref<PuppetModel> LoadModel(calvex::Ref<calvex::String> path) = 0;
    virtual void LoadTexture(calvex::Ref<PuppetModel> model, int32_t index,
                             calvex::Ref<calvex::String> path) = 0;
    virtual void Log(calvex::Ref<calvex::String> text) = 0;
    static void Reflect(calvex::ClassBuilder<IPlatformManager>& r);

protected:
    ~IPlatformManager() = default;
};
} // namespace Puppet

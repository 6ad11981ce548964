#pragma once

#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/CharacterModel/Runtime/TextureSettings.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"

// The engine drawing's texture settings: the base's mode, values and matrix,
// plus the engine texture of mode kTextureModeTexture and the matrix as the
// engine takes it, made from the 16 floats on first request and kept (later
// changes of the floats are not seen). Main thread only.
namespace Puppet
{
class EngineTextureSettings : public TextureSettings
{
    CALVEX_CLASS(EngineTextureSettings, TextureSettings);

public:
    calvex::Ref<OrvelEngine::Texture> texture;
    OrvelEngine::Matrix4x4 engineMatrix;
    bool hasEngineMatrix;

    void Ctor();

    const OrvelEngine::Matrix4x4& GetEngineMatrix();
};
} // namespace Puppet

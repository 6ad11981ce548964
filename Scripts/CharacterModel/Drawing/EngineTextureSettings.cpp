/*
 * Holds the texture settings of the engine drawing and turns the base's 16 floats into the
 * engine's own matrix type the first time it is asked for.
 */
#include "Scripts/CharacterModel/Drawing/EngineTextureSettings.h"

namespace Puppet
{
void EngineTextureSettings::Reflect(calvex::ClassBuilder<EngineTextureSettings>& r)
{
    using calvex::FA::Public;
    r.Field("texture", &EngineTextureSettings::texture, Public);
    r.Native(&EngineTextureSettings::engineMatrix);
    r.Field("hasEngineMatrix", &EngineTextureSettings::hasEngineMatrix, Public);
    r.Method(".ctor", &EngineTextureSettings::Ctor);
}

void EngineTextureSettings::Ctor()
{
    TextureSettings::Ctor();
}

const OrvelEngine::Matrix4x4& EngineTextureSettings::GetEngineMatrix()
{
    // Copied element by element in the same index order, with no transposing. The flag is set
    // after the loop, so later calls return the stored copy.
    if (!hasEngineMatrix)
    {
        for (uint32_t i = 0; i < 16; ++i)
            engineMatrix.m[i] = (*matrix)[i];
        hasEngineMatrix = true;
    }
    return engineMatrix;
}
} // namespace Puppet

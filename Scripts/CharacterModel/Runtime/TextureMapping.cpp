/*
 * Registers the class's fields and constructor with the runtime and gives a new mapping neutral
 * values, so that it changes nothing until its fields are set.
 */
#include "Scripts/CharacterModel/Runtime/TextureMapping.h"

namespace Puppet
{
void TextureMapping::Reflect(calvex::ClassBuilder<TextureMapping>& r)
{
    using calvex::FA::Public;
    r.Field("enabled", &TextureMapping::enabled, Public);
    r.Field("textureOverride", &TextureMapping::textureOverride, Public);
    r.Field("offsetU", &TextureMapping::offsetU, Public);
    r.Field("offsetV", &TextureMapping::offsetV, Public);
    r.Field("scaleU", &TextureMapping::scaleU, Public);
    r.Field("scaleV", &TextureMapping::scaleV, Public);
    r.Field("swap", &TextureMapping::swap, Public);
    r.Method(".ctor", &TextureMapping::Ctor);
}

void TextureMapping::Ctor()
{
    // Needs an explicit -1, since 0 would count as a replacement texture rather than as none.
    textureOverride = -1;
    scaleU = 1.0f;
    scaleV = 1.0f;
}
} // namespace Puppet

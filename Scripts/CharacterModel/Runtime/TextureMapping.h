#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// Texture options of a textured mesh: whether they apply, a texture that
// replaces the mesh's own (−1 for none), an offset and scale of the texture
// coordinates, and a swap of u and v. Nothing in a model file sets them.
namespace Puppet
{
class TextureMapping : public calvex::MObject
{
    CALVEX_CLASS(TextureMapping, calvex::MObject);

public:
    bool enabled;
    int32_t textureOverride;
    float offsetU;
    float offsetV;
    float scaleU;
    float scaleV;
    bool swap;

    void Ctor();
};
} // namespace Puppet

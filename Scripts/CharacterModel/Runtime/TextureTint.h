#pragma once

#include "Platform/Calvex/Calvex.h"

// The colour a renderer applies to one texture number's meshes: red, green,
// blue and alpha, white when made.
namespace Puppet
{
class TextureTint : public calvex::MObject
{
    CALVEX_CLASS(TextureTint, calvex::MObject);

public:
    float red;
    float green;
    float blue;
    float alpha;

    void Ctor();
};
} // namespace Puppet

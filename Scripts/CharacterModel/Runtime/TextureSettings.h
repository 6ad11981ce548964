#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// What the engine drawing keeps for one texture-settings index: a mode (0, or
// the modes MaterialIndex knows), two values (1 and 0.5 when made) and a 4 × 4
// matrix as 16 floats, column-major (zero when made). Its text form is the
// class name, a separator and the mode's name. Main thread only.
namespace Puppet
{
class TextureSettings : public calvex::MObject
{
    CALVEX_CLASS(TextureSettings, calvex::MObject);

public:
    int32_t mode;
    float valueA;
    float valueB;
    calvex::Ref<calvex::Array<float>> matrix;

    void Ctor();

    calvex::Ref<calvex::Array<float>> GetMatrix() const { return matrix; }
    calvex::Ref<calvex::String> ToString();
};
} // namespace Puppet

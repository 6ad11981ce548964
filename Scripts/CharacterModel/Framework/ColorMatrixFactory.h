#pragma once

#include "Scripts/CharacterModel/Framework/Matrix44.h"

// Builds a colour-adjustment matrix for (r, g, b) as a point: brightness
// (percent) pulls towards white above 0 and scales towards black below, then
// saturation (percent) moves colours towards their grey (by 1 − |s| / 100,
// whichever its sign: 100 or −100 gives grey), then hue rotates about the grey
// axis by degrees. Nothing in the game uses it.
namespace Puppet
{
class ColorMatrixFactory : public calvex::MObject
{
    CALVEX_CLASS(ColorMatrixFactory, calvex::MObject);

    static calvex::Ref<Matrix44> Create(float hueDegrees, float saturationPercent, float brightnessPercent);
};
} // namespace Puppet

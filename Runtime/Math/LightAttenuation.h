#pragma once

// The falloff of a point or spot light over its range: d is the distance
// divided by the range. 1 at d = 0, easing to 0 at d = 1 and 0 beyond; the
// attenuation lookup texture stores it and shaders read it back from there.
float LightAttenuateNormalized(float d);

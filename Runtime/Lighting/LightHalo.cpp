/*
 * Keeps one process-wide halo strength behind a plain getter and setter.
 */
#include "Runtime/Lighting/LightHalo.h"

namespace
{
float gHaloStrength = 0.0f;
} // namespace

float GetLightHaloStrength()
{
    return gHaloStrength;
}

void SetLightHaloStrength(float strength)
{
    gHaloStrength = strength;
}

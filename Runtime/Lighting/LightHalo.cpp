#include "Runtime/Lighting/LightHalo.h"

namespace
{
HaloManager gDefaultHaloManager;
HaloManager* gHaloManager = &gDefaultHaloManager;
float gHaloStrength = 0.0f;
} // namespace

HaloManager& GetHaloManager()
{
    return *gHaloManager;
}

HaloManager* SetHaloManager(HaloManager* manager)
{
    HaloManager* previous = gHaloManager == &gDefaultHaloManager ? nullptr : gHaloManager;
    gHaloManager = manager ? manager : &gDefaultHaloManager;
    return previous;
}

float GetLightHaloStrength()
{
    return gHaloStrength;
}

void SetLightHaloStrength(float strength)
{
    gHaloStrength = strength;
}

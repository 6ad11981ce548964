/*
 * Adds four classes to the object class registry, each with its registration function and the
 * setup and cleanup callbacks it needs, null standing where it has none; the light class goes
 * through two local wrappers that also install and remove the shadow-map renderer.
 */
#include "Runtime/Lighting/LightingRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/ShadowMapRendering.h"
#include "Runtime/Lightmapping/LightmapSettings.h"

namespace
{
// Lights come with their shadows: the shadow-map renderer lives as long as
// the light class.
void InitializeLightsAndShadows()
{
    InitializeLightClass();
    SetShadowMapRenderer(&GetJobShadowMapRenderer());
}

void CleanupLightsAndShadows()
{
    // Teardown mirrors the setup: the renderer pointer is cleared while the light class still
    // exists, so nothing can reach the shadow renderer through it once the class is gone.
    SetShadowMapRenderer(nullptr);
    CleanupLightClass();
}
} // namespace

void RegisterLightingSubsystem()
{
    Object::AddClassRegistration(LightProbes::kClassID, &RegisterClass_LightProbes, nullptr, nullptr,
                                 nullptr);
    Object::AddClassRegistration(LightmapSettings::kClassID, &RegisterClass_LightmapSettings,
                                 &RegisterLightmapSettingsCallbacks, nullptr,
                                 &UnregisterLightmapSettingsCallbacks);
    Object::AddClassRegistration(RenderSettings::kClassID, &RegisterClass_RenderSettings,
                                 &InitializeRenderSettingsClass, &PostInitializeRenderSettingsClass,
                                 &CleanupRenderSettingsClass);
    Object::AddClassRegistration(Light::kClassID, &RegisterClass_Light, &InitializeLightsAndShadows, nullptr,
                                 &CleanupLightsAndShadows);
}

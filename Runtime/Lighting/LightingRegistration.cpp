#include "Runtime/Lighting/LightingRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Lighting/Light.h"

void RegisterLightingSubsystem()
{
    Object::AddClassRegistration(Light::kClassID, &RegisterClass_Light, &InitializeLightClass, nullptr,
                                 nullptr);
}

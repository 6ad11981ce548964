#include "Runtime/Lighting/SkyboxRendering.h"

#include "Runtime/Player/UnbuiltSubsystemCalls.h"

void RenderSkyboxMaterial(Orvel::Material* material, const Camera&)
{
    if (material != nullptr)
        CallUnbuilt("RenderSkyboxMaterial");
}

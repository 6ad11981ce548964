/*
 * Hands Object the class ID of SkinnedMeshRenderer together with the functions that register,
 * initialize and clean up that class.
 */
#include "Runtime/Graphics/Skinning/SkinningRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"

void RegisterSkinningSubsystem()
{
    Object::AddClassRegistration(SkinnedMeshRenderer::kClassID, &RegisterClass_SkinnedMeshRenderer,
                                 &InitializeSkinnedMeshRendererClass, nullptr,
                                 &CleanupSkinnedMeshRendererClass);
}

/*
 * Ties the skinned renderer's class number to its registration, initialiser and clean-up
 * functions, leaving one optional callback slot null.
 */
#include "Runtime/Skinning/SkinningRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Skinning/SkinnedMeshRenderer.h"

void RegisterSkinningSubsystem()
{
    Object::AddClassRegistration(SkinnedMeshRenderer::kClassID, &RegisterClass_SkinnedMeshRenderer,
                                 &InitializeSkinnedMeshRendererClass, nullptr,
                                 &CleanupSkinnedMeshRendererClass);
}

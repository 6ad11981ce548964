/*
 * Hands Object the registration functions of the archive, material and texture classes, keyed by
 * class ID. They are passed as pointers, not called here; the archive and material functions
 * register a missing parent class themselves.
 */
#include "Runtime/Graphics/Textures/Procedural/ProceduralRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralTexture.h"

void RegisterProceduralSubsystem()
{
    Object::AddClassRegistration(SubstanceArchive::kClassID, &RegisterClass_SubstanceArchive, nullptr,
                                 nullptr, nullptr);
    Object::AddClassRegistration(ProceduralMaterial::kClassID, &RegisterClass_ProceduralMaterial, nullptr,
                                 nullptr, nullptr);
    Object::AddClassRegistration(ProceduralTexture::kClassID, &RegisterClass_ProceduralTexture, nullptr,
                                 nullptr, nullptr);
}

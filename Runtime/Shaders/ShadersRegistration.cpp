#include "Runtime/Shaders/ShadersRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

void RegisterShadersSubsystem()
{
    Object::AddClassRegistration(Shader::kClassID, &RegisterClass_Shader, &InitializeShaderClass, nullptr,
                                 &CleanupShaderClass);
    Object::AddClassRegistration(ScriptMapper::kClassID, &RegisterClass_ScriptMapper, nullptr, nullptr,
                                 nullptr);
    Object::AddClassRegistration(Orvel::Material::kClassID, &RegisterClass_Material, nullptr, nullptr,
                                 &CleanupMaterialClass);
}

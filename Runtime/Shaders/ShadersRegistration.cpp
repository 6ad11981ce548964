/*
 * Connects the shader classes to the engine: it registers Shader, ScriptMapper and Material with
 * their start-up and clean-up functions, and hands the player a table of shader calls, so the
 * player can reach them through function pointers.
 */
#include "Runtime/Shaders/ShadersRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Player/PlayerShaderCalls.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameterLookup.h"
#include "Runtime/Shaders/Vesperine/GrabPass.h"

namespace
{
// The player receives this table's address, so it has to be static; its entries follow the member
// order of PlayerShaderCalls.
const PlayerShaderCalls kPlayerShaderCalls{
    &Shader::InitializeLODLimit,
    [] { Shader::GetDefault(); },
    &SetShaderTimeParams,
    &Vesperine::ForgetGrabPassTextures,
    &Orvel::Material::ReleaseAllCachedData,
    &Shader::ReleaseBuiltinShaders,
};
} // namespace

void RegisterShadersSubsystem()
{
    Object::AddClassRegistration(Shader::kClassID, &RegisterClass_Shader, &InitializeShaderClass, nullptr,
                                 &CleanupShaderClass);
    Object::AddClassRegistration(ScriptMapper::kClassID, &RegisterClass_ScriptMapper, nullptr, nullptr,
                                 nullptr);
    Object::AddClassRegistration(Orvel::Material::kClassID, &RegisterClass_Material, nullptr, nullptr,
                                 &CleanupMaterialClass);
    SetPlayerShaderCalls(&kPlayerShaderCalls);
}

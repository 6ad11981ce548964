#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SetPassRecord.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"

#include "Runtime/Mono/EngineValueTypes.h"

#include <string>

namespace
{
using Orvel::Material;

ScriptingObjectPtr WrapperOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
}

FastPropertyName PropertyOf(ScriptingStringPtr name)
{
    FastPropertyName id;
    id.Init(ScriptingStringArg(name).ToUtf8().c_str());
    return id;
}

ScriptingObjectPtr FindShader(ScriptingStringPtr name)
{
    const ScriptMapper* mapper = GetScriptMapperIfExists();
    return mapper != nullptr ? WrapperOf(mapper->FindShader(ScriptingStringArg(name).ToUtf8().c_str()))
                             : nullptr;
}

ScriptingObjectPtr GetShader(ScriptingObjectPtr self)
{
    return WrapperOf(GetNativeObjectOrThrow<Material>(self)->GetShader());
}

int32_t GetPassCount(ScriptingObjectPtr self)
{
    return GetNativeObjectOrThrow<Material>(self)->GetPassCount();
}

void SetColor(ScriptingObjectPtr self, ScriptingStringPtr name, OrvelEngine::Color* color)
{
    GetNativeObjectOrThrow<Material>(self)->SetColorProperty(
        PropertyOf(name), ColorRGBAf(color->r, color->g, color->b, color->a));
}

void GetColor(ScriptingObjectPtr self, ScriptingStringPtr name, OrvelEngine::Color* out)
{
    const ColorRGBAf color = GetNativeObjectOrThrow<Material>(self)->GetColorProperty(PropertyOf(name));
    *out = OrvelEngine::Color{color.r, color.g, color.b, color.a};
}

void SetFloat(ScriptingObjectPtr self, ScriptingStringPtr name, float value)
{
    GetNativeObjectOrThrow<Material>(self)->SetFloatProperty(PropertyOf(name), value);
}

float GetFloat(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return GetNativeObjectOrThrow<Material>(self)->GetFloatProperty(PropertyOf(name));
}

// A null texture clears the property, as a missing one does.
void SetTexture(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr texture)
{
    Material* material = GetNativeObjectOrThrow<Material>(self);
    Object* native = texture != nullptr ? GetCachedPtrFromScriptingObject(texture) : nullptr;
    material->SetTextureProperty(PropertyOf(name), static_cast<Texture*>(native));
}

ScriptingObjectPtr GetTexture(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return WrapperOf(GetNativeObjectOrThrow<Material>(self)->GetTextureProperty(PropertyOf(name)));
}

// Activates a pass of the first subshader and records it for immediate drawing.
bool SetPass(ScriptingObjectPtr self, int32_t pass)
{
    Material* material = GetNativeObjectOrThrow<Material>(self);
    const int32_t count = material->GetPassCount();
    if (pass < 0 || pass >= count)
    {
        const std::string message = "Trying to access pass " + std::to_string(pass) + ", but material '" +
                                    material->GetName() + "' subshader (0) has only " +
                                    std::to_string(count) + " valid passes.";
        ORVEL_LOG_ERROR(message.c_str());
        return false;
    }
    const ChannelAssigns* channels = material->SetPassForSubShader(pass, GetGlobalPassContext(), 0);
    Shader* shader = material->GetShader();
    SetSetPassRecord({shader != nullptr ? shader->GetInstanceID() : 0, channels});
    return channels != nullptr;
}
} // namespace

void RegisterShaderBindings()
{
    RegisterBinding("OrvelEngine.Shader::Find", &FindShader);
    RegisterBinding("OrvelEngine.Material::get_shader", &GetShader);
    RegisterBinding("OrvelEngine.Material::get_passCount", &GetPassCount);
    RegisterBinding("OrvelEngine.Material::INTERNAL_CALL_SetColor", &SetColor);
    RegisterBinding("OrvelEngine.Material::INTERNAL_CALL_GetColor", &GetColor);
    RegisterBinding("OrvelEngine.Material::SetFloat", &SetFloat);
    RegisterBinding("OrvelEngine.Material::GetFloat", &GetFloat);
    RegisterBinding("OrvelEngine.Material::SetTexture", &SetTexture);
    RegisterBinding("OrvelEngine.Material::GetTexture", &GetTexture);
    RegisterBinding("OrvelEngine.Material::SetPass", &SetPass);
}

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

FastPropertyName PropertyWithID(int32_t id)
{
    FastPropertyName property;
    property.index = id;
    return property;
}

int32_t PropertyToID(ScriptingStringPtr name)
{
    const ScriptingStringArg text(name);
    return text.IsNull() ? FastPropertyName::kNotInitialized : PropertyNameToID(text.ToUtf8().c_str());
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

void SetColor(ScriptingObjectPtr self, int32_t id, OrvelEngine::Color* color)
{
    GetNativeObjectOrThrow<Material>(self)->SetColorProperty(
        PropertyWithID(id), ColorRGBAf(color->r, color->g, color->b, color->a));
}

void GetColor(ScriptingObjectPtr self, int32_t id, OrvelEngine::Color* out)
{
    const ColorRGBAf color = GetNativeObjectOrThrow<Material>(self)->GetColorProperty(PropertyWithID(id));
    *out = OrvelEngine::Color{color.r, color.g, color.b, color.a};
}

void SetFloat(ScriptingObjectPtr self, int32_t id, float value)
{
    GetNativeObjectOrThrow<Material>(self)->SetFloatProperty(PropertyWithID(id), value);
}

float GetFloat(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return GetNativeObjectOrThrow<Material>(self)->GetFloatProperty(PropertyOf(name));
}

// A null texture clears the property, as a missing one does.
void SetTexture(ScriptingObjectPtr self, int32_t id, ScriptingObjectPtr texture)
{
    Material* material = GetNativeObjectOrThrow<Material>(self);
    Object* native = texture != nullptr ? GetCachedPtrFromScriptingObject(texture) : nullptr;
    material->SetTextureProperty(PropertyWithID(id), static_cast<Texture*>(native));
}

ScriptingObjectPtr GetTexture(ScriptingObjectPtr self, int32_t id)
{
    return WrapperOf(GetNativeObjectOrThrow<Material>(self)->GetTextureProperty(PropertyWithID(id)));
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
    RegisterBinding("OrvelEngine.Shader::PropertyToID", &PropertyToID);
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

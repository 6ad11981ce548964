/*
 * Gives scripts access to a material's shader, passes and named properties by passing the material
 * object to the engine. Setters and getters for colours and textures, and SetFloat, first turn the
 * property name into an integer with Shader::PropertyToID and send that number on. GetFloat sends
 * the name string itself. Colours cross by pointer, while floats and object references cross
 * directly.
 */
#include "Scripts/EngineAPI/Material.h"

#include "Scripts/EngineAPI/InternalCallSlot.h"
#include "Scripts/EngineAPI/Shader.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;

namespace OrvelEngine
{
namespace
{
// The material is the first argument of each slot. The INTERNAL_CALL signatures spell it out as a
// parameter, and the others leave it implicit.
InternalCall<MObject*(MObject*)> s_GetShader{"OrvelEngine.Material::get_shader()"};
InternalCall<int32_t(MObject*)> s_GetPassCount{"OrvelEngine.Material::get_passCount()"};
InternalCall<void(MObject*, int32_t, Color*)> s_SetColor{
    "OrvelEngine.Material::INTERNAL_CALL_SetColor(OrvelEngine.Material,System.Int32,OrvelEngine.Color&)"};
InternalCall<void(MObject*, int32_t, Color*)> s_GetColor{
    "OrvelEngine.Material::INTERNAL_CALL_GetColor(OrvelEngine.Material,System.Int32,OrvelEngine.Color&)"};
InternalCall<void(MObject*, int32_t, float)> s_SetFloat{
    "OrvelEngine.Material::SetFloat(System.Int32,System.Single)"};
InternalCall<float(MObject*, String*)> s_GetFloat{"OrvelEngine.Material::GetFloat(System.String)"};
InternalCall<void(MObject*, int32_t, MObject*)> s_SetTexture{
    "OrvelEngine.Material::SetTexture(System.Int32,OrvelEngine.Texture)"};
InternalCall<MObject*(MObject*, int32_t)> s_GetTexture{"OrvelEngine.Material::GetTexture(System.Int32)"};
InternalCall<bool(MObject*, int32_t)> s_SetPass{"OrvelEngine.Material::SetPass(System.Int32)"};
} // namespace

void Material::Reflect(calvex::ClassBuilder<Material>& r)
{
    r.Property("shader", &Material::get_shader);
    r.Property("passCount", &Material::get_passCount);
    r.Method("SetColor", &Material::SetColor, Public);
    r.Method("GetColor", &Material::GetColor, Public);
    r.Method("SetFloat", &Material::SetFloat, Public);
    r.Method("GetFloat", &Material::GetFloat, Public);
    r.Method("SetTexture", &Material::SetTexture, Public);
    r.Method("GetTexture", &Material::GetTexture, Public);
    r.Method("SetPass", &Material::SetPass, Public);
}

Ref<Shader> Material::get_shader()
{
    return Ref<Shader>(static_cast<Shader*>(s_GetShader(this)));
}

int32_t Material::get_passCount()
{
    return s_GetPassCount(this);
}

void Material::SetColor(Ref<String> name, Color color)
{
    // The address is that of the by-value parameter, so the engine reads a copy and the caller's
    // colour is untouched.
    s_SetColor(this, Shader::PropertyToID(name), &color);
}

void Material::SetTexture(Ref<String> name, Ref<Texture> texture)
{
    s_SetTexture(this, Shader::PropertyToID(name), texture.Get());
}

Ref<Texture> Material::GetTexture(Ref<String> name)
{
    return Ref<Texture>(static_cast<Texture*>(s_GetTexture(this, Shader::PropertyToID(name))));
}

Color Material::GetColor(Ref<String> name)
{
    // Zeroed before the call, since the engine returns the colour by writing through the pointer.
    Color color{};
    s_GetColor(this, Shader::PropertyToID(name), &color);
    return color;
}

void Material::SetFloat(Ref<String> name, float value)
{
    s_SetFloat(this, Shader::PropertyToID(name), value);
}

float Material::GetFloat(Ref<String> name)
{
    // This slot's signature takes System.String, so the name must not be converted to an ID as in
    // SetFloat.
    return s_GetFloat(this, name.Get());
}

bool Material::SetPass(int32_t pass)
{
    return s_SetPass(this, pass);
}
} // namespace OrvelEngine

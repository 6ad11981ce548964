/*
 * Gives scripts a material's shader, keywords, properties and passes by forwarding to engine call
 * slots. Property access by name mostly runs in two steps: the name overload asks
 * Shader::PropertyToID for an ID, then the ID overload calls the slot. Vectors travel as colours
 * and integers as floats, so those setters share the slots of SetColor and SetFloat. Texture
 * offset and scale are the exception and send the name itself. The FixedProperty members supply a
 * constant name and then follow the same paths. No material state is cached here, so a getter asks
 * the engine on each call.
 */
#include "Scripts/EngineAPI/Rendering/Material.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::Array;
using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Private;
using calvex::MA::Public;
using calvex::MA::Static;

// A macro rather than a constant, because adjacent string literals are joined at compile time:
// MATERIAL_CALL "get_shader()" becomes "OrvelEngine.Material::get_shader()".
#define MATERIAL_CALL "OrvelEngine.Material::"

namespace OrvelEngine
{
namespace
{
// The three creation calls are static methods, so their text lists the material being set up as
// first parameter, ahead of its source. In s_CreateWithMaterial both are materials and both
// pointers have the same type: target first, source second.
InternalCall<void(MObject*, String*)> s_CreateWithString{
    MATERIAL_CALL "Internal_CreateWithString(OrvelEngine.Material,System.String)"};
InternalCall<void(MObject*, MObject*)> s_CreateWithShader{
    MATERIAL_CALL "Internal_CreateWithShader(OrvelEngine.Material,OrvelEngine.Shader)"};
InternalCall<void(MObject*, MObject*)> s_CreateWithMaterial{
    MATERIAL_CALL "Internal_CreateWithMaterial(OrvelEngine.Material,OrvelEngine.Material)"};
// For instance methods the text omits the object, so get_shader() looks empty although the slot
// takes the material as its first argument. The INTERNAL_CALL_ entries are static and do list it.
InternalCall<MObject*(MObject*)> s_GetShader{MATERIAL_CALL "get_shader()"};
InternalCall<void(MObject*, MObject*)> s_SetShader{MATERIAL_CALL "set_shader(OrvelEngine.Shader)"};
InternalCall<int32_t(MObject*)> s_GetPassCount{MATERIAL_CALL "get_passCount()"};
InternalCall<int32_t(MObject*)> s_GetRenderQueue{MATERIAL_CALL "get_renderQueue()"};
InternalCall<void(MObject*, int32_t)> s_SetRenderQueue{MATERIAL_CALL "set_renderQueue(System.Int32)"};
InternalCall<calvex::ArrayBase*(MObject*)> s_GetShaderKeywords{MATERIAL_CALL "get_shaderKeywords()"};
InternalCall<void(MObject*, String*)> s_EnableKeyword{MATERIAL_CALL "EnableKeyword(System.String)"};
InternalCall<void(MObject*, String*)> s_DisableKeyword{MATERIAL_CALL "DisableKeyword(System.String)"};
// Light.cpp has slots with these same names but other types; the unnamed namespace keeps the two
// sets apart at link time.
InternalCall<void(MObject*, int32_t, Color*)> s_SetColor{
    MATERIAL_CALL "INTERNAL_CALL_SetColor(OrvelEngine.Material,System.Int32,OrvelEngine.Color&)"};
InternalCall<void(MObject*, int32_t, Color*)> s_GetColor{
    MATERIAL_CALL "INTERNAL_CALL_GetColor(OrvelEngine.Material,System.Int32,OrvelEngine.Color&)"};
InternalCall<void(MObject*, int32_t, float)> s_SetFloat{MATERIAL_CALL "SetFloat(System.Int32,System.Single)"};
InternalCall<float(MObject*, int32_t)> s_GetFloat{MATERIAL_CALL "GetFloat(System.Int32)"};
InternalCall<void(MObject*, int32_t, Matrix4x4*)> s_SetMatrix{
    MATERIAL_CALL "INTERNAL_CALL_SetMatrix(OrvelEngine.Material,System.Int32,OrvelEngine.Matrix4x4&)"};
InternalCall<void(MObject*, int32_t, MObject*)> s_SetTexture{MATERIAL_CALL
                                                             "SetTexture(System.Int32,OrvelEngine.Texture)"};
InternalCall<MObject*(MObject*, int32_t)> s_GetTexture{MATERIAL_CALL "GetTexture(System.Int32)"};
InternalCall<void(MObject*, String*, Vector2*)> s_SetTextureOffset{
    MATERIAL_CALL "INTERNAL_CALL_SetTextureOffset(OrvelEngine.Material,System.String,OrvelEngine.Vector2&)"};
InternalCall<void(MObject*, String*, Vector2*)> s_SetTextureScale{
    MATERIAL_CALL "INTERNAL_CALL_SetTextureScale(OrvelEngine.Material,System.String,OrvelEngine.Vector2&)"};
InternalCall<bool(MObject*, int32_t)> s_HasProperty{MATERIAL_CALL "HasProperty(System.Int32)"};
InternalCall<void(MObject*, MObject*)> s_CopyPropertiesFromMaterial{
    MATERIAL_CALL "CopyPropertiesFromMaterial(OrvelEngine.Material)"};
InternalCall<bool(MObject*, int32_t)> s_SetPass{MATERIAL_CALL "SetPass(System.Int32)"};

// The fixed-name members' property names, literals of the assembly fetched once.
String* ColorName()
{
    static const uint32_t index = calvex::AddStringLiteral("_Color");
    return calvex::GetStringLiteral(index);
}

String* TextureName()
{
    static const uint32_t index = calvex::AddStringLiteral("_MainTex");
    return calvex::GetStringLiteral(index);
}

// Copies the components by position without scaling or clamping: (2, -1, 0, 5) becomes a Color
// with those same four numbers.
Color ToColor(const Vector4& v)
{
    return Color{v.x, v.y, v.z, v.w};
}
} // namespace

void Material::Reflect(calvex::ClassBuilder<Material>& r)
{
    using Name = Ref<String>;
    // All three constructors register under the runtime's constructor name, .ctor, and are told
    // apart by parameter type. The casts here and below pick one overload; without them the
    // member's address would be ambiguous.
    r.Method(".ctor", static_cast<void (Material::*)(Name)>(&Material::Ctor), Public);
    r.Method(".ctor", static_cast<void (Material::*)(Ref<Shader>)>(&Material::Ctor), Public);
    r.Method(".ctor", static_cast<void (Material::*)(Ref<Material>)>(&Material::Ctor), Public);
    r.Property("shader", &Material::get_shader, &Material::set_shader);
    // With no setter given, passCount is read-only, as is shaderKeywords below.
    r.Property("passCount", &Material::get_passCount);
    r.Property("renderQueue", &Material::get_renderQueue, &Material::set_renderQueue);
    r.Property("shaderKeywords", &Material::get_shaderKeywords);
    r.Method("EnableKeyword", &Material::EnableKeyword, Public);
    r.Method("DisableKeyword", &Material::DisableKeyword, Public);
    r.Method("SetColor", static_cast<void (Material::*)(Name, Color)>(&Material::SetColor), Public);
    r.Method("SetColor", static_cast<void (Material::*)(int32_t, Color)>(&Material::SetColor), Public);
    r.Method("GetColor", static_cast<Color (Material::*)(Name)>(&Material::GetColor), Public);
    r.Method("GetColor", static_cast<Color (Material::*)(int32_t)>(&Material::GetColor), Public);
    r.Method("SetVector", static_cast<void (Material::*)(Name, Vector4)>(&Material::SetVector), Public);
    r.Method("SetVector", static_cast<void (Material::*)(int32_t, Vector4)>(&Material::SetVector), Public);
    r.Method("SetFloat", static_cast<void (Material::*)(Name, float)>(&Material::SetFloat), Public);
    r.Method("SetFloat", static_cast<void (Material::*)(int32_t, float)>(&Material::SetFloat), Public);
    r.Method("SetInt", static_cast<void (Material::*)(Name, int32_t)>(&Material::SetInt), Public);
    r.Method("SetInt", static_cast<void (Material::*)(int32_t, int32_t)>(&Material::SetInt), Public);
    r.Method("GetFloat", static_cast<float (Material::*)(Name)>(&Material::GetFloat), Public);
    r.Method("GetFloat", static_cast<float (Material::*)(int32_t)>(&Material::GetFloat), Public);
    r.Method("SetMatrix", static_cast<void (Material::*)(Name, Matrix4x4)>(&Material::SetMatrix), Public);
    r.Method("SetMatrix", static_cast<void (Material::*)(int32_t, Matrix4x4)>(&Material::SetMatrix), Public);
    r.Method("SetTexture", static_cast<void (Material::*)(Name, Ref<Texture>)>(&Material::SetTexture),
             Public);
    r.Method("SetTexture", static_cast<void (Material::*)(int32_t, Ref<Texture>)>(&Material::SetTexture),
             Public);
    r.Method("GetTexture", static_cast<Ref<Texture> (Material::*)(Name)>(&Material::GetTexture), Public);
    r.Method("GetTexture", static_cast<Ref<Texture> (Material::*)(int32_t)>(&Material::GetTexture), Public);
    r.Method("SetTextureOffset", &Material::SetTextureOffset, Public);
    r.Method("SetTextureScale", &Material::SetTextureScale, Public);
    r.Method("HasProperty", static_cast<bool (Material::*)(Name)>(&Material::HasProperty), Public);
    r.Method("HasProperty", static_cast<bool (Material::*)(int32_t)>(&Material::HasProperty), Public);
    r.Method("CopyPropertiesFromMaterial", &Material::CopyPropertiesFromMaterial, Public);
    // These six pass no attribute argument, unlike the other Method lines here, and so get the
    // default of ClassBuilder::Method.
    r.Method("GetFixedPropertyColor", &Material::GetFixedPropertyColor);
    r.Method("SetFixedPropertyColor", &Material::SetFixedPropertyColor);
    r.Method("GetFixedPropertyTexture", &Material::GetFixedPropertyTexture);
    r.Method("SetFixedPropertyTexture", &Material::SetFixedPropertyTexture);
    r.Method("SetFixedPropertyTextureOffset", &Material::SetFixedPropertyTextureOffset);
    r.Method("SetFixedPropertyTextureScale", &Material::SetFixedPropertyTextureScale);
    r.Method("SetPass", &Material::SetPass, Public);
    r.Method("INTERNAL_CALL_SetColor", &Material::INTERNAL_CALL_SetColor, Private | Static);
    r.Method("INTERNAL_CALL_GetColor", &Material::INTERNAL_CALL_GetColor, Private | Static);
    r.Method("INTERNAL_CALL_SetMatrix", &Material::INTERNAL_CALL_SetMatrix, Private | Static);
    r.Method("INTERNAL_CALL_SetTextureOffset", &Material::INTERNAL_CALL_SetTextureOffset, Private | Static);
    r.Method("INTERNAL_CALL_SetTextureScale", &Material::INTERNAL_CALL_SetTextureScale, Private | Static);
}

// Ctor is an ordinary member, not a C++ constructor: the managed object already exists and the
// engine call receives it through this. A bare nullptr argument would fit all three overloads, so
// callers must pass a typed Ref.
void Material::Ctor(Ref<String> source)
{
    s_CreateWithString(this, source.Get());
}

void Material::Ctor(Ref<Shader> shader)
{
    s_CreateWithShader(this, shader.Get());
}

void Material::Ctor(Ref<Material> source)
{
    s_CreateWithMaterial(this, source.Get());
}

Ref<Shader> Material::get_shader()
{
    // The static_cast is unchecked and relies on the engine returning a Shader or null; a null
    // result becomes a null Ref.
    return Ref<Shader>(static_cast<Shader*>(s_GetShader(this)));
}

void Material::set_shader(Ref<Shader> shader)
{
    s_SetShader(this, shader.Get());
}

int32_t Material::get_passCount()
{
    return s_GetPassCount(this);
}

int32_t Material::get_renderQueue()
{
    return s_GetRenderQueue(this);
}

void Material::set_renderQueue(int32_t queue)
{
    s_SetRenderQueue(this, queue);
}

Ref<Array<Ref<String>>> Material::get_shaderKeywords()
{
    // The slot's type is the untyped ArrayBase, so the element type is asserted here and not
    // verified. It holds as long as the engine builds the array with string elements.
    return Ref<Array<Ref<String>>>(static_cast<Array<Ref<String>>*>(s_GetShaderKeywords(this)));
}

void Material::EnableKeyword(Ref<String> name)
{
    s_EnableKeyword(this, name.Get());
}

void Material::DisableKeyword(Ref<String> name)
{
    s_DisableKeyword(this, name.Get());
}

void Material::SetColor(Ref<String> name, Color color)
{
    // The ID selects the int32_t overload, so this is one hop and not recursion. The other name
    // overloads that call PropertyToID work the same way. A script that sets a property often can
    // keep the ID and skip this lookup.
    SetColor(Shader::PropertyToID(name), color);
}

void Material::SetColor(int32_t id, Color color)
{
    s_SetColor(this, id, &color);
}

Color Material::GetColor(Ref<String> name)
{
    return GetColor(Shader::PropertyToID(name));
}

Color Material::GetColor(int32_t id)
{
    // Zeroed first, so the result is defined even if the engine call leaves the colour unwritten.
    Color color{};
    s_GetColor(this, id, &color);
    return color;
}

// There is no separate vector slot: the vector is stored as a colour, so GetColor with the same
// name reads its x, y, z and w back from the colour's four components. Passing name on selects
// SetColor's name overload, which does the ID lookup.
void Material::SetVector(Ref<String> name, Vector4 vector)
{
    SetColor(name, ToColor(vector));
}

void Material::SetVector(int32_t id, Vector4 vector)
{
    SetColor(id, ToColor(vector));
}

void Material::SetFloat(Ref<String> name, float value)
{
    SetFloat(Shader::PropertyToID(name), value);
}

void Material::SetFloat(int32_t id, float value)
{
    s_SetFloat(this, id, value);
}

// The value is stored as a float, which holds integers exactly up to 16777216 in magnitude. Beyond
// that, neighbours merge: 16777217 is stored as 16777216. GetFloat is the member that reads such a
// value back.
void Material::SetInt(Ref<String> name, int32_t value)
{
    SetFloat(name, float(value));
}

void Material::SetInt(int32_t id, int32_t value)
{
    // The same conversion and limit as the name overload, without the lookup.
    SetFloat(id, float(value));
}

float Material::GetFloat(Ref<String> name)
{
    return GetFloat(Shader::PropertyToID(name));
}

float Material::GetFloat(int32_t id)
{
    return s_GetFloat(this, id);
}

void Material::SetMatrix(Ref<String> name, Matrix4x4 matrix)
{
    SetMatrix(Shader::PropertyToID(name), matrix);
}

void Material::SetMatrix(int32_t id, Matrix4x4 matrix)
{
    // The slot gets the address of this call's copy of the matrix, valid only until the call
    // returns.
    s_SetMatrix(this, id, &matrix);
}

void Material::SetTexture(Ref<String> name, Ref<Texture> texture)
{
    SetTexture(Shader::PropertyToID(name), texture);
}

void Material::SetTexture(int32_t id, Ref<Texture> texture)
{
    // A null reference is passed on as a null pointer, with no check on this side.
    s_SetTexture(this, id, texture.Get());
}

Ref<Texture> Material::GetTexture(Ref<String> name)
{
    return GetTexture(Shader::PropertyToID(name));
}

Ref<Texture> Material::GetTexture(int32_t id)
{
    return Ref<Texture>(static_cast<Texture*>(s_GetTexture(this, id)));
}

void Material::SetTextureOffset(Ref<String> name, Vector2 offset)
{
    // The name goes to the engine directly, without PropertyToID, because this slot takes a
    // string.
    s_SetTextureOffset(this, name.Get(), &offset);
}

void Material::SetTextureScale(Ref<String> name, Vector2 scale)
{
    s_SetTextureScale(this, name.Get(), &scale);
}

bool Material::HasProperty(Ref<String> name)
{
    return HasProperty(Shader::PropertyToID(name));
}

bool Material::HasProperty(int32_t id)
{
    return s_HasProperty(this, id);
}

void Material::CopyPropertiesFromMaterial(Ref<Material> source)
{
    // The receiver is the material written to and the argument the one read from. Both are plain
    // MObject pointers in the slot, so swapping them would compile and copy the wrong way.
    s_CopyPropertiesFromMaterial(this, source.Get());
}

Color Material::GetFixedPropertyColor()
{
    // The explicit Ref<String> wraps the raw literal pointer and selects the name overload, so the
    // ID is looked up on each call, just as for a name given by a script.
    return GetColor(Ref<String>(ColorName()));
}

void Material::SetFixedPropertyColor(Color color)
{
    SetColor(Ref<String>(ColorName()), color);
}

Ref<Texture> Material::GetFixedPropertyTexture()
{
    return GetTexture(Ref<String>(TextureName()));
}

void Material::SetFixedPropertyTexture(Ref<Texture> texture)
{
    SetTexture(Ref<String>(TextureName()), texture);
}

void Material::SetFixedPropertyTextureOffset(Vector2 offset)
{
    // Shares the texture's name with SetFixedPropertyTexture, so the offset applies to that same
    // property.
    SetTextureOffset(Ref<String>(TextureName()), offset);
}

void Material::SetFixedPropertyTextureScale(Vector2 scale)
{
    SetTextureScale(Ref<String>(TextureName()), scale);
}

bool Material::SetPass(int32_t pass)
{
    return s_SetPass(this, pass);
}

void Material::INTERNAL_CALL_SetColor(Ref<Material> self, int32_t nameID, Color& value)
{
    s_SetColor(self.Get(), nameID, &value);
}

// The colour comes back through value, which is the caller's own variable, whereas GetColor
// returns a local.
void Material::INTERNAL_CALL_GetColor(Ref<Material> self, int32_t nameID, Color& value)
{
    s_GetColor(self.Get(), nameID, &value);
}

// These static forms take the material as self, and an ID that the caller has already looked up.
void Material::INTERNAL_CALL_SetMatrix(Ref<Material> self, int32_t nameID, Matrix4x4& value)
{
    s_SetMatrix(self.Get(), nameID, &value);
}

// Takes a property name where the three wrappers above take an ID, following the signature of its
// slot.
void Material::INTERNAL_CALL_SetTextureOffset(Ref<Material> self, Ref<String> propertyName, Vector2& value)
{
    s_SetTextureOffset(self.Get(), propertyName.Get(), &value);
}

void Material::INTERNAL_CALL_SetTextureScale(Ref<Material> self, Ref<String> propertyName, Vector2& value)
{
    s_SetTextureScale(self.Get(), propertyName.Get(), &value);
}
} // namespace OrvelEngine

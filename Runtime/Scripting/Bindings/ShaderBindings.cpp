/*
 * Connects the managed Shader and Material classes to their native objects. Most functions resolve
 * the script wrapper with GetNativeObjectOrThrow, wrap an integer ID as a property name and
 * forward one call to the material. Scripts can get such IDs from PropertyToID, while texture
 * offset and scale take the name and convert it themselves. The three create functions work the
 * other way round and tie a new native material to a wrapper that already exists. SetPass holds
 * the most logic: it tests a pass, applies it and leaves a record for immediate drawing.
 */
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SetPassRecord.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"

#include "Runtime/Mono/EngineValueTypes.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Orvel::Material;

// Null stays null, so a missing shader or texture reaches the script as null and no wrapper is
// asked for.
ScriptingObjectPtr WrapperOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
}

// Wraps the number without testing it, so the -1 that PropertyToID gives for a null name passes
// through as it is.
FastPropertyName PropertyOf(int32_t id)
{
    return FastPropertyName{id};
}

// -1 for a null name; a new name gets its ID on first use.
int32_t PropertyToID(ScriptingStringPtr name)
{
    if (name == nullptr)
        return -1;
    FastPropertyName id;
    id.Init(ScriptingStringArg(name).ToUtf8().c_str());
    return id.index;
}

ScriptingObjectPtr FindShader(ScriptingStringPtr name)
{
    const ScriptMapper* mapper = GetScriptMapperIfExists();
    // The temporary UTF-8 string lives until the end of the full expression, so the pointer from
    // c_str() stays valid during the lookup. Without a mapper the script gets null, the same
    // answer as when the mapper returns no shader.
    return mapper != nullptr ? WrapperOf(mapper->FindShader(ScriptingStringArg(name).ToUtf8().c_str()))
                             : nullptr;
}

void CreateWithString(ScriptingObjectPtr self, ScriptingStringPtr source)
{
    // The managed object was made first and arrives as self; this call gives it its native half.
    // That differs from WrapperOf, which starts from a native object and finds or makes the
    // managed one.
    LinkScriptingObjectToNative(
        self, Material::CreateWithShaderSource(ScriptingStringArg(source).ToUtf8Copy().c_str(), 0));
}

void CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    // The shader is resolved before the material is created, so when the lookup throws, no
    // material is left without a wrapper.
    LinkScriptingObjectToNative(self, Material::CreateMaterial(GetNativeObjectOrThrow<Shader>(shader), 0));
}

void CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    // CreateCopy takes a reference, so there has to be a real source; the throwing lookup ends the
    // call before a null could be dereferenced.
    LinkScriptingObjectToNative(self, Material::CreateCopy(*GetNativeObjectOrThrow<Material>(source), 0));
}

ScriptingObjectPtr GetShader(ScriptingObjectPtr self)
{
    return WrapperOf(GetNativeObjectOrThrow<Material>(self)->GetShader());
}

// A null shader leaves the material without one.
void SetShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    // GetNativeObjectOrThrow would refuse a null shader, which is a permitted value here, so the
    // argument takes the lookup that can answer null. The cast below is not checked at run time:
    // the wrapper has to be that of a Shader.
    Object* native = shader != nullptr ? GetCachedPtrFromScriptingObject(shader) : nullptr;
    GetNativeObjectOrThrow<Material>(self)->SetShader(static_cast<Shader*>(native));
}

int32_t GetPassCount(ScriptingObjectPtr self)
{
    return GetNativeObjectOrThrow<Material>(self)->GetPassCount();
}

void SetColor(ScriptingObjectPtr self, int32_t id, OrvelEngine::Color* color)
{
    // Script colours arrive as a pointer to the managed struct and are rebuilt channel by channel
    // as the engine's own type.
    GetNativeObjectOrThrow<Material>(self)->SetColorProperty(
        PropertyOf(id), ColorRGBAf(color->r, color->g, color->b, color->a));
}

void GetColor(ScriptingObjectPtr self, int32_t id, OrvelEngine::Color* out)
{
    const ColorRGBAf color = GetNativeObjectOrThrow<Material>(self)->GetColorProperty(PropertyOf(id));
    *out = OrvelEngine::Color{color.r, color.g, color.b, color.a};
}

void SetFloat(ScriptingObjectPtr self, int32_t id, float value)
{
    GetNativeObjectOrThrow<Material>(self)->SetFloatProperty(PropertyOf(id), value);
}

float GetFloat(ScriptingObjectPtr self, int32_t id)
{
    return GetNativeObjectOrThrow<Material>(self)->GetFloatProperty(PropertyOf(id));
}

void SetMatrix(ScriptingObjectPtr self, int32_t id, OrvelEngine::Matrix4x4* value)
{
    Matrix4x4f matrix;
    // The elements are copied in stored order with no transpose, so both matrix types must keep
    // the same element layout. The byte count comes from the script struct's array, and the native
    // array must be at least that large.
    std::memcpy(matrix.m_Data, value->m, sizeof(value->m));
    GetNativeObjectOrThrow<Material>(self)->SetMatrixProperty(PropertyOf(id), matrix);
}

// A null texture clears the property, as a missing one does.
void SetTexture(ScriptingObjectPtr self, int32_t id, ScriptingObjectPtr texture)
{
    // The material is resolved first, so a bad self throws before the texture argument is looked
    // at.
    Material* material = GetNativeObjectOrThrow<Material>(self);
    Object* native = texture != nullptr ? GetCachedPtrFromScriptingObject(texture) : nullptr;
    material->SetTextureProperty(PropertyOf(id), static_cast<Texture*>(native));
}

ScriptingObjectPtr GetTexture(ScriptingObjectPtr self, int32_t id)
{
    return WrapperOf(GetNativeObjectOrThrow<Material>(self)->GetTextureProperty(PropertyOf(id)));
}

// The material stores scale and offset together, so each setter keeps the other half.
void SetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name, OrvelEngine::Vector2* offset)
{
    Material* material = GetNativeObjectOrThrow<Material>(self);
    // The name goes through PropertyToID, so a name not seen before gets its ID here.
    const FastPropertyName id = PropertyOf(PropertyToID(name));
    // x and y hold the scale, z and w the offset. With (2, 2, 0.5, 0) stored and a new offset of
    // (0.25, 0.25), the material is given scale (2, 2) and offset (0.25, 0.25).
    const Vector4f current = material->GetTextureScaleAndOffset(id);
    material->SetTextureScaleAndOffset(id, Vector2f(current.x, current.y), Vector2f(offset->x, offset->y));
}

void SetTextureScale(ScriptingObjectPtr self, ScriptingStringPtr name, OrvelEngine::Vector2* scale)
{
    Material* material = GetNativeObjectOrThrow<Material>(self);
    const FastPropertyName id = PropertyOf(PropertyToID(name));
    // The mirror case of SetTextureOffset: with (2, 2, 0.5, 0) stored and a new scale of (3, 1),
    // the offset (0.5, 0) is written back unchanged.
    const Vector4f current = material->GetTextureScaleAndOffset(id);
    material->SetTextureScaleAndOffset(id, Vector2f(scale->x, scale->y), Vector2f(current.z, current.w));
}

bool HasProperty(ScriptingObjectPtr self, int32_t id)
{
    return GetNativeObjectOrThrow<Material>(self)->HasPropertyID(PropertyOf(id));
}

int32_t GetRenderQueue(ScriptingObjectPtr self)
{
    // This reads the actual queue, while SetRenderQueue writes the custom one. They are separate
    // calls on the material, so do not treat the pair as a plain field.
    return GetNativeObjectOrThrow<Material>(self)->GetActualRenderQueue();
}

void SetRenderQueue(ScriptingObjectPtr self, int32_t queue)
{
    GetNativeObjectOrThrow<Material>(self)->SetCustomRenderQueue(queue);
}

// The argument is tested before this, so a null source is logged even on a destroyed material.
void CopyPropertiesFromMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    // A wrapper whose native object is gone also gives null here and takes the same path as a null
    // argument.
    Object* other = source != nullptr ? GetCachedPtrFromScriptingObject(source) : nullptr;
    if (other == nullptr)
    {
        // This is a logged error and not an exception, so the calling script carries on with the
        // material unchanged.
        ORVEL_LOG_ERROR("Trying to copy properties from null material.");
        return;
    }
    GetNativeObjectOrThrow<Material>(self)->CopyPropertiesFrom(*static_cast<Material*>(other));
}

void EnableKeyword(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GetNativeObjectOrThrow<Material>(self)->EnableKeywordByName(ScriptingStringArg(name).ToUtf8().c_str());
}

void DisableKeyword(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GetNativeObjectOrThrow<Material>(self)->DisableKeywordByName(ScriptingStringArg(name).ToUtf8().c_str());
}

ScriptingArrayPtr GetShaderKeywords(ScriptingObjectPtr self)
{
    // Held by value, so the loop below works on a list of its own while the managed strings are
    // created.
    const std::vector<std::string> keywords = GetNativeObjectOrThrow<Material>(self)->GetShaderKeywords();
    // The elements are references to managed strings, so the element size is that of a pointer. A
    // material without keywords gives an array of length 0, not null.
    ScriptingArrayPtr array = NewScriptingArray(GetCommonScriptingClasses().string,
                                                sizeof(ScriptingObjectPtr), int64_t(keywords.size()));
    for (size_t i = 0; i < keywords.size(); ++i)
        SetScriptingArrayElementRef(array, uint32_t(i),
                                    NewScriptingStringWithLength(keywords[i].data(), keywords[i].size()));
    return array;
}

// The active subshader's pass, or null when the shader has no runtime form.
const Vesperine::Pass* ActivePass(const Shader* shader, int32_t pass)
{
    // A missing shader and a shader without a runtime form both end as null, so SetPass needs a
    // single test for the two.
    const Vesperine::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->GetActiveSubShader().GetPass(pass) : nullptr;
}

// A pass that needs soft vegetation runs only on a quality level that has it.
bool PassOptionsAvailable(const Vesperine::Pass& pass)
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    // Both sides are bit masks with one bit in use. Required 1 with available 0 gives 0, which is
    // not 1, so the pass is refused; required 0 passes whatever is available. Missing quality
    // settings count as not having the feature.
    const uint32_t available = quality != nullptr && quality->GetCurrent().softVegetation ? 1u : 0u;
    const uint32_t required = pass.requiresSoftVegetation ? 1u : 0u;
    return (required & available) == required;
}

// Activates a pass of the active subshader and records it for immediate drawing; a refused pass
// keeps the record of the last one that was set, so later draws still use it.
bool SetPass(ScriptingObjectPtr self, int32_t pass)
{
    Material* material = GetNativeObjectOrThrow<Material>(self);
    // Looked up once: every step below asks about the same shader.
    Shader* shader = material->GetShaderOnMainThread();
    const int32_t count = Material::GetPassCount(shader);
    // With a count of 2, passes 0 and 1 go on, while -1 and 2 are logged and refused.
    if (pass < 0 || pass >= count)
    {
        // "subshader (0)" is kept for the scripts that match this text.
        const std::string message = "Trying to access pass " + std::to_string(pass) + ", but material '" +
                                    material->GetName() + "' subshader (0) has only " +
                                    std::to_string(count) + " valid passes.";
        ORVEL_LOG_ERROR(message.c_str());
        return false;
    }
    // The range test alone is not enough: this null test is also what allows shader and its
    // runtime form to be dereferenced below. A refusal here is silent, unlike a bad index, which
    // is logged.
    const Vesperine::Pass* tested = ActivePass(shader, pass);
    if (tested == nullptr || !PassOptionsAvailable(*tested))
        return false;
    // The pass applied is the one tested: the active subshader's, which may have more passes than
    // subshader 0.
    const ChannelAssigns* channels = material->SetPassForSubShader(
        shader, pass, GetGlobalPassContext(), shader->GetRuntimeShader()->activeSubShader);
    // The record pairs the shader's instance ID with the channels returned by the pass just
    // applied. It has to come after the call above, which produces those channels; the script gets
    // true only when there are some.
    SetSetPassRecord({material->GetShaderInstanceID(), channels});
    return channels != nullptr;
}
} // namespace

void RegisterShaderBindings()
{
    RegisterBinding("OrvelEngine.Shader::Find", &FindShader);
    RegisterBinding("OrvelEngine.Shader::PropertyToID", &PropertyToID);
    RegisterBinding("OrvelEngine.Material::Internal_CreateWithString", &CreateWithString);
    RegisterBinding("OrvelEngine.Material::Internal_CreateWithShader", &CreateWithShader);
    RegisterBinding("OrvelEngine.Material::Internal_CreateWithMaterial", &CreateWithMaterial);
    RegisterBinding("OrvelEngine.Material::get_shader", &GetShader);
    RegisterBinding("OrvelEngine.Material::set_shader", &SetShader);
    RegisterBinding("OrvelEngine.Material::get_passCount", &GetPassCount);
    // In this table the INTERNAL_CALL_ prefix marks the functions that receive a script struct
    // through a pointer: colour, matrix and two-component vector. Plain numbers and objects are
    // bound under the simple names.
    RegisterBinding("OrvelEngine.Material::INTERNAL_CALL_SetColor", &SetColor);
    RegisterBinding("OrvelEngine.Material::INTERNAL_CALL_GetColor", &GetColor);
    RegisterBinding("OrvelEngine.Material::SetFloat", &SetFloat);
    RegisterBinding("OrvelEngine.Material::GetFloat", &GetFloat);
    RegisterBinding("OrvelEngine.Material::INTERNAL_CALL_SetMatrix", &SetMatrix);
    RegisterBinding("OrvelEngine.Material::SetTexture", &SetTexture);
    RegisterBinding("OrvelEngine.Material::GetTexture", &GetTexture);
    // Offset and scale are bound with a string name, unlike the other property calls here, which
    // take an ID.
    RegisterBinding("OrvelEngine.Material::INTERNAL_CALL_SetTextureOffset", &SetTextureOffset);
    RegisterBinding("OrvelEngine.Material::INTERNAL_CALL_SetTextureScale", &SetTextureScale);
    RegisterBinding("OrvelEngine.Material::HasProperty", &HasProperty);
    RegisterBinding("OrvelEngine.Material::SetPass", &SetPass);
    RegisterBinding("OrvelEngine.Material::get_renderQueue", &GetRenderQueue);
    RegisterBinding("OrvelEngine.Material::set_renderQueue", &SetRenderQueue);
    RegisterBinding("OrvelEngine.Material::CopyPropertiesFromMaterial", &CopyPropertiesFromMaterial);
    RegisterBinding("OrvelEngine.Material::EnableKeyword", &EnableKeyword);
    RegisterBinding("OrvelEngine.Material::DisableKeyword", &DisableKeyword);
    RegisterBinding("OrvelEngine.Material::get_shaderKeywords", &GetShaderKeywords);
}

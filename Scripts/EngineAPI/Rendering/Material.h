#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"

// A material as scripts see it: made from shader source, a shader or another material; its shader,
// properties set by property ID (the by-name members look the ID up on every call), render queue and
// keywords; and its passes activated for immediate drawing (GL.Begin and Graphics.DrawMeshNow draw with
// the last one that was set).
namespace OrvelEngine
{
class Material : public Object
{
    CALVEX_CLASS(Material, Object);

public:
    // Source text builds a new shader; a null shader or source material raises NullReferenceException.
    void Ctor(calvex::Ref<calvex::String> source);
    void Ctor(calvex::Ref<Shader> shader);
    void Ctor(calvex::Ref<Material> source);

    calvex::Ref<Shader> get_shader();
    // Null leaves the material without a shader.
    void set_shader(calvex::Ref<Shader> shader);
    int32_t get_passCount();
    int32_t get_renderQueue();
    void set_renderQueue(int32_t queue);
    calvex::Ref<calvex::Array<calvex::Ref<calvex::String>>> get_shaderKeywords();
    void EnableKeyword(calvex::Ref<calvex::String> name);
    void DisableKeyword(calvex::Ref<calvex::String> name);

    void SetColor(calvex::Ref<calvex::String> name, Color color);
    void SetColor(int32_t id, Color color);
    Color GetColor(calvex::Ref<calvex::String> name);
    Color GetColor(int32_t id);
    // A vector travels as a colour and gets the colour path's conversion.
    void SetVector(calvex::Ref<calvex::String> name, Vector4 vector);
    void SetVector(int32_t id, Vector4 vector);
    void SetFloat(calvex::Ref<calvex::String> name, float value);
    void SetFloat(int32_t id, float value);
    void SetInt(calvex::Ref<calvex::String> name, int32_t value);
    void SetInt(int32_t id, int32_t value);
    float GetFloat(calvex::Ref<calvex::String> name);
    float GetFloat(int32_t id);
    void SetMatrix(calvex::Ref<calvex::String> name, Matrix4x4 matrix);
    void SetMatrix(int32_t id, Matrix4x4 matrix);
    // A texture property; null clears it, and reads null when unset.
    void SetTexture(calvex::Ref<calvex::String> name, calvex::Ref<Texture> texture);
    void SetTexture(int32_t id, calvex::Ref<Texture> texture);
    calvex::Ref<Texture> GetTexture(calvex::Ref<calvex::String> name);
    calvex::Ref<Texture> GetTexture(int32_t id);
    // Each keeps the other half of the texture's scale and offset.
    void SetTextureOffset(calvex::Ref<calvex::String> name, Vector2 offset);
    void SetTextureScale(calvex::Ref<calvex::String> name, Vector2 scale);
    bool HasProperty(calvex::Ref<calvex::String> name);
    bool HasProperty(int32_t id);
    // A null source is logged and copies nothing.
    void CopyPropertiesFromMaterial(calvex::Ref<Material> source);

    // The members of the material's main colour and main texture.
    Color GetFixedPropertyColor();
    void SetFixedPropertyColor(Color color);
    calvex::Ref<Texture> GetFixedPropertyTexture();
    void SetFixedPropertyTexture(calvex::Ref<Texture> texture);
    void SetFixedPropertyTextureOffset(Vector2 offset);
    void SetFixedPropertyTextureScale(Vector2 scale);

    // Activates a pass of the active subshader; false (and logged) for an index it lacks, false
    // silently for a pass whose options the quality level lacks. A refused pass keeps the last one.
    bool SetPass(int32_t pass);
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    static void INTERNAL_CALL_SetColor(calvex::Ref<Material> self, int32_t nameID, Color& value);
    static void INTERNAL_CALL_GetColor(calvex::Ref<Material> self, int32_t nameID, Color& value);
    static void INTERNAL_CALL_SetMatrix(calvex::Ref<Material> self, int32_t nameID, Matrix4x4& value);
    static void INTERNAL_CALL_SetTextureOffset(calvex::Ref<Material> self,
                                               calvex::Ref<calvex::String> propertyName, Vector2& value);
    static void INTERNAL_CALL_SetTextureScale(calvex::Ref<Material> self,
                                              calvex::Ref<calvex::String> propertyName, Vector2& value);
};
} // namespace OrvelEngine

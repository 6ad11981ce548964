#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Shader.h"
#include "Scripts/EngineAPI/Texture.h"

// A material as scripts see it: its shader, properties set by name, and its
// passes activated for immediate drawing (GL.Begin draws with the last one).
namespace OrvelEngine
{
class Material : public Object
{
    CALVEX_CLASS(Material, Object);

public:
    calvex::Ref<Shader> get_shader();
    int32_t get_passCount();
    void SetColor(calvex::Ref<calvex::String> name, Color color);
    Color GetColor(calvex::Ref<calvex::String> name);
    void SetFloat(calvex::Ref<calvex::String> name, float value);
    float GetFloat(calvex::Ref<calvex::String> name);
    // A texture property by name; null clears it, and reads null when unset.
    void SetTexture(calvex::Ref<calvex::String> name, calvex::Ref<Texture> texture);
    calvex::Ref<Texture> GetTexture(calvex::Ref<calvex::String> name);
    // Activates a pass of the first subshader; false (and logged) for an index it lacks.
    bool SetPass(int32_t pass);
};
} // namespace OrvelEngine

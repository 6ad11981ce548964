#pragma once

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderLookup.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Shaders built in code for the runtime-shader tests, and a lookup standing
// in for the asset layer's names.
namespace RuntimeShaderTesting
{
struct PassLayout
{
    int32_t type = Vesperine::kPassGrab;
    const char* lightMode = nullptr; // null: no "LightMode" tag
    const char* name = "";
};

struct SubShaderLayout
{
    int32_t lod = 0;
    std::vector<PassLayout> passes = {};
    std::vector<std::pair<const char*, const char*>> tags = {};
};

// Property names and keywords numbered as after start-up, whatever earlier tests left.
inline void StartShaderNames()
{
    CleanupShaderPropertyNames();
    InitializeShaderPropertyNames();
    RegisterBuiltinShaderKeywords();
}

inline Vesperine::Pass* MakePass(const PassLayout& layout)
{
    auto* pass = OrvelNew<Vesperine::Pass>(kMemShader, layout.type);
    pass->name = layout.name;
    if (layout.lightMode != nullptr)
        pass->tags[kShaderTagLightMode] = ShaderTagNameToID(layout.lightMode);
    pass->lightMode = GetPassLightMode(pass->tags).lightMode;
    return pass;
}

inline std::unique_ptr<Vesperine::RuntimeShader> MakeShader(const std::vector<SubShaderLayout>& layouts)
{
    auto shader = std::make_unique<Vesperine::RuntimeShader>();
    for (const SubShaderLayout& layout : layouts)
    {
        auto* subShader = OrvelNew<Vesperine::SubShader>(kMemShader);
        subShader->lod = layout.lod;
        for (const auto& [name, value] : layout.tags)
            subShader->tags[ShaderTagNameToID(name)] = ShaderTagNameToID(value);
        for (const PassLayout& pass : layout.passes)
            subShader->AddPass(MakePass(pass));
        shader->AddSubShader(subShader);
    }
    return shader;
}

// Names to shaders, installed for its lifetime.
class StandInLookup : public Vesperine::ShaderNameLookup
{
public:
    StandInLookup() { Vesperine::SetShaderNameLookup(this); }
    ~StandInLookup() override { Vesperine::SetShaderNameLookup(nullptr); }
    StandInLookup(const StandInLookup&) = delete;
    StandInLookup& operator=(const StandInLookup&) = delete;

    bool FindShader(const std::string& name, Vesperine::FoundShader& found) override
    {
        const auto at = shaders.find(name);
        if (at == shaders.end())
            return false;
        found = at->second;
        return true;
    }

    std::map<std::string, Vesperine::FoundShader> shaders;
};

// Grab passes count as supported while this is alive; they are the passes
// these tests use where a pass must be supported without programs.
class ScopedRenderTextureCaps
{
public:
    explicit ScopedRenderTextureCaps(bool supported)
        : m_HasRenderTextures(GetGraphicsCaps().hasRenderTextures),
          m_Npot(GetGraphicsCaps().npotRenderTextureSupport)
    {
        GetGraphicsCaps().hasRenderTextures = supported;
        GetGraphicsCaps().npotRenderTextureSupport = supported ? 1 : 0;
    }
    ~ScopedRenderTextureCaps()
    {
        GetGraphicsCaps().hasRenderTextures = m_HasRenderTextures;
        GetGraphicsCaps().npotRenderTextureSupport = m_Npot;
    }
    ScopedRenderTextureCaps(const ScopedRenderTextureCaps&) = delete;
    ScopedRenderTextureCaps& operator=(const ScopedRenderTextureCaps&) = delete;

private:
    bool m_HasRenderTextures;
    int32_t m_Npot;
};
} // namespace RuntimeShaderTesting

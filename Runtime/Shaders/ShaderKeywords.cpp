#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace
{
constexpr const char* kBuiltinKeywords[] = {
    "SPOT",
    "DIRECTIONAL",
    "DIRECTIONAL_COOKIE",
    "POINT",
    "POINT_COOKIE",
    "SHADOWS_OFF",
    "SHADOWS_DEPTH",
    "SHADOWS_SCREEN",
    "SHADOWS_CUBE",
    "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES",
    "SHADOWS_NATIVE",
    "SHADOWS_SINGLE_CASCADE",
    "LIGHTMAP_OFF",
    "LIGHTMAP_ON",
    "DIRLIGHTMAP_OFF",
    "DIRLIGHTMAP_COMBINED",
    "DIRLIGHTMAP_SEPARATE",
    "DYNAMICLIGHTMAP_OFF",
    "DYNAMICLIGHTMAP_ON",
    "FOG_LINEAR",
    "FOG_EXP",
    "FOG_EXP2",
    "_EMISSION",
    "VERTEXLIGHT_ON",
    "SOFTPARTICLES_ON",
    "HDR_LIGHT_PREPASS_ON",
    "ENABLE_LOD_FADE",
    "ORVEL_HDR_ON",
    "LOD_FADE_PERCENTAGE",
    "LOD_FADE_CROSSFADE",
};

struct KeywordRegistry
{
    // Byte-wise ordered; the keys are the registry's own copies of the names.
    std::map<std::string, int32_t, std::less<>> indices;
    // Entry i: the name of index i (points into the map's keys).
    const char* names[kMaxShaderKeywords] = {};
    int32_t count = 0;
};

constinit std::unique_ptr<KeywordRegistry> s_Registry;

int32_t Register(KeywordRegistry& registry, std::string_view name)
{
    const int32_t index = registry.count++;
    const auto inserted = registry.indices.emplace(name, index).first;
    registry.names[index] = inserted->first.c_str();
    return index;
}

void LogKeywordLimit(const KeywordRegistry& registry, const char* name)
{
    std::string message =
        Format("Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\n"
               "You will have to delete some shaders or make them use less keywords.\n"
               "Keywords used in project now:",
               kMaxShaderKeywords, name);
    for (const auto& entry : registry.indices)
        message.append(" ").append(entry.first);
    LogStringOnce(message.c_str(), kLogModeError, 0);
}

const InitializeAndCleanupRegistration s_Registration([](void*) { RegisterBuiltinShaderKeywords(); },
                                                      [](void*) { CleanupShaderKeywords(); }, 0);
} // namespace

void RegisterBuiltinShaderKeywords()
{
    if (s_Registry)
        return;
    s_Registry = std::make_unique<KeywordRegistry>();
    for (const char* name : kBuiltinKeywords)
        Register(*s_Registry, name);
}

int32_t GetShaderKeywordIndex(const char* name)
{
    RegisterBuiltinShaderKeywords();
    KeywordRegistry& registry = *s_Registry;
    const auto found = registry.indices.find(std::string_view(name));
    if (found != registry.indices.end())
        return found->second;
    if (registry.count < kMaxShaderKeywords)
        return Register(registry, name);
    // Answering the last valid index would switch on an unrelated keyword.
    LogKeywordLimit(registry, name);
    return -1;
}

const char* GetShaderKeywordName(int32_t index)
{
    RegisterBuiltinShaderKeywords();
    if (index < 0 || index >= s_Registry->count)
        return "";
    return s_Registry->names[index];
}

void CleanupShaderKeywords()
{
    s_Registry.reset();
}

#pragma once

#include <map>
#include <string>

// Tags of subshaders and passes: name and value strings interned into small
// integers by one process-wide registry (case-insensitive), the light modes
// passes declare and the render-queue names. Main thread only.

// Identifiers the registry issues first, in this order, so they are fixed.
enum ShaderTagID : int
{
    kShaderTagLightMode = 0,
    kShaderTagShadowCaster = 1,
    kShaderTagShadowCollector = 2,
    kShaderTagVertex = 3,
    kShaderTagVertexLM = 4,
    kShaderTagVertexLMRGBM = 5,
    kShaderTagTrue = 6,
    kShaderTagQueue = 7,
    kShaderTagRequireOptions = 8,
    kShaderTagForceNoShadowCasting = 9,
    kShaderTagIgnoreProjector = 10,
    kShaderTagShadowSupport = 11,
};

// Tag name identifier to tag value identifier, per subshader or pass.
using ShaderTagMap = std::map<int, int>;

// The identifier of a string (ASCII letters compared without case),
// registering it with the next free identifier when it is new.
int ShaderTagNameToID(const std::string& name);
// The string registered under an identifier; "<unknown tag>" when none is.
const std::string& ShaderTagIDToName(int identifier);

// A render-queue value: one of the queue names, optionally followed by a
// signed offset ("Geometry+1" is 2001). A bare number is not accepted.
bool ParseRenderQueue(const std::string& value, int& queue);

enum ShaderLightMode : int
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrePassBase,
    kLightModePrePassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeDeferred,
    kLightModeMeta,
    kLightModeCount
};

// The rendering-path bit a light mode contributes (0 vertex-lit, 1 lightmapped
// vertex-lit, 2 forward, 3 light pre-pass, 4 deferred, 5 for the modes that
// belong to no path), and whether the mode counts in a subshader's path mask.
int LightModePathBit(int lightMode);
bool IsLightModeCountedInPathMask(int lightMode);

struct PassLightMode
{
    int lightMode = kLightModeAlways;
    bool requiresSoftVegetation = false;
};

// The light mode a pass's tags declare and whether they ask for soft
// vegetation. An unknown light mode logs "Invalid lightMode: <value>" (error)
// and gives the always mode.
PassLightMode GetPassLightMode(const ShaderTagMap& tags);

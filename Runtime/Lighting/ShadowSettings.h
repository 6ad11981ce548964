#pragma once

#include <cstdint>

class Camera;
struct AABB;
struct ShaderPassContext;
struct ShadowCullData;
struct ShadowMapData;
struct Vector4f;

// What the device, the quality level and a camera's shadow culling say about
// real-time shadows, and the shadow keywords and fade values the passes read.
// Main thread.

enum ShadowsQuery : uint32_t
{
    kShadowsQueryAny = 0,
    kShadowsQueryNeedsDistance = 1, // the shadow distance must be positive too
};

// A shadow-map renderer is installed and the quality level's shadows are on
// (and, for kShadowsQueryNeedsDistance, its shadow distance is positive).
// No renderer is part of this build yet, so the engine answers false.
bool ShadowsEnabled(uint32_t query);

// Whether a receiver's bounds lie within the camera's shadow distance; false
// without shadow culling data.
bool IsInShadowDistance(const ShadowCullData* shadow, const AABB& bounds);

// Cascaded screen-space shadows: shadows "all" (2) at a positive distance,
// when shadows are drawn at all.
bool AreScreenSpaceCascadesEnabled();

// "orvel_ShadowFadeCenterAndType": the centre of the fade (the culling
// sphere's when shadows are culled by one, type 1; else the camera's
// position, type 0) and the fade's start and end, from 80 % of the shadow
// distance to all of it (0 and 0 without a shadow distance).
void ComputeShadowFadeCenter(const Camera& camera, const ShadowCullData* shadow, Vector4f& centerAndType,
                             float& fadeNear, float& fadeFar);

// "_LightShadowData" of a light of that strength: x = 1 - strength; with a
// shadow distance d, g = 0.8 d: y = far / d, z = 1 / (d - g), w = -g / (d - g);
// without: y = infinity, z = 0, w = 1.
Vector4f ComputeShadowFade(const Camera& camera, float strength);

// The shadow keywords of a light's shadowed pass: "SHADOWS_SCREEN" for a
// directional light's screen-space shadows, "SHADOWS_CUBE" for a point
// light, else "SHADOWS_DEPTH"; "SHADOWS_SOFT" for soft shadows (type 2);
// "SHADOWS_NATIVE" where the device compares depths for shadows (not for
// cube maps); for directional lights "SHADOWS_SPLIT_SPHERES" with cascades
// fitted by spheres and "SHADOWS_SINGLE_CASCADE" without cascades. Clears
// the other shadow keywords first.
void SetShadowKeywords(ShaderPassContext& context, int32_t lightType, int32_t shadowType, bool screenSpace,
                       bool cascades);
// The cascades of a directional light's map as its collection and receivers
// read them: "_World2Shadow1" to "_World2Shadow3" (the first matrix is the
// sampling set-up's), "_LightSplitsNear" / "_LightSplitsFar" (split
// distances 0-3 / 1-4), the split spheres and their squared radii,
// "orvel_ShadowCascadeScales" (each cascade's world-x scale against the
// first one's) and "SHADOWS_SINGLE_CASCADE" below two cascades.
void SetupCascadeShaderValues(const ShadowMapData& data, ShaderPassContext& context);
// Every shadow keyword off.
void ClearShadowKeywords(ShaderPassContext& context);

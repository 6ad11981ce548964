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

// Whether a receiver's bounds lie within the camera's shadow distance; false
// without shadow culling data.
bool IsInShadowDistance(const ShadowCullData* shadow, const AABB& bounds);

// Cascaded screen-space shadows: shadows "all" (2) at a positive distance,
// when shadows are supported at all.
bool AreScreenSpaceCascadesEnabled();

// "orvel_ShadowFadeCenterAndType": the centre of the fade (the culling
// sphere's when shadows are culled by one, type 1; else the camera's
// position, type 0) and the fade's start and end, from 80 % of the shadow
// distance to all of it (0 and 0 without a shadow distance).
void ComputeShadowFadeCenter(const Camera& camera, const ShadowCullData* shadow, Vector4f& centerAndType,
                             float& fadeNear, float& fadeFar);

// "_LightShadowData" of a forward receiver: CalculateLightShadowFade over
// the camera's shadow distance, fading from 80 % of it.
Vector4f ComputeShadowFade(const Camera& camera, float strength);

// The shadow keywords of a light's shadowed pass: "SHADOWS_SCREEN" when it
// samples a screen-space mask (with "SHADOWS_NATIVE" where the device
// compares depths and the graphics settings do not collect screen-space
// shadows), else "SHADOWS_CUBE" for a point light or "SHADOWS_DEPTH" (with
// "SHADOWS_NATIVE" where the device compares depths); "SHADOWS_SOFT" for
// soft shadows (type 2) when allowed; "SHADOWS_SPLIT_SPHERES" for a shadowed
// directional light under a stable-fit projection. "SHADOWS_OFF" is cleared;
// "SHADOWS_SINGLE_CASCADE" is SetupCascadeShaderValues' to set.
void SetShadowKeywords(ShaderPassContext& context, int32_t lightType, int32_t shadowType, bool screenSpace,
                       bool softAllowed);
// The cascades of a directional light's map as its collection and receivers
// read them: "_World2Shadow1" to "_World2Shadow3" (the first matrix is the
// sampling set-up's), "_LightSplitsNear" / "_LightSplitsFar" (split
// distances 0-3 / 1-4), the split spheres and their squared radii,
// "orvel_ShadowCascadeScales" (each cascade's world-x scale against the
// first one's) and "SHADOWS_SINGLE_CASCADE" below two cascades.
void SetupCascadeShaderValues(const ShadowMapData& data, ShaderPassContext& context);
// Every shadow keyword off but "SHADOWS_OFF": a pass of a light without shadows.
void SetNoShadowKeywords(ShaderPassContext& context);

/*
 * Turns quality settings, device capabilities and a camera's shadow culling data into the keywords
 * and shader values that shadowed passes read. A shadowed pass goes through SetShadowKeywords and
 * one without shadows through SetNoShadowKeywords; both work on the context's keyword set, which
 * keeps its state between calls, so each clears what it does not enable. SetupCascadeShaderValues
 * owns the single-cascade keyword and publishes the cascade data. The fade and distance helpers
 * compute values and leave keywords alone. Missing settings objects count as the feature being
 * off.
 */
#include "Runtime/Lighting/ShadowSettings.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Lighting/RendererCulling.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Lighting/ShadowMapRendering.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// The built-in keyword indices "SHADOWS_OFF" to "SHADOWS_SINGLE_CASCADE".
constexpr int32_t kKeywordShadowsOff = 5;
constexpr int32_t kKeywordShadowsDepth = 6;
constexpr int32_t kKeywordShadowsScreen = 7;
constexpr int32_t kKeywordShadowsCube = 8;
constexpr int32_t kKeywordShadowsSoft = 9;
constexpr int32_t kKeywordShadowsSplitSpheres = 10;
constexpr int32_t kKeywordShadowsNative = 11;
constexpr int32_t kKeywordShadowsSingleCascade = 12;

// The two constants share the value 2 but belong to different scales: kShadowsAll is compared with
// the quality level's shadows setting, kShadowsSoft with a light's shadow type.
constexpr int32_t kShadowsAll = 2;
constexpr int32_t kShadowsSoft = 2;
constexpr int32_t kShadowProjectionStableFit = 1;

// The built-in matrix "_World2Shadow1"; "_World2Shadow2" and "3" follow.
constexpr int32_t kMatWorldToShadow1 = 6;
// Keeps a cascade scale finite for a degenerate matrix.
constexpr float kScaleEpsilon = 1e-6f;

// The share of the shadow distance over which shadows fade out.
constexpr float kShadowFadeShare = 0.2f;

bool UsesScreenSpaceShadows()
{
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    // Without graphics settings this is false, so SetShadowKeywords may still enable the native
    // keyword for a screen-space pass.
    return settings != nullptr && settings->GetShaderSettings().useScreenSpaceShadows;
}

const QualitySetting* CurrentQuality()
{
    const QualitySettings* settings = GetQualitySettingsIfExists();
    // The pointer refers into the settings object, so callers use it at once and do not keep it.
    return settings != nullptr ? &settings->GetCurrent() : nullptr;
}
} // namespace

bool IsInShadowDistance(const ShadowCullData* shadow, const AABB& bounds)
{
    return shadow != nullptr && IsInsideShadowDistance(bounds, shadow->distanceTest);
}

bool AreScreenSpaceCascadesEnabled()
{
    const QualitySetting* quality = CurrentQuality();
    return quality != nullptr && quality->shadows == kShadowsAll &&
           ShadowsSupported(kShadowsQueryNeedsDistance);
}

void ComputeShadowFadeCenter(const Camera& camera, const ShadowCullData* shadow, Vector4f& centerAndType,
                             float& fadeNear, float& fadeFar)
{
    // The w component tells the shader which kind of centre it got, so centre and type must come
    // from the same test.
    const bool sphere = shadow != nullptr && shadow->useSphereCulling;
    const Vector3f center = sphere ? shadow->cullingSphere.center : camera.GetPosition();
    centerAndType = Vector4f{center.x, center.y, center.z, sphere ? 1.0f : 0.0f};
    const float distance = shadow != nullptr ? shadow->shadowDistance : 0.0f;
    if (distance > 0.0f)
    {
        // With a shadow distance of 50 the fade starts at 50 - 0.2 * 50 = 40 and ends at 50. A
        // null shadow or a distance of zero or less gives 0 and 0.
        fadeNear = distance - kShadowFadeShare * distance;
        fadeFar = distance;
    }
    else
    {
        fadeNear = 0.0f;
        fadeFar = 0.0f;
    }
}

Vector4f ComputeShadowFade(const Camera& camera, float strength)
{
    float distance = 0.0f, farPlane = 0.0f;
    camera.GetShadowDistanceAndFar(distance, farPlane);
    return CalculateLightShadowFade(camera, strength, distance, distance);
}

void SetupCascadeShaderValues(const ShadowMapData& data, ShaderPassContext& context)
{
    // Only the matrices need a device, so the vectors below are still set without one. Cascades 1
    // to 3 land in slots 6 to 8, which must stay consecutive.
    if (HasGfxDevice())
        for (int32_t cascade = 1; cascade < 4; ++cascade)
            GetGfxDevice().GetBuiltinParamValues().SetMatrix(kMatWorldToShadow1 + cascade - 1,
                                                             data.worldToShadow[cascade]);
    // Five distances bound four cascades: entry i + 1 is both the far end of cascade i and the
    // near end of cascade i + 1, hence the two overlapping vectors.
    const float* split = data.splitDistances;
    SetBuiltinVectorByName("_LightSplitsNear", Vector4f{split[0], split[1], split[2], split[3]});
    SetBuiltinVectorByName("_LightSplitsFar", Vector4f{split[1], split[2], split[3], split[4]});
    static const char* const kSphereNames[4] = {"orvel_ShadowSplitSpheres0", "orvel_ShadowSplitSpheres1",
                                                "orvel_ShadowSplitSpheres2", "orvel_ShadowSplitSpheres3"};
    for (int32_t cascade = 0; cascade < 4; ++cascade)
        SetBuiltinVectorByName(kSphereNames[cascade], data.splits[cascade]);
    // The w of each split sphere already holds the squared radius, so nothing is squared here.
    SetBuiltinVectorByName("orvel_ShadowSplitSqRadii",
                           Vector4f{data.splits[0].w, data.splits[1].w, data.splits[2].w, data.splits[3].w});
    // Measures how much a cascade stretches the world x axis, as the length of the matrix's first
    // column. The epsilon keeps the result above zero, so the divisions below stay finite even
    // when the column is all zeros.
    const auto worldXScale = [&](int32_t cascade)
    {
        const Matrix4x4f& m = data.worldToShadow[cascade];
        return Magnitude(Vector3f(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0))) + kScaleEpsilon;
    };
    // If cascade 0 scales by 0.1 and cascade 1 by 0.05, the second component is about 2: the later
    // cascade covers twice the width. The first component is 1 by definition.
    const float first = worldXScale(0);
    SetBuiltinVectorByName(
        "orvel_ShadowCascadeScales",
        Vector4f{1.0f, first / worldXScale(1), first / worldXScale(2), first / worldXScale(3)});
    // The keyword is cleared as well as set, because one left over from an earlier light would
    // make a cascaded map be read as a single one.
    if (data.cascadeCount < 2)
        context.keywords.Enable(kKeywordShadowsSingleCascade);
    else
        context.keywords.Disable(kKeywordShadowsSingleCascade);
}

void SetNoShadowKeywords(ShaderPassContext& context)
{
    // The loop relies on the shadow keyword indices running without gaps from 5 to 12; a shadow
    // keyword outside that range would not be cleared here.
    for (int32_t keyword = kKeywordShadowsOff; keyword <= kKeywordShadowsSingleCascade; ++keyword)
        context.keywords.Disable(keyword);
    context.keywords.Enable(kKeywordShadowsOff);
}

void SetShadowKeywords(ShaderPassContext& context, int32_t lightType, int32_t shadowType, bool screenSpace,
                       bool softAllowed)
{
    ShaderKeywordSet& keywords = context.keywords;
    keywords.Disable(kKeywordShadowsOff);
    // Cleared up front because only some branches below enable it; a point light outside screen
    // space must end up without it.
    keywords.Disable(kKeywordShadowsNative);
    if (shadowType == kShadowsSoft && softAllowed)
        keywords.Enable(kKeywordShadowsSoft);
    else
        keywords.Disable(kKeywordShadowsSoft);
    const QualitySetting* quality = CurrentQuality();
    // Split spheres need all three conditions: a directional light, a shadow type other than 0,
    // and a quality level with the stable-fit projection. Without quality settings the keyword is
    // off.
    if (lightType == kLightDirectional && shadowType != 0 && quality != nullptr &&
        quality->shadowProjection == kShadowProjectionStableFit)
        keywords.Enable(kKeywordShadowsSplitSpheres);
    else
        keywords.Disable(kKeywordShadowsSplitSpheres);
    // Depth, screen and cube exclude one another, so all three are cleared before exactly one is
    // enabled.
    keywords.Disable(kKeywordShadowsDepth);
    keywords.Disable(kKeywordShadowsScreen);
    keywords.Disable(kKeywordShadowsCube);
    const bool native = GetGraphicsCaps().hasShadowSamplers;
    if (screenSpace)
    {
        // The screen-space choice comes first and overrides the light type, so even a point light
        // would get the screen keyword if the caller asks for it.
        keywords.Enable(kKeywordShadowsScreen);
        if (native && !UsesScreenSpaceShadows())
            keywords.Enable(kKeywordShadowsNative);
    }
    else if (lightType == kLightPoint)
        keywords.Enable(kKeywordShadowsCube);
    else
    {
        keywords.Enable(kKeywordShadowsDepth);
        if (native)
            keywords.Enable(kKeywordShadowsNative);
    }
}

/*
 * Turns lights into the built-in shader values, textures and keywords a draw reads.
 * SetupForwardBaseLights sets one main light plus up to four vertex lights, SetupForwardAddLight
 * sets a single light, and SetupVertexLightArrays fills eight slots in view space. Vectors and
 * matrices go to the device's shared built-in values, where a later call overwrites an earlier
 * one's, while keywords and the cookie go to the pass context. The view matrix must be in the
 * built-in values before SetupVertexLightArrays runs, as it is read from there.
 */
#include "Runtime/Lighting/LightShaderParameters.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Lighting/ActiveLight.h"
#include "Runtime/Lighting/ForwardLightsBlock.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/LightAttenuation.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
// Built-in keyword indices.
constexpr int32_t kKeywordSpot = 0;
constexpr int32_t kKeywordDirectional = 1;
constexpr int32_t kKeywordDirectionalCookie = 2;
constexpr int32_t kKeywordPoint = 3;
constexpr int32_t kKeywordPointCookie = 4;
constexpr int32_t kKeywordVertexLight = 24;

// Built-in vector and matrix indices (the positions in the name lists).
constexpr int32_t kVecLightColor0 = 0;
// Slot i of a per-light array is at its base + i: eight colours take 0-7, positions 8-15, spot
// directions 16-23 and attenuations 24-31, so no array can grow without running into the next.
constexpr int32_t kVecLightPosition0 = 8;
constexpr int32_t kVecSpotDirection0 = 16;
constexpr int32_t kVecLightAtten0 = 24;
constexpr int32_t kVecVertexLightParams = 32;
constexpr int32_t kVecWorldSpaceLightPos0 = 34;
constexpr int32_t kVecLightColorMain = 35;
constexpr int32_t kVec4LightPosX0 = 75;
constexpr int32_t kVec4LightPosY0 = 76;
constexpr int32_t kVec4LightPosZ0 = 77;
constexpr int32_t kVec4LightAtten0 = 78;
constexpr int32_t kMatView = 0;
constexpr int32_t kMatLightMatrix0 = 14;

constexpr int32_t kVertexLightSlots = 8;
constexpr int32_t kFourLightSlots = 4;

// Bits 0-4 at once: every lit draw clears them.
void ClearLightTypeKeywords(ShaderKeywordSet& keywords)
{
    static_assert(kKeywordSpot == 0 && kKeywordPointCookie == 4);
    // 0x1F is bits 0 to 4, so the vertex-light keyword at bit 24 and the rest of the word are
    // kept.
    keywords.words[0] &= ~uint64_t(0x1F);
}

Vector4f ToVector(const ColorRGBAf& color, float scale)
{
    return {color.r * scale, color.g * scale, color.b * scale, color.a * scale};
}

// Resolved whenever the property names are (re)initialised.
constinit FastPropertyName s_LightTexture0;
// The comma expression runs Init during static initialisation; constinit guarantees that the name
// object itself is ready before that.
const bool s_LightTexture0Requested = (s_LightTexture0.Init("_LightTexture0"), true);

const Texture* ResolveTexture(int32_t instanceID)
{
    return static_cast<const Texture*>(DereferenceInstanceIDOfClass(instanceID, Texture::kClassID));
}

const Texture* LightTexture(const SharedLightData& light)
{
    // hasCookie alone is not enough: a cookie that does not resolve falls back to the type's
    // default texture, which is null for a directional light.
    const Texture* cookie = light.hasCookie ? ResolveTexture(light.m_Cookie) : nullptr;
    if (cookie != nullptr)
        return cookie;
    switch (light.m_Type)
    {
    case kLightPoint:
        return GetAttenuationTexture();
    case kLightSpot:
    {
        const RenderSettings* settings = GetRenderSettingsIfExists();
        return settings != nullptr ? settings->GetSpotCookie() : nullptr;
    }
    default:
        return nullptr;
    }
}

Matrix4x4f ScaleMatrix(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(x, y, z));
    return matrix;
}

// The light's direction, position, matrix, keyword, colour and cookie.
void SetupLightValues(const SharedLightData& light, const Vector4f& lightPosition, ShaderPassContext& context,
                      float multiplier)
{
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    values.SetVector(kVecWorldSpaceLightPos0, lightPosition);
    // Writes straight into the built-in matrix. A directional light without a cookie leaves it as
    // it was.
    CalculateLightMatrix(light, values.GetMatrix(kMatLightMatrix0));
    SetLightKeyword(light, context);
    SetLightColorAndCookie(light, context, multiplier);
}

Vector4f NegatedForward(const SharedLightData& light)
{
    // w = 0 marks a direction, here the one towards the light; positions carry w = 1.
    const Vector3f forward = light.GetWorldForward();
    return {-forward.x, -forward.y, -forward.z, 0.0f};
}

void SetupFourVertexLights(const ForwardLightsBlock& block, ShaderPassContext& context)
{
    const int32_t count = std::min(block.vertexLightCount, kFourLightSlots);
    if (count == 0)
    {
        context.keywords.Disable(kKeywordVertexLight);
        return;
    }
    const ActiveLight* const* lights = block.GetLights() + block.additionalLightCount;
    // With 0.7 here and three lights, slot 0 gets 0.3, slot 1 gets 1 and slot 2 gets
    // lastVertexLightBlend. When slot 0 is also the last, the 1 - f0 share is used unless f0 is 1.
    const float f0 = block.lastAddLightBlend;
    float x[kFourLightSlots] = {}, y[kFourLightSlots] = {}, z[kFourLightSlots] = {};
    float atten[kFourLightSlots] = {1, 1, 1, 1};
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (int32_t i = 0; i < kFourLightSlots; ++i)
    {
        if (i >= count)
        {
            values.SetVector(kVecLightColor0 + i, Vector4f{0, 0, 0, 0});
            continue;
        }
        const SharedLightData& light = *lights[i]->light;
        const Vector3f position = light.GetWorldPosition();
        x[i] = position.x;
        y[i] = position.y;
        z[i] = position.z;
        // This is k in 1 / (1 + k * d^2), as in LightAttenuationForDistance: a range of 10 gives
        // 0.25. The range must not be 0.
        atten[i] = 25.0f / (light.m_Range * light.m_Range);
        // The last per-pixel light repeats as the first vertex light with the share its pass left.
        const float weight =
            (i == 0 && f0 != 1.0f) ? 1.0f - f0 : (i == count - 1 ? block.lastVertexLightBlend : 1.0f);
        values.SetVector(kVecLightColor0 + i, ToVector(light.vertexLight.color, weight));
    }
    // Packed by axis: each vector holds one coordinate of all four lights, with slot i in
    // component i.
    values.SetVector(kVec4LightPosX0, Vector4f{x[0], x[1], x[2], x[3]});
    values.SetVector(kVec4LightPosY0, Vector4f{y[0], y[1], y[2], y[3]});
    values.SetVector(kVec4LightPosZ0, Vector4f{z[0], z[1], z[2], z[3]});
    values.SetVector(kVec4LightAtten0, Vector4f{atten[0], atten[1], atten[2], atten[3]});
    context.keywords.Enable(kKeywordVertexLight);
}

Vector4f Negated(const Vector3f& v, float w)
{
    return {-v.x, -v.y, -v.z, w};
}

struct SeenLights
{
    bool local = false;
    bool spot = false;
};

void SetupVertexLightSlot(int32_t slot, const VertexLightRecord& record, const Matrix4x4f& view,
                          BuiltinShaderParamValues& values, SeenLights& seen)
{
    values.SetVector(kVecLightColor0 + slot, ToVector(record.color, 1.0f));
    const Vector3f position(record.position.x, record.position.y, record.position.z);
    // For a directional light record.position holds a direction, so it is transformed as a vector
    // and negated with w = 0.
    if (record.type == kLightDirectional)
        values.SetVector(kVecLightPosition0 + slot, Negated(view.MultiplyVector3(position), 0.0f));
    else
    {
        const Vector3f viewPosition = view.MultiplyPoint3(position);
        values.SetVector(kVecLightPosition0 + slot,
                         Vector4f{viewPosition.x, viewPosition.y, viewPosition.z, 1});
        seen.local = true;
    }
    const float rangeSquared = record.range * record.range;
    if (record.spotAngle > 0.0f)
    {
        const Vector3f direction(record.spotDirection.x, record.spotDirection.y, record.spotDirection.z);
        values.SetVector(kVecSpotDirection0 + slot, Negated(view.MultiplyVector3(direction), 0.0f));
        const float angle = record.spotAngle * (std::numbers::pi_v<float> / 180.0f);
        const float cosHalf = std::cos(angle * 0.5f);
        const float cosQuarter = std::cos(angle * 0.25f);
        // (c - cosHalf) * falloff runs from 0 at the cone's edge to 1 halfway to the axis: 60
        // degrees gives 1 / (0.9659 - 0.8660), about 10. Very small angles can round both cosines
        // to the same value, and 1 then avoids a division by zero.
        const float falloff = cosQuarter != cosHalf ? 1.0f / (cosQuarter - cosHalf) : 1.0f;
        values.SetVector(kVecLightAtten0 + slot,
                         Vector4f{cosHalf, falloff, record.attenuation, rangeSquared});
        seen.spot = true;
    }
    else
    {
        values.SetVector(kVecSpotDirection0 + slot, Vector4f{0, 0, 1, 0});
        // No cosine is below -1, so a cone test with these values shuts nothing out.
        values.SetVector(kVecLightAtten0 + slot, Vector4f{-1, 1, record.attenuation, rangeSquared});
    }
}
} // namespace

namespace
{
// The canonical vector names in name order (the first index of a repeated
// name first): the render loop sets several by name every frame, and a walk
// over the whole list costs a comparison per built-in.
struct VectorNameOrder
{
    std::array<int32_t, kBuiltinVectorCount> indices;
    VectorNameOrder()
    {
        for (int32_t i = 0; i < kBuiltinVectorCount; ++i)
            indices[size_t(i)] = i;
        // Stability keeps equal names in index order, so lower_bound lands on the smallest index
        // of a repeated name.
        std::stable_sort(indices.begin(), indices.end(),
                         [](int32_t a, int32_t b)
                         { return std::strcmp(GetBuiltinVectorName(a), GetBuiltinVectorName(b)) < 0; });
    }
};

int32_t FindCanonicalVector(const char* name)
{
    // Built on the first call and kept, so the name list has to stay fixed after that.
    static const VectorNameOrder order;
    const auto it = std::lower_bound(order.indices.begin(), order.indices.end(), name,
                                     [](int32_t index, const char* key)
                                     { return std::strcmp(GetBuiltinVectorName(index), key) < 0; });
    if (it == order.indices.end() || std::strcmp(GetBuiltinVectorName(*it), name) != 0)
        return -1;
    return *it;
}
} // namespace

void SetBuiltinVectorByName(const char* name, const Vector4f& value)
{
    if (!HasGfxDevice())
        return;
    // An unknown name gives -1 and is ignored without a report.
    const int32_t index = FindCanonicalVector(name);
    if (index >= 0)
        GetGfxDevice().GetBuiltinParamValues().SetVector(index, value);
}

float AttenuationRampValue(float x)
{
    return LightAttenuateNormalized(x);
}

float GetLightImportanceBias(int32_t renderMode)
{
    static constexpr float kBias[] = {0.0f, 1000.0f, -1000.0f};
    return renderMode >= 0 && renderMode < 3 ? kBias[renderMode] : 0.0f;
}

float LightAttenuationForDistance(float squaredDistance, float range)
{
    // Gives 1 at the light, 1 / 7.25 = 0.138 at half the range and 1 / 26 = 0.038 at the full
    // range, so it does not reach zero there.
    return 1.0f / (1.0f + (25.0f / (range * range)) * squaredDistance);
}

void SetLightKeyword(const SharedLightData& light, ShaderPassContext& context)
{
    ShaderKeywordSet& keywords = context.keywords;
    // Clearing first leaves at most one of the five bits set; an unlisted type leaves none.
    ClearLightTypeKeywords(keywords);
    switch (light.m_Type)
    {
    case kLightSpot:
        // Spot lights have no separate cookie keyword; without a cookie of their own, LightTexture
        // takes the one from the render settings.
        keywords.Enable(kKeywordSpot);
        break;
    case kLightDirectional:
        keywords.Enable(light.hasCookie ? kKeywordDirectionalCookie : kKeywordDirectional);
        break;
    case kLightPoint:
        keywords.Enable(light.hasCookie ? kKeywordPointCookie : kKeywordPoint);
        break;
    default:
        break;
    }
}

// Shadow keywords stay as they are; ResetLightAndShadowKeywords handles those but leaves the
// colour.
void SetupNoLights(ShaderPassContext& context)
{
    ClearLightTypeKeywords(context.keywords);
    context.keywords.Disable(kKeywordVertexLight);
    SetBuiltinVectorByName("_LightColor0", Vector4f{0, 0, 0, 0});
}

void ResetLightAndShadowKeywords(ShaderPassContext& context)
{
    ClearLightTypeKeywords(context.keywords);
    context.keywords.Disable(kKeywordVertexLight);
    SetNoShadowKeywords(context);
}

void SetLightColorAndCookie(const SharedLightData& light, ShaderPassContext& context, float multiplier)
{
    if (HasGfxDevice())
        GetGfxDevice().GetBuiltinParamValues().SetVector(kVecLightColorMain,
                                                         ToVector(light.vertexLight.color, multiplier));
    // With no texture to bind, the property keeps whatever the context already had. This part
    // needs no device.
    if (const Texture* texture = LightTexture(light))
        context.properties.SetTexture(s_LightTexture0, texture);
}

void CalculateLightMatrix(const SharedLightData& light, Matrix4x4f& out)
{
    const float inverseRange = 1.0f / light.m_Range;
    switch (light.m_Type)
    {
    case kLightPoint:
        // Read right to left: into the light's space, then divided by the range, so a local point
        // 5 units away under a range of 10 ends at length 0.5.
        out = ScaleMatrix(inverseRange, inverseRange, inverseRange) * light.worldToLocal;
        break;
    case kLightSpot:
    {
        // w' = 2z / cot(angle / 2), so the cone's edge lands on the cookie's border.
        Matrix4x4f projection;
        projection.Get(3, 3) = 0.0f;
        // At 90 degrees the cotangent is 1 and w = 2z, so an edge point with x = z divides to 0.5.
        projection.Get(3, 2) = 2.0f / light.spotCotangent;
        out = projection * ScaleMatrix(inverseRange, inverseRange, inverseRange) * light.worldToLocal;
        break;
    }
    case kLightDirectional:
        if (light.hasCookie)
        {
            const float inverseSize = 1.0f / light.m_CookieSize;
            Matrix4x4f translation;
            translation.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
            // Maps the cookie's width to 0..1: for a size of 10, local x = -5 gives 0 and x = 5
            // gives 1. The zero scale flattens z.
            out = translation * ScaleMatrix(inverseSize, inverseSize, 0.0f) * light.worldToLocal;
        }
        break;
    default:
        break;
    }
}

void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext& context)
{
    if (!HasGfxDevice())
        return;
    SetupFourVertexLights(block, context);
    if (block.mainLight == nullptr)
    {
        // Black replaces any main light colour an earlier pass left in the shared values; the
        // light-type keywords are not touched.
        GetGfxDevice().GetBuiltinParamValues().SetVector(kVecLightColorMain, Vector4f{0, 0, 0, 0});
        return;
    }
    const SharedLightData& light = *block.mainLight->light;
    // The main light is always passed as a direction, whatever its type.
    SetupLightValues(light, NegatedForward(light), context, 1.0f);
}

void SetupForwardAddLight(const SharedLightData& light, ShaderPassContext& context, float multiplier)
{
    if (!HasGfxDevice())
        return;
    const Vector3f position = light.GetWorldPosition();
    const Vector4f lightPosition = light.m_Type == kLightDirectional
                                       ? NegatedForward(light)
                                       : Vector4f{position.x, position.y, position.z, 1.0f};
    SetupLightValues(light, lightPosition, context, multiplier);
}

void SetupVertexLightArrays(int32_t count, const VertexLightRecord* records, ShaderPassContext& context)
{
    if (!HasGfxDevice())
        return;
    count = std::clamp(count, 0, kVertexLightSlots);
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const Matrix4x4f view = values.GetMatrix(kMatView);
    SeenLights seen;
    for (int32_t slot = 0; slot < count; ++slot)
        SetupVertexLightSlot(slot, records[slot], view, values, seen);
    for (int32_t slot = count; slot < kVertexLightSlots; ++slot)
    {
        // Unused slots are blacked out because an earlier draw may have filled them.
        values.SetVector(kVecLightPosition0 + slot, Vector4f{0, 0, 1, 0});
        values.SetVector(kVecLightColor0 + slot, Vector4f{0, 0, 0, 0});
    }
    values.SetVector(kVecVertexLightParams, Vector4f{float(count), 0, 1, 0});
    ClearLightTypeKeywords(context.keywords);
    // One keyword serves the whole set: a spot light outranks a point light, and directional
    // lights alone leave all five bits clear.
    if (seen.spot)
        context.keywords.Enable(kKeywordSpot);
    else if (seen.local)
        context.keywords.Enable(kKeywordPoint);
}

void SetupVertexLightsFromActiveLights(int32_t count, const ActiveLight* const* lights,
                                       ShaderPassContext& context)
{
    // Clamped here as well, since the loop fills a local array of eight before
    // SetupVertexLightArrays can clamp.
    count = std::clamp(count, 0, kVertexLightSlots);
    VertexLightRecord records[kVertexLightSlots];
    for (int32_t i = 0; i < count; ++i)
    {
        // A copy, so the fade does not build up in the light's own record.
        records[i] = lights[i]->light->vertexLight;
        const float fade = lights[i]->fade;
        const ColorRGBAf& color = records[i].color;
        records[i].color = ColorRGBAf(color.r * fade, color.g * fade, color.b * fade, 1.0f);
    }
    SetupVertexLightArrays(count, records, context);
}

void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, uint32_t flags, GfxDevice& device)
{
    // lightRect is in fractions of the viewport: with a viewport at x = 100 and 800 wide, x = 0.25
    // gives 200, then 300 once the origin is added. Bit 0 of flags leaves the origin out.
    Rectf rect{lightRect.x * viewport.width, lightRect.y * viewport.height, lightRect.width * viewport.width,
               lightRect.height * viewport.height};
    if ((flags & 1u) == 0)
    {
        rect.x += viewport.x;
        rect.y += viewport.y;
    }
    device.SetScissorRect(FlipRectForDevice(RoundRectToPixels(rect)));
}

// rect is passed on as it is, without the rounding and flip that SetLightScissorRect applies, so
// the caller does that beforehand.
void SetOrDisableScissor(bool enable, const GfxRect& rect, GfxDevice& device)
{
    if (enable)
        device.SetScissorRect(rect);
    else
        device.DisableScissor();
}

#include "Runtime/Lighting/LightShaderParameters.h"

#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/LightAttenuation.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstring>

namespace
{
// Built-in keyword indices.
constexpr int32_t kKeywordSpot = 0;
constexpr int32_t kKeywordDirectional = 1;
constexpr int32_t kKeywordDirectionalCookie = 2;
constexpr int32_t kKeywordPoint = 3;
constexpr int32_t kKeywordPointCookie = 4;
constexpr int32_t kKeywordVertexLight = 24;

void ClearLightTypeKeywords(ShaderKeywordSet& keywords)
{
    for (int32_t index = kKeywordSpot; index <= kKeywordPointCookie; ++index)
        keywords.Disable(index);
}
} // namespace

void SetBuiltinVectorByName(const char* name, const Vector4f& value)
{
    if (!HasGfxDevice())
        return;
    for (int32_t index = 0; index < kBuiltinVectorCount; ++index)
        if (std::strcmp(GetBuiltinVectorName(index), name) == 0)
        {
            GetGfxDevice().GetBuiltinParamValues().SetVector(index, value);
            return;
        }
}

float AttenuationRampValue(float x)
{
    return LightAttenuateNormalized(x);
}

void SetLightKeyword(const SharedLightData& light, ShaderPassContext& context)
{
    ShaderKeywordSet& keywords = context.keywords;
    ClearLightTypeKeywords(keywords);
    switch (light.m_Type)
    {
    case kLightSpot:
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
    // No shadow keyword is set yet: shadow maps come with their own renderer.
}

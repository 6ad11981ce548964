/*
 * Turns a packed pair of lightmap indices into shader keywords and built-in texture bindings for a
 * pass, and writes the decode vectors for both kinds of lightmap to a property sheet. The static
 * and the dynamic half are decided independently, and the keywords are set even when there is no
 * device to bind textures on.
 */
#include "Runtime/Lightmapping/LightmapBindings.h"

#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/HDRDecodeValues.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// Built-in keyword indices.
constexpr int32_t kKeywordLightmapOff = 13;
constexpr int32_t kKeywordLightmapOn = 14;
constexpr int32_t kKeywordDirLightmapOff = 15;
constexpr int32_t kKeywordDirLightmapCombined = 16;
constexpr int32_t kKeywordDirLightmapSeparate = 17;
constexpr int32_t kKeywordDynamicLightmapOff = 18;
constexpr int32_t kKeywordDynamicLightmapOn = 19;

// Built-in texture entries.
constexpr int32_t kTexLightmap = 10;
constexpr int32_t kTexLightmapInd = 11;
constexpr int32_t kTexDynamicLightmap = 12;

// Compared with LightmapSettings::m_LightmapsMode; other values select the keyword for no
// directional lightmap.
constexpr int32_t kLightmapsModeCombined = 1;
constexpr int32_t kLightmapsModeSeparate = 2;
constexpr int32_t k2DDimension = 2;

void BindLightmap(int32_t entry, TextureID texture)
{
    if (HasGfxDevice())
        GetGfxDevice().GetBuiltinParamValues().SetTexture(entry,
                                                          BuiltinTextureValue{texture, 0, k2DDimension, -1});
}

// Sets both keywords of a pair, so that exactly one is enabled whatever the set held before.
void Choose(ShaderKeywordSet& keywords, bool on, int32_t onKeyword, int32_t offKeyword)
{
    keywords.Enable(on ? onKeyword : offKeyword);
    keywords.Disable(on ? offKeyword : onKeyword);
}

StaticPropertyName s_LightmapHDR("orvel_Lightmap_HDR");
StaticPropertyName s_DynamicLightmapHDR("orvel_DynamicLightmap_HDR");
} // namespace

void SetupPassLightmaps(const LightmapSettings* settings, uint32_t lightmapIndices,
                        ShaderPassContext& context)
{
    ShaderKeywordSet& keywords = context.keywords;
    // For example, 0x0002FFFF means no static lightmap and dynamic index 2.
    const uint32_t index = lightmapIndices & 0xFFFFu;
    const bool lightmapped = settings != nullptr && index < kFirstReservedLightmapIndex;
    // Without a static lightmap the mode counts as 0, which leads to the directional "OFF" keyword
    // below.
    const int32_t mode = lightmapped ? settings->m_LightmapsMode : 0;
    Choose(keywords, lightmapped, kKeywordLightmapOn, kKeywordLightmapOff);
    // All three are cleared first, since the context may still have another one enabled and just
    // one may remain.
    keywords.Disable(kKeywordDirLightmapCombined);
    keywords.Disable(kKeywordDirLightmapSeparate);
    keywords.Disable(kKeywordDirLightmapOff);
    if (mode == kLightmapsModeCombined)
        keywords.Enable(kKeywordDirLightmapCombined);
    else if (mode == kLightmapsModeSeparate)
        keywords.Enable(kKeywordDirLightmapSeparate);
    else
        keywords.Enable(kKeywordDirLightmapOff);
    // A dynamic index names a real-time lightmap once the GI runtime has
    // published that atlas's textures.
    const uint32_t dynamicIndex = lightmapIndices >> 16;
    TextureID realtime;
    if (settings != nullptr && dynamicIndex < kFirstReservedLightmapIndex)
        realtime = settings->GetRealtimeLightmapTextureIDs(int32_t(dynamicIndex))[0];
    // The texture decides, not the index: an index beyond the published table gets an empty entry
    // and so the "OFF" keyword.
    const bool realtimeLightmapped = realtime.m_ID != 0;
    Choose(keywords, realtimeLightmapped, kKeywordDynamicLightmapOn, kKeywordDynamicLightmapOff);
    if (realtimeLightmapped)
        BindLightmap(kTexDynamicLightmap, realtime);
    // The static texture entries are left as they were; the keywords set above say that they are
    // not in use.
    if (!lightmapped)
        return;
    const auto textures = settings->GetLightmapTextureIDs(int32_t(index));
    BindLightmap(kTexLightmap, textures.first);
    if (mode == kLightmapsModeCombined || mode == kLightmapsModeSeparate)
        BindLightmap(kTexLightmapInd, textures.second);
}

void SetLightmapDecodeValues(const LightmapSettings* settings, ShaderPropertySheet& sheet)
{
    // Without settings this is the same value that GetLightmapDecodeValues falls back to when it
    // has no lightmap.
    const Vector4f decode =
        settings != nullptr ? settings->GetLightmapDecodeValues() : ComputeHDRDecodeValues(0, false);
    sheet.SetVector(s_LightmapHDR, decode, false);
    sheet.SetVector(s_DynamicLightmapHDR, LightmapSettings::GetDynamicLightmapDecodeValues(), false);
}

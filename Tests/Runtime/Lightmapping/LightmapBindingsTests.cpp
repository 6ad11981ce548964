#include "Runtime/Lightmapping/LightmapBindings.h"

#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/HDRDecodeValues.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"

#include <gtest/gtest.h>

namespace
{
Vector4f VectorNamed(const ShaderPropertySheet& sheet, const char* name)
{
    const int32_t index =
        sheet.FindPropertyIndex(ShaderPropertySheet::kVector, FastPropertyName{PropertyNameToID(name)});
    EXPECT_GE(index, 0) << name;
    return index >= 0 ? sheet.GetVector(index) : Vector4f{-1, -1, -1, -1};
}

// An engine started again in one process numbers the property names anew:
// the decode values still go under the names as they are now. Each run makes
// the names as a start-up does.
TEST(LightmapBindings, DecodeValuesFollowThePropertyNamesMadeAgain)
{
    for (int32_t run = 0; run < 2; ++run)
    {
        CleanupShaderPropertyNames();
        InitializeShaderPropertyNames();
        ShaderPropertySheet sheet(kMemTempAlloc);
        SetLightmapDecodeValues(nullptr, sheet);
        EXPECT_EQ(VectorNamed(sheet, "orvel_Lightmap_HDR"), ComputeHDRDecodeValues(0, false)) << run;
        EXPECT_EQ(VectorNamed(sheet, "orvel_DynamicLightmap_HDR"),
                  LightmapSettings::GetDynamicLightmapDecodeValues())
            << run;
    }
}

class LightmapBindingsTest : public Texture2DTest
{
protected:
    void TearDown() override
    {
        if (m_Settings != nullptr)
            DestroyObjectInstance(m_Settings);
        Texture2DTest::TearDown();
    }
    LightmapSettings& Settings()
    {
        m_Settings = static_cast<LightmapSettings*>(
            ProduceObject<LightmapSettings>(kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(m_Settings);
        m_Settings->Reset();
        return *m_Settings;
    }
    LightmapSettings* m_Settings = nullptr;
};

// A dynamic index binds texture 0 of its atlas's real-time triple and turns
// "DYNAMICLIGHTMAP_ON" on only while the triple holds a texture; every other
// case leaves the "OFF" keyword and binds nothing.
TEST_F(LightmapBindingsTest, ADynamicIndexBindsItsRealtimeLightmapOnceTheTableHoldsIt)
{
    RegisterBuiltinShaderKeywords();
    const int32_t on = GetShaderKeywordIndex("DYNAMICLIGHTMAP_ON");
    const int32_t off = GetShaderKeywordIndex("DYNAMICLIGHTMAP_OFF");
    constexpr int32_t kDynamicLightmapEntry = 12;
    LightmapSettings& settings = Settings();
    const LightmapSettings::RealtimeLightmapTextureIDs table[] = {
        {TextureID(0), TextureID(0), TextureID(0)}, // an atlas whose textures are not made yet
        {TextureID(71), TextureID(72), TextureID(73)},
    };
    settings.SetRealtimeLightmapTextureIDs(table, 2);
    const struct
    {
        const LightmapSettings* settings;
        uint32_t dynamicIndex;
        int32_t bound; // 0: nothing
    } cases[] = {
        {&settings, 1, 71},     {&settings, 0, 0},      {&settings, 2, 0},
        {&settings, 0xFFFE, 0}, {&settings, 0xFFFF, 0}, {nullptr, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dynamicIndex);
        m_Device->GetBuiltinParamValues().SetTexture(kDynamicLightmapEntry, BuiltinTextureValue{});
        ShaderPassContext context(kMemTempAlloc);
        // The static index names no lightmap: only the dynamic one is looked at.
        SetupPassLightmaps(c.settings, (c.dynamicIndex << 16) | 0xFFFFu, context);
        EXPECT_EQ(context.keywords.IsEnabled(on), c.bound != 0);
        EXPECT_EQ(context.keywords.IsEnabled(off), c.bound == 0);
        EXPECT_EQ(m_Device->GetBuiltinParamValues().GetTexture(kDynamicLightmapEntry).texture.m_ID, c.bound);
    }
}
} // namespace

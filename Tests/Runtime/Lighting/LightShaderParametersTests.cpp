#include "Runtime/Lighting/LightShaderParameters.h"

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(LightShaderParameters, AttenuationRampFadesOverTheLastFifth)
{
    struct Case
    {
        float x;
        float expected;
    };
    for (const Case& c : {Case{0, 1}, Case{0.64f, 1.0f / 17.0f}, Case{0.82f, 1.0f / 21.5f * 0.5f}, Case{1, 0},
                          Case{1.2f, 0}, Case{0.5f, 1.0f / 13.5f}})
        EXPECT_NEAR(AttenuationRampValue(c.x), c.expected, 1e-5f) << c.x;
    EXPECT_GT(AttenuationRampValue(0.6399f), AttenuationRampValue(0.6401f)) << "continuous, falling";
}

class LightKeywords : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = PeekGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override { SetGfxDevice(m_Previous); }

    std::string Keywords() const
    {
        const char* kNames[] = {"SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE"};
        std::string text;
        for (int i = 0; i < 5; ++i)
            if (m_Context.keywords.IsEnabled(i))
                text += kNames[i];
        if (m_Context.keywords.IsEnabled(24))
            text += "+VERTEXLIGHT_ON";
        return text;
    }

    RecordingGfxDevice m_Device{RecordingGfxDevice::Options{}};
    GfxDevice* m_Previous = nullptr;
    ShaderPassContext m_Context{kMemTempAlloc};
};

TEST_F(LightKeywords, OneTypeKeywordPerLight)
{
    struct Case
    {
        int32_t type;
        bool cookie;
        const char* expected;
    };
    const Case cases[] = {
        {kLightSpot, false, "SPOT"},
        {kLightSpot, true, "SPOT"},
        {kLightDirectional, false, "DIRECTIONAL"},
        {kLightDirectional, true, "DIRECTIONAL_COOKIE"},
        {kLightPoint, false, "POINT"},
        {kLightPoint, true, "POINT_COOKIE"},
        {kLightArea, false, ""},
    };
    for (const Case& c : cases)
    {
        for (int i = 0; i < 5; ++i)
            m_Context.keywords.Enable(i);
        SharedLightData* light = SharedLightData::Create(kMemVertexData);
        light->m_Type = c.type;
        light->hasCookie = c.cookie;
        SetLightKeyword(*light, m_Context);
        EXPECT_EQ(Keywords(), c.expected) << c.type << " " << c.cookie;
        light->Release();
    }
}

TEST_F(LightKeywords, NoLightsClearsKeywordsAndTheLightColour)
{
    int32_t color = 0;
    while (std::string(GetBuiltinVectorName(color)) != "_LightColor0")
        ++color;
    m_Device.GetBuiltinParamValues().SetVector(color, Vector4f{1, 2, 3, 4});
    for (int index : {0, 3, 24, 30})
        m_Context.keywords.Enable(index);
    SetupNoLights(m_Context);
    EXPECT_EQ(Keywords(), "");
    EXPECT_TRUE(m_Context.keywords.IsEnabled(30)) << "other keywords stay";
    EXPECT_EQ(m_Device.GetBuiltinParamValues().GetVector(color), (Vector4f{0, 0, 0, 0}));

    m_Context.keywords.Enable(1);
    m_Context.keywords.Enable(24);
    ResetLightAndShadowKeywords(m_Context);
    EXPECT_EQ(Keywords(), "");
    EXPECT_TRUE(m_Context.keywords.IsEnabled(30));
}
} // namespace

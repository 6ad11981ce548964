/*
 * Checks that render settings turn their serialized fields into global rendering state: fog
 * builtins and keywords, the ambient probe, the default reflection, halo strength and bound
 * textures. The tests make a settings object, change fields directly and call an update or apply
 * method, since writing a field alone sends nothing to the device. Results are then read back from
 * a recording device or from the global pass context. That state is shared by the whole process,
 * so the fixture saves or resets it around each test. Other tests load data written in older
 * layouts and choose the sun among the scene's lights.
 */
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightHalo.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Makes a recording device current for the test and undoes the global changes afterwards. The
// device is a member, so the previous one has to be current again before the fixture ends.
class RenderSettingsTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_PreviousDevice = PeekGfxDevice();
        SetGfxDevice(&m_Device);
        // Fog updates switch global keywords, so the whole set is copied here and put back in
        // TearDown.
        m_Keywords = GetGlobalPassContext().keywords;
    }
    void TearDown() override
    {
        GetGlobalPassContext().keywords = m_Keywords;
        SetGfxDevice(m_PreviousDevice);
        // ApplySettings hands the halo strength to a global, which is returned to zero for the
        // next test.
        SetLightHaloStrength(0.0f);
        GetManagerTable().SetManager(kPlayerSettingsSlot, nullptr);
        GetGraphicsCaps().hasSRGBReadWrite = m_SRGB;
        SceneFixture::TearDown();
    }

    static RenderSettings* MakeSettings()
    {
        auto* settings = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        settings->Reset();
        return settings;
    }
    // Sets both the player's colour space and the device capability for sRGB, so the conversion
    // tests do not depend on the capability of the default device. TearDown undoes both.
    static void UseLinearColorSpace()
    {
        auto* player = static_cast<PlayerSettings*>(
            Object::Produce(PlayerSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        player->m_ActiveColorSpace = kLinearColorSpace;
        GetManagerTable().SetManager(kPlayerSettingsSlot, player);
        GetGraphicsCaps().hasSRGBReadWrite = true;
    }
    Vector4f Builtin(const char* name)
    {
        int32_t index = 0;
        // An EXPECT is used because the fatal ASSERT form cannot stand in a function that returns
        // a value. After an unknown name the read still goes on, with the failure already
        // recorded.
        EXPECT_TRUE(FindBuiltinVector(name, &index)) << name;
        return m_Device.GetBuiltinParamValues().GetVector(index);
    }
    // Joins the names of the fog keywords that are on, which sit at indices 20 to 22 in the order
    // of the modes 1 to 3. Two keywords on at once would give a joined string that matches no
    // expected value.
    static std::string FogKeywords()
    {
        std::string names;
        const char* kNames[] = {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"};
        for (int i = 0; i < 3; ++i)
            if (GetGlobalPassContext().keywords.IsEnabled(20 + i))
                names += kNames[i];
        return names;
    }

    RecordingGfxDevice m_Device{RecordingGfxDevice::Options{}};
    GfxDevice* m_PreviousDevice = nullptr;
    ShaderKeywordSet m_Keywords;
    // Initialised when the fixture is constructed, before SetUp or a test can change the
    // capability.
    bool m_SRGB = GetGraphicsCaps().hasSRGBReadWrite;
};

TEST_F(RenderSettingsTest, FogModesWriteTheirBuiltinsAndKeyword)
{
    struct Case
    {
        const char* what;
        bool fog;
        int32_t mode;
        float start, end, density;
        // With fog off the range is pushed out to 10000 and 20000 and the density is 0, whatever
        // the fields hold.
        Vector4f expectedRange; // start, end, density, 0
        // For density d, x is d / sqrt(ln 2) and y is d / ln 2: 0.5 gives 0.6005612 and 0.7213475.
        // The linear terms are z = -1 / (end - start) and w = end / (end - start), so 0 to 100
        // gives -0.01 and 1. When start equals end they stay 0, which avoids a division by zero.
        Vector4f params;
        const char* keyword;
    };
    const Case cases[] = {
        {"fog off, mode 2", false, 2, 5, 50, 0.3f, {10000, 20000, 0, 0}, {0, 0, 0, 0}, ""},
        {"linear, start = end",
         true,
         1,
         40,
         40,
         0.5f,
         {40, 40, 0.5f, 0},
         {0.6005612f, 0.7213475f, 0, 0},
         "FOG_LINEAR"},
        {"linear", true, 1, 0, 100, 0, {0, 100, 0, 0}, {0, 0, -0.01f, 1}, "FOG_LINEAR"},
        {"exponential", true, 2, 0, 100, 0.5f, {0, 100, 0.5f, 0}, {0.6005612f, 0.7213475f, 0, 0}, "FOG_EXP"},
        {"exponential squared",
         true,
         3,
         0,
         100,
         1,
         {0, 100, 1, 0},
         {1.2011224f, 1.442695f, 0, 0},
         "FOG_EXP2"},
    };
    for (const Case& c : cases)
    {
        RenderSettings* settings = MakeSettings();
        settings->m_Fog = c.fog;
        settings->m_FogMode = c.mode;
        settings->m_LinearFogStart = c.start;
        settings->m_LinearFogEnd = c.end;
        settings->m_FogDensity = c.density;
        settings->UpdateFog();
        // The start is read from w here and from x in the scene change test, so both components
        // must carry the value.
        EXPECT_EQ(Builtin("orvel_FogStart").w, c.expectedRange.x) << c.what;
        EXPECT_EQ(Builtin("orvel_FogEnd").x, c.expectedRange.y) << c.what;
        EXPECT_EQ(Builtin("orvel_FogDensity").y, c.expectedRange.z) << c.what;
        const Vector4f params = Builtin("orvel_FogParams");
        EXPECT_FLOAT_EQ(params.x, c.params.x) << c.what;
        EXPECT_FLOAT_EQ(params.y, c.params.y) << c.what;
        EXPECT_FLOAT_EQ(params.z, c.params.z) << c.what;
        EXPECT_FLOAT_EQ(params.w, c.params.w) << c.what;
        EXPECT_EQ(FogKeywords(), c.keyword) << c.what;
        EXPECT_EQ(GetFogModeInUse(), c.fog ? c.mode : 0) << c.what;
    }
}

TEST_F(RenderSettingsTest, SwitchingFogOffAndBackRestoresTheSameValues)
{
    RenderSettings* settings = MakeSettings();
    settings->m_Fog = true;
    settings->m_FogMode = 1;
    settings->UpdateFog();
    const Vector4f params = Builtin("orvel_FogParams");
    settings->SetUseFog(false);
    EXPECT_EQ(FogKeywords(), "");
    // With fog off the factor is 0 at this distance, so nothing is mixed in.
    EXPECT_EQ(settings->CalculateFogFactor(10), 0.0f);
    settings->SetUseFog(true);
    EXPECT_EQ(Builtin("orvel_FogParams"), params);
    EXPECT_EQ(FogKeywords(), "FOG_LINEAR");
    settings->m_FogDensity = 0.1f;
    // The density is read straight from the field, without another fog update. The factor is 1 -
    // exp(-density * distance), here 0.1 * 10 = 1, although the mode is linear.
    EXPECT_FLOAT_EQ(settings->CalculateFogFactor(10), 1.0f - std::exp(-1.0f));
}

TEST_F(RenderSettingsTest, ConsistencyClamps)
{
    struct Case
    {
        const char* what;
        // Each case pairs a setter with a getter, and the getters return float so that integer
        // fields fit into the same table.
        std::function<void(RenderSettings&)> set;
        std::function<float(const RenderSettings&)> get;
        // Bounces are held to 1 to 5, the resolution to at least 2, the density to at most 1 and
        // the halo strength to at least 0. The fog end is kept 0.01 beyond the start, so a start
        // of 50 with an end of 10 gives 50.01.
        float expected;
    };
    const Case cases[] = {
        {"bounces 0", [](RenderSettings& s) { s.m_ReflectionBounces = 0; },
         [](const RenderSettings& s) { return float(s.m_ReflectionBounces); }, 1},
        {"bounces 9", [](RenderSettings& s) { s.m_ReflectionBounces = 9; },
         [](const RenderSettings& s) { return float(s.m_ReflectionBounces); }, 5},
        {"resolution 1", [](RenderSettings& s) { s.m_DefaultReflectionResolution = 1; },
         [](const RenderSettings& s) { return float(s.m_DefaultReflectionResolution); }, 2},
        {"fog density 1.5", [](RenderSettings& s) { s.m_FogDensity = 1.5f; },
         [](const RenderSettings& s) { return s.m_FogDensity; }, 1},
        {"halo strength -1", [](RenderSettings& s) { s.m_HaloStrength = -1; },
         [](const RenderSettings& s) { return s.m_HaloStrength; }, 0},
        {"fog end before start",
         [](RenderSettings& s)
         {
             s.m_LinearFogStart = 50;
             s.m_LinearFogEnd = 10;
         },
         [](const RenderSettings& s) { return s.m_LinearFogEnd; }, 50.01f},
    };
    for (const Case& c : cases)
    {
        RenderSettings* settings = MakeSettings();
        c.set(*settings);
        settings->CheckConsistency();
        EXPECT_FLOAT_EQ(c.get(*settings), c.expected) << c.what;
    }
}

// Stands in for settings saved in an older layout. The version is a plain field set by the test,
// and it decides which members are written: version 1 has a single ambient colour, later ones the
// intensities and the mode.
struct StoredSettings
{
    int16_t version = 1;
    ColorRGBAf m_AmbientLight{0.2f, 0.2f, 0.2f, 1};
    float m_AmbientIntensity = 0.5f;
    int32_t m_AmbientMode = 3;
    float m_ReflectionIntensity = 0.5f;
    static const char* GetTypeString() { return "RenderSettings"; }
    template <typename F> void Transfer(F& transfer)
    {
        // The version goes in before the fields, so the reader can tell which conversions the data
        // needs.
        transfer.SetVersion(version);
        if (version <= 1)
            transfer.Transfer(m_AmbientLight, "m_AmbientLight");
        else
        {
            transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
            transfer.Transfer(m_AmbientMode, "m_AmbientMode");
            transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
        }
    }
};

// Writes the old layout to bytes, describes that layout with a type tree made from the same
// object, and lets the tolerant reader match it to the current class. The version must be set
// before the call, since both the bytes and the tree depend on it.
bool ReadStored(StoredSettings& stored, RenderSettings& settings)
{
    dynamic_array<uint8_t> bytes = WriteToBytes(stored);
    TypeTree tree;
    GenerateTypeTree(stored, "RenderSettings", tree, 0);
    return ReadTolerantFromBytes(settings, "RenderSettings", tree, bytes);
}

TEST_F(RenderSettingsTest, OldVersionsLoadConverted)
{
    StoredSettings first;
    RenderSettings* settings = MakeSettings();
    ASSERT_TRUE(ReadStored(first, *settings));
    // Version 1 had one ambient colour, so loading selects mode 3 and copies that colour to sky,
    // equator and ground.
    EXPECT_EQ(settings->m_AmbientMode, 3);
    for (const ColorRGBAf& color :
         {settings->m_AmbientSkyColor, settings->m_AmbientEquatorColor, settings->m_AmbientGroundColor})
        EXPECT_EQ(color, ColorRGBAf(0.2f, 0.2f, 0.2f, 1));

    // Switched on before the version 5 data is read, because the expected values are those of a
    // linear colour space.
    UseLinearColorSpace();
    struct Case
    {
        int32_t mode;
        float intensity;
    };
    // In mode 3 the stored ambient intensity of 0.5 becomes about 0.7354 in gamma space, while in
    // mode 1 it stays 0.5. The reflection intensity is converted in both.
    for (const Case& c : {Case{3, LinearToGammaSpace(0.5f)}, Case{1, 0.5f}})
    {
        StoredSettings fifth;
        fifth.version = 5;
        fifth.m_AmbientMode = c.mode;
        RenderSettings* read = MakeSettings();
        ASSERT_TRUE(ReadStored(fifth, *read));
        EXPECT_FLOAT_EQ(read->m_AmbientIntensity, c.intensity) << c.mode;
        EXPECT_NEAR(read->m_ReflectionIntensity, 0.7354f, 1e-4f) << "converted in every mode";
    }
    // Ties the literal used above to the conversion function.
    EXPECT_NEAR(LinearToGammaSpace(0.5f), 0.7354f, 1e-4f);
}

TEST_F(RenderSettingsTest, FlatAmbientGivesAConstantProbe)
{
    RenderSettings* settings = MakeSettings();
    settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.25f, 1, 1);
    settings->m_AmbientIntensity = 2;
    settings->UpdateAmbientProbe();
    SphericalHarmonicsL2 expected;
    // The intensity is multiplied in before the conversion to linear: green is 0.25 * 2 = 0.5 and
    // blue is 1 * 2 = 2, and both are then converted. Red reaches exactly 1, which the conversion
    // leaves unchanged.
    expected.AddAmbient(ColorRGBAf(1, GammaToLinearSpace(0.5f), GammaToLinearSpace(2.0f), 2));
    for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
        EXPECT_NEAR(settings->GetAmbientProbeInUse().sh[i], expected.sh[i], 1e-6f) << i;

    settings->m_AmbientMode = 4;
    // The intensity is still 2 here, yet the coefficient comes back as 3, so the stored probe is
    // used unscaled.
    settings->m_AmbientProbe.sh[5] = 3;
    settings->UpdateAmbientProbe();
    EXPECT_EQ(settings->GetAmbientProbeInUse().sh[5], 3.0f) << "mode 4 uses the stored probe";
}

TEST_F(RenderSettingsTest, ApplyHandsReflectionAndHaloStrengthOn)
{
    ASSERT_NE(GetReflectionProbes(), nullptr);
    ASSERT_NE(GetLightList(), nullptr) << "the class start-up creates the light list";
    RenderSettings* settings = MakeSettings();
    // The two ids only need to differ, since the test checks which of them is handed on: the
    // generated one in the default mode and the custom one in mode 1.
    settings->m_GeneratedSkyboxReflection = 11;
    settings->m_CustomReflection = 12;
    settings->m_ReflectionIntensity = 0.25f;
    settings->m_HaloStrength = 0.75f;
    settings->ApplySettings();
    EXPECT_EQ(GetReflectionProbes()->GetDefaultReflection(), 11);
    EXPECT_EQ(GetReflectionProbes()->GetDefaultReflectionIntensity(), 0.25f);
    EXPECT_EQ(GetLightHaloStrength(), 0.75f);
    EXPECT_EQ(settings->m_SpotCookie, 0) << "no built-in cookie here: none";
    settings->m_DefaultReflectionMode = 1;
    settings->ApplySettings();
    EXPECT_EQ(GetReflectionProbes()->GetDefaultReflection(), 12);
}
TEST_F(RenderSettingsTest, TheSunIsTheSetLightOrTheBrightestDirectionalOne)
{
    RenderSettings* settings = MakeSettings();
    EXPECT_EQ(settings->GetSun(), nullptr);
    // Makes a scene light that differs only in what the choice looks at: intensity, shadow type
    // and render mode. Reset runs first so that the values set afterwards are not overwritten.
    auto directional = [](const char* name, float intensity, int32_t shadows, int32_t renderMode)
    {
        Light* light = Add<Light>(*MakeObject(name));
        light->Reset();
        SharedLightData& data = light->GetWritableLightData();
        data.m_Type = kLightDirectional;
        data.m_Shadows.m_Type = shadows;
        data.m_RenderMode = renderMode;
        light->SetIntensity(intensity);
        return light;
    };
    Light* first = directional("First", 1, 0, 0);
    directional("Equal", 1, 0, 0);
    EXPECT_EQ(settings->GetSun(), first) << "equal importance: the earlier light";
    // The weight is 0.5 * 16 = 8, which beats the two lights of weight 1.
    Light* shadowed = directional("Shadowed", 0.5f, 1, 0);
    EXPECT_EQ(settings->GetSun(), shadowed) << "shadows count sixteen times";
    // By weight this light would win with 8 * 16 = 128, so only the render mode can keep it out.
    directional("Important", 8, 1, 2);
    EXPECT_EQ(settings->GetSun(), shadowed) << "render mode 2 is never the sun";
    // A light set explicitly is taken without comparing weights, even though the shadowed one
    // still outranks it.
    settings->m_Sun = first->GetInstanceID();
    EXPECT_EQ(settings->GetSun(), first);
}

// Returns the texture id bound globally under a name, or -1 when the sheet has no such texture.
// The cast relies on the offset coming from FindTexture, which makes the data there a texture
// entry.
int32_t GlobalTexture(const char* name)
{
    const ShaderPropertySheet& globals = GetGlobalPassContext().properties;
    const int32_t offset = globals.FindTexture(FastPropertyName{PropertyNameToID(name)});
    return offset < 0
               ? -1
               : reinterpret_cast<const TexturePropertyEntry*>(globals.GetValueData(offset))->textureID;
}

TEST_F(RenderSettingsTest, ClassPostInitializerMakesTheBuiltinTexturesApplyBindsThem)
{
    // Dropped first, so that the textures found below must come from the post-initializer and not
    // from an earlier test.
    ForgetBuiltinTextures();
    Object::CallClassPostInitializers();
    ASSERT_NE(GetAttenuationTexture(), nullptr)
        << "the render settings' post-initializer makes the built-ins";
    ASSERT_NE(GetHaloTexture(), nullptr);
    RenderSettings* settings = MakeSettings();
    settings->ApplySettings();
    EXPECT_EQ(GlobalTexture("_LightTextureB0"), GetAttenuationTexture()->GetTextureID().m_ID);
    EXPECT_EQ(GlobalTexture("_HaloFalloff"), GetHaloTexture()->GetTextureID().m_ID)
        << "no halo texture: built-in";

    auto* halo =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    // A halo texture set by id takes precedence over the built-in one at the next apply.
    settings->m_HaloTexture = halo->GetInstanceID();
    settings->ApplySettings();
    EXPECT_EQ(GlobalTexture("_HaloFalloff"), halo->GetTextureID().m_ID);
    ForgetBuiltinTextures(); // the fixture's registry takes the textures with it
}

TEST_F(RenderSettingsTest, ActiveSceneChangeAppliesTheSettingsInTheSlot)
{
    // The callback has to cope with an empty slot, which is why it is invoked once before the
    // settings are put there.
    GetCallbackRegistry().activeSceneChanged.Invoke(nullptr, nullptr); // none in the slot: nothing
    RenderSettings* settings = MakeSettings();
    settings->m_Fog = true;
    settings->m_FogMode = 1;
    settings->m_LinearFogStart = 3.0f;
    GetManagerTable().SetManager(kRenderSettingsSlot, settings);
    GetCallbackRegistry().activeSceneChanged.Invoke(nullptr, nullptr);
    EXPECT_EQ(Builtin("orvel_FogStart").x, 3.0f);
    EXPECT_EQ(GetFogModeInUse(), 1);
    // TearDown empties only the player settings slot, so the test clears this one itself.
    GetManagerTable().SetManager(kRenderSettingsSlot, nullptr);
}
} // namespace

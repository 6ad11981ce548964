/*
 * Checks what lighting code hands to shaders: attenuation curves, type keywords, built-in vectors
 * and matrices, cookie textures and the scissor rectangle. The fixtures make a recording device
 * the current graphics device, so values written by the calls under test can be read back by slot
 * or by name, while keywords and texture bindings are read from a shader pass context. Many tests
 * first fill slots or keywords with stale values, so that a value which is cleared can be told
 * from one that is never written. Lights are reference counted and released by the code that
 * created them, and the previous device is put back after each fixture test.
 */
#include "Runtime/Lighting/LightShaderParameters.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Lighting/ActiveLight.h"
#include "Runtime/Lighting/ForwardLightsBlock.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
TEST(LightShaderParameters, AttenuationRampFadesOverTheLastFifth)
{
    struct Case
    {
        float x;
        float expected;
    };
    // The expected values follow 1 / (1 + 25x), multiplied from x = 0.64 on by (1 - x) / 0.36. At
    // 0.82 that gives 1 / 21.5 * 0.5; at 0.64 the factor is still 1, which leaves 1 / 17. From x =
    // 1 on the result is exactly zero, also beyond the end at 1.2. If x is a squared distance
    // ratio, 0.64 is 0.8 squared, hence the last fifth.
    for (const Case& c : {Case{0, 1}, Case{0.64f, 1.0f / 17.0f}, Case{0.82f, 1.0f / 21.5f * 0.5f}, Case{1, 0},
                          Case{1.2f, 0}, Case{0.5f, 1.0f / 13.5f}})
        EXPECT_NEAR(AttenuationRampValue(c.x), c.expected, 1e-5f) << c.x;
    EXPECT_GT(AttenuationRampValue(0.6399f), AttenuationRampValue(0.6401f)) << "continuous, falling";
}

// Holds a recording device and a pass context for each test. The device is a member, so TearDown
// must put the previous one back before the fixture is destroyed, or the current device pointer
// would dangle.
class LightKeywords : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = PeekGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override { SetGfxDevice(m_Previous); }

    // Joins the names of the enabled light keywords into one string. Two type keywords at once
    // give a text such as "SPOTPOINT", so comparing with a single name also proves that the others
    // are off.
    std::string Keywords() const
    {
        // The position in this array is the keyword's index in the context, so the order must
        // match the indices the lighting code uses. VERTEXLIGHT_ON is index 24 and is tested apart
        // below.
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
    // A cookie changes the keyword of directional and point lights only; a spot light keeps SPOT
    // either way. An area light has no keyword, so all five must end up off.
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
        // Starting with all five enabled makes each case prove that the old keywords are cleared
        // as well as that the right one is set.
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
    // Looks the slot up by name rather than by number. The loop has no upper bound, so it relies
    // on the name being in the table.
    while (std::string(GetBuiltinVectorName(color)) != "_LightColor0")
        ++color;
    m_Device.GetBuiltinParamValues().SetVector(color, Vector4f{1, 2, 3, 4});
    // 0, 3 and 24 are light keywords that must go; 30 stands for a keyword that is not about the
    // light's type and must survive both calls in this test.
    for (int index : {0, 3, 24, 30})
        m_Context.keywords.Enable(index);
    SetupNoLights(m_Context);
    EXPECT_EQ(Keywords(), "");
    EXPECT_TRUE(m_Context.keywords.IsEnabled(30)) << "other keywords stay";
    EXPECT_EQ(m_Device.GetBuiltinParamValues().GetVector(color), (Vector4f{0, 0, 0, 0}));

    // SetupNoLights has just cleared these, so they are enabled again to give the second function
    // something to clear.
    m_Context.keywords.Enable(1);
    m_Context.keywords.Enable(24);
    ResetLightAndShadowKeywords(m_Context);
    EXPECT_EQ(Keywords(), "");
    EXPECT_TRUE(m_Context.keywords.IsEnabled(30));
}

// Each canonical name writes its own slot and no other (a repeated name its
// first); an alias, a prefix or an unknown name writes nothing.
TEST_F(LightKeywords, BuiltinVectorsAreSetByTheirCanonicalNames)
{
    BuiltinShaderParamValues& values = m_Device.GetBuiltinParamValues();
    for (int32_t index = 0; index < kBuiltinVectorCount; ++index)
    {
        const std::string name = GetBuiltinVectorName(index);
        // Finds the lowest slot with the same name, since a repeated name is expected to write
        // there. The search ends at index at the latest, because that slot matches itself.
        int32_t first = 0;
        while (name != GetBuiltinVectorName(first))
            ++first;
        // Clearing all slots before each write lets the loop below spot a stray write anywhere in
        // the block. The written value has y = 1, so even index 0 differs from a cleared slot.
        for (int32_t i = 0; i < kBuiltinVectorCount; ++i)
            values.SetVector(i, Vector4f{0, 0, 0, 0});
        SetBuiltinVectorByName(name.c_str(), Vector4f{float(index), 1, 2, 3});
        for (int32_t i = 0; i < kBuiltinVectorCount; ++i)
            ASSERT_EQ(values.GetVector(i),
                      i == first ? (Vector4f{float(index), 1, 2, 3}) : (Vector4f{0, 0, 0, 0}))
                << name << " wrote slot " << i;
    }
    // These are near misses: empty, one character short, one too many, unrelated, and different
    // only in case. The value of four nines cannot be left over from the loop above, whose writes
    // end in 1, 2, 3.
    for (const char* name : {"", "_LightColor", "_LightColor00", "zzz", "_lightcolor0"})
    {
        SetBuiltinVectorByName(name, Vector4f{9, 9, 9, 9});
        for (int32_t i = 0; i < kBuiltinVectorCount; ++i)
            ASSERT_NE(values.GetVector(i), (Vector4f{9, 9, 9, 9})) << '"' << name << "\" wrote slot " << i;
    }
}

TEST(LightShaderParameters, ImportanceBiasAndDistanceAttenuation)
{
    EXPECT_EQ(GetLightImportanceBias(0), 0.0f);
    EXPECT_EQ(GetLightImportanceBias(1), 1000.0f);
    EXPECT_EQ(GetLightImportanceBias(2), -1000.0f);
    // The first argument is a squared distance and the second a plain range: 1 / (1 + 25 * d2 /
    // range^2). With 4 and 5 that is 1 / (1 + 25 * 4 / 25) = 1 / 5. At the range itself 1 / 26
    // remains, where the ramp tested at the top has already reached zero.
    EXPECT_FLOAT_EQ(LightAttenuationForDistance(0.0f, 10.0f), 1.0f);
    EXPECT_FLOAT_EQ(LightAttenuationForDistance(100.0f, 10.0f), 1.0f / 26.0f) << "at the range";
    EXPECT_FLOAT_EQ(LightAttenuationForDistance(4.0f, 5.0f), 1.0f / 5.0f);
}

// The light's own values with the built-ins of a recording device read back.
class LightValues : public LightKeywords
{
protected:
    void SetUp() override
    {
        // The base class must run first; it makes the recording device current.
        LightKeywords::SetUp();
        m_Device.GetBuiltinParamValues().SetMatrix(0, Matrix4x4f()); // the camera's view: identity
    }
    void TearDown() override
    {
        for (SharedLightData* light : m_Lights)
            light->Release();
        LightKeywords::TearDown();
    }

    // Creates a light that the fixture owns until TearDown, so the returned reference stays valid
    // for the whole test and the caller must not release it.
    SharedLightData& MakeLight(int32_t type, Vector3f position, float range = 10.0f, float spotAngle = 60.0f)
    {
        SharedLightData* light = SharedLightData::Create(kMemVertexData);
        m_Lights.push_back(light);
        light->m_Type = type;
        light->m_Range = range;
        light->m_SpotAngle = spotAngle;
        light->m_Intensity = 1.0f;
        light->m_Color = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
        // The cotangent of half the cone angle, converted from degrees: about 1.732 for 60 degrees
        // and 1 for 90.
        light->spotCotangent = 1.0f / std::tan(spotAngle * 0.5f * 3.14159265f / 180.0f);
        // Facing down -y: forward (0, -1, 0).
        light->localToWorld.SetBasis(Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0));
        light->localToWorld.Get(0, 3) = position.x;
        light->localToWorld.Get(1, 3) = position.y;
        light->localToWorld.Get(2, 3) = position.z;
        // The inverse has to be taken after both the axes and the position are set, or
        // worldToLocal would not match localToWorld.
        Matrix4x4f::InvertGeneral3D(light->localToWorld, light->worldToLocal);
        // Comes last because the record is derived from the fields set above. A test that changes
        // the type, range or colour afterwards would have to call it again before using the
        // record.
        light->UpdateVertexLightRecord();
        return *light;
    }
    // Wraps a light with its fade. Each wrapper is allocated on its own, so pointers to it that
    // tests collect stay valid when m_Active grows.
    ActiveLight& Active(SharedLightData& light, float fade = 1.0f)
    {
        m_Active.push_back(std::make_unique<ActiveLight>());
        m_Active.back()->light = &light;
        m_Active.back()->fade = fade;
        return *m_Active.back();
    }
    // Returns the first slot with this name. The name must exist, as the search has no end
    // otherwise.
    Vector4f Vector(const char* name)
    {
        int32_t index = 0;
        while (std::string(GetBuiltinVectorName(index)) != name)
            ++index;
        return m_Device.GetBuiltinParamValues().GetVector(index);
    }
    // Builds a numbered name, so "orvel_LightPosition" and 1 read orvel_LightPosition1.
    Vector4f Vector(const char* prefix, int slot) { return Vector((prefix + std::to_string(slot)).c_str()); }

    std::vector<SharedLightData*> m_Lights;
    std::vector<std::unique_ptr<ActiveLight>> m_Active;
};

// Compares component by component, so a failure shows which one is off. A tolerance of 0 asks for
// exact equality.
void ExpectNear(const Vector4f& actual, const Vector4f& expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
    EXPECT_NEAR(actual.w, expected.w, tolerance) << what;
}

TEST_F(LightValues, BuiltinIndicesNameTheValuesWritten)
{
    // The writers index the block directly: the names at those positions must not move.
    const std::pair<int, const char*> vectors[] = {
        {0, "orvel_LightColor0"},  {8, "orvel_LightPosition0"},     {16, "orvel_SpotDirection0"},
        {24, "orvel_LightAtten0"}, {32, "orvel_VertexLightParams"}, {34, "_WorldSpaceLightPos0"},
        {35, "_LightColor0"},      {75, "orvel_4LightPosX0"},       {78, "orvel_4LightAtten0"},
    };
    // Other tests here use bare indices too, such as 0, 8 + slot and 75 for vectors and 0 and 14
    // for matrices. They mean what they say only while this test passes.
    for (const auto& [index, name] : vectors)
        EXPECT_STREQ(GetBuiltinVectorName(index), name);
    EXPECT_STREQ(GetBuiltinMatrixName(0), "orvel_MatrixV");
    EXPECT_STREQ(GetBuiltinMatrixName(14), "_LightMatrix0");
}

TEST_F(LightValues, VertexLitArraysInViewSpace)
{
    SharedLightData& spot = MakeLight(kLightSpot, Vector3f(1, 2, 3));
    SharedLightData& point = MakeLight(kLightPoint, Vector3f(-4, 0, 0), 5.0f);
    EXPECT_FLOAT_EQ(spot.vertexLight.attenuation, 0.25f) << "25 / range^2";
    // The view moves the world by (0, 0, -10).
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -10));
    m_Device.GetBuiltinParamValues().SetMatrix(0, view);
    // Dirties all eight position slots, so the check on slots 2 to 7 proves that unused slots are
    // written and not just left alone.
    for (int slot = 0; slot < 8; ++slot)
        m_Device.GetBuiltinParamValues().SetVector(8 + slot, Vector4f{9, 9, 9, 9});
    const VertexLightRecord records[] = {spot.vertexLight, point.vertexLight};
    SetupVertexLightArrays(2, records, m_Context);

    EXPECT_EQ(Keywords(), "SPOT") << "a spot light among them sets SPOT only";
    // Position (1, 2, 3) moved by -10 along z gives z = -7; w = 1 marks a point in space, not a
    // direction.
    EXPECT_EQ(Vector("orvel_LightPosition", 0), (Vector4f{1, 2, -7, 1}));
    EXPECT_EQ(Vector("orvel_LightPosition", 1), (Vector4f{-4, 0, -10, 1}));
    EXPECT_EQ(Vector("orvel_SpotDirection", 0), (Vector4f{0, 1, 0, 0})) << "the negated view-space forward";
    // 60 degrees: cos 30 = 0.8660, cos 15 = 0.9659, 1 / (0.9659 - 0.8660) = 10.01; range 10 squared.
    ExpectNear(Vector("orvel_LightAtten", 0), Vector4f{0.8660254f, 10.01f, 0.25f, 100}, 1e-3f, "spot");
    // A point light has no cone: -1 takes the place of the cosine and 1 that of the inverse
    // difference. The third value is 25 / 5^2 = 1 and the last 5^2 = 25.
    ExpectNear(Vector("orvel_LightAtten", 1), Vector4f{-1, 1, 1, 25}, 1e-6f, "point");
    ExpectNear(Vector("orvel_SpotDirection", 1), Vector4f{0, 0, 1, 0}, 0, "point");
    ExpectNear(Vector("orvel_LightColor", 0), Vector4f{0.5f, 0.25f, 1, 1}, 1e-6f, "record colour");
    for (int slot = 2; slot < 8; ++slot)
    {
        EXPECT_EQ(Vector("orvel_LightPosition", slot), (Vector4f{0, 0, 1, 0})) << slot;
        EXPECT_EQ(Vector("orvel_LightColor", slot), (Vector4f{0, 0, 0, 0})) << slot;
    }
    // The first component is the number of lights written.
    EXPECT_EQ(Vector("orvel_VertexLightParams"), (Vector4f{2, 0, 1, 0}));
}

TEST_F(LightValues, VertexLitKeywordFollowsTheKindsOfLight)
{
    struct Case
    {
        std::vector<int32_t> types;
        const char* expected;
    };
    // One keyword covers the whole set. A spot light wins over a point light whatever the order, a
    // point light wins over a directional one, and directional lights alone set none.
    const Case cases[] = {
        {{kLightPoint, kLightSpot}, "SPOT"},
        {{kLightDirectional, kLightPoint}, "POINT"},
        {{kLightDirectional}, ""},
        {{}, ""},
    };
    for (const Case& c : cases)
    {
        std::vector<VertexLightRecord> records;
        for (int32_t type : c.types)
            records.push_back(MakeLight(type, Vector3f(0, 0, 0)).vertexLight);
        for (int i = 0; i < 5; ++i)
            m_Context.keywords.Enable(i);
        // A bright first colour lets the empty case below show that the old colour is wiped. In
        // that case the count is 0 and the records pointer may be null.
        m_Device.GetBuiltinParamValues().SetVector(0, Vector4f{1, 1, 1, 1});
        SetupVertexLightArrays(int32_t(records.size()), records.data(), m_Context);
        EXPECT_EQ(Keywords(), c.expected) << c.types.size();
        if (c.types.empty())
        {
            EXPECT_EQ(Vector("orvel_LightColor0"), (Vector4f{0, 0, 0, 0})) << "no lights: every colour dark";
        }
    }
    // A directional light's position is its negated view-space direction, w = 0.
    const VertexLightRecord sun = MakeLight(kLightDirectional, Vector3f(5, 5, 5)).vertexLight;
    SetupVertexLightArrays(1, &sun, m_Context);
    EXPECT_EQ(Vector("orvel_LightPosition0"), (Vector4f{0, 1, 0, 0}));
}

TEST_F(LightValues, ActiveLightsScaleTheirColourByTheirFadeAndStopAtEight)
{
    std::vector<const ActiveLight*> lights;
    // Each light's x is its index, so the value 7 read from slot 7 below shows that the first
    // eight are kept in order. Only light 1 is faded.
    for (int i = 0; i < 11; ++i)
        lights.push_back(&Active(MakeLight(kLightPoint, Vector3f(float(i), 0, 0)), i == 1 ? 0.5f : 1.0f));
    SetupVertexLightsFromActiveLights(int32_t(lights.size()), lights.data(), m_Context);
    EXPECT_EQ(Vector("orvel_VertexLightParams"), (Vector4f{8, 0, 1, 0}));
    // Half of (0.5, 0.25, 1) with alpha kept at 1. The forward base path tested next scales alpha
    // as well.
    ExpectNear(Vector("orvel_LightColor1"), Vector4f{0.25f, 0.125f, 0.5f, 1}, 1e-6f, "faded, alpha 1");
    EXPECT_EQ(Vector("orvel_LightPosition7").x, 7.0f);
    EXPECT_EQ(Keywords(), "POINT");
}

TEST_F(LightValues, ForwardBaseFadesTheBoundaryLights)
{
    struct Case
    {
        int vertexLights;
        float f0, f1;
        std::vector<float> scales;
    };
    // f0 is the blend of the last additional light and f1 that of the last vertex light. The first
    // vertex light gets what f0 leaves over, so 0.25 gives 0.75, but keeps full strength when f0
    // is 1. The last one gets f1 and those between stay at 1: three lights with 0.5 and 0.2 give
    // 0.5, 1, 0.2.
    const Case cases[] = {
        {2, 0.25f, 0.6f, {0.75f, 0.6f}},
        {1, 1.0f, 0.6f, {0.6f}},
        {3, 0.5f, 0.2f, {0.5f, 1.0f, 0.2f}},
        {4, 1.0f, 1.0f, {1, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        // A per-pixel light first, then the vertex lights, stored after the block.
        struct
        {
            ForwardLightsBlock block;
            const ActiveLight* lights[5];
        } storage;
        storage.lights[0] = &Active(MakeLight(kLightPoint, Vector3f(9, 9, 9)));
        for (int i = 0; i < c.vertexLights; ++i)
            storage.lights[1 + i] = &Active(MakeLight(kLightPoint, Vector3f(float(i + 1), 2, 3), 5.0f));
        storage.block.additionalLightCount = 1;
        storage.block.vertexLightCount = c.vertexLights;
        storage.block.lastAddLightBlend = c.f0;
        storage.block.lastVertexLightBlend = c.f1;
        // GetLights must return the address directly behind the block. The check guards the layout
        // of the local struct: padding between its two members would make the setup read wrong
        // pointers.
        ASSERT_EQ(storage.block.GetLights(), storage.lights);
        SetupForwardBaseLights(storage.block, m_Context);

        const std::string what = std::to_string(c.vertexLights);
        for (int i = 0; i < 4; ++i)
        {
            const float scale = i < c.vertexLights ? c.scales[size_t(i)] : 0.0f;
            ExpectNear(Vector("orvel_LightColor", i), Vector4f{0.5f * scale, 0.25f * scale, scale, scale},
                       1e-6f, what + " colour " + std::to_string(i));
        }
        // The vertex lights sit at x = 1, 2, 3, 4, so the fourth component is 4 only when all four
        // slots are in use.
        const float unused = c.vertexLights < 4 ? 0.0f : 4.0f;
        EXPECT_EQ(Vector("orvel_4LightPosX0").x, 1.0f) << what;
        EXPECT_EQ(Vector("orvel_4LightPosX0").w, unused) << what << " unused slots at the origin";
        EXPECT_EQ(Vector("orvel_4LightPosY0").x, 2.0f) << what;
        EXPECT_EQ(Vector("orvel_4LightAtten0").x, 1.0f) << what << " 25 / 5^2";
        EXPECT_TRUE(m_Context.keywords.IsEnabled(24)) << what;
        EXPECT_EQ(Vector("_LightColor0"), (Vector4f{0, 0, 0, 0})) << what << " no main light";
    }
}

TEST_F(LightValues, ForwardBaseWithoutVertexLightsLeavesTheirValues)
{
    ForwardLightsBlock block;
    SharedLightData& sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    block.mainLight = &Active(sun);
    m_Context.keywords.Enable(24);
    // Sevens in the first vertex light position and colour slots show that a block without vertex
    // lights does not touch them. Only the VERTEXLIGHT_ON keyword is cleared.
    m_Device.GetBuiltinParamValues().SetVector(75, Vector4f{7, 7, 7, 7});
    m_Device.GetBuiltinParamValues().SetVector(0, Vector4f{7, 7, 7, 7});
    SetupForwardBaseLights(block, m_Context);
    EXPECT_EQ(Keywords(), "DIRECTIONAL") << "VERTEXLIGHT_ON cleared";
    EXPECT_EQ(Vector("orvel_4LightPosX0"), (Vector4f{7, 7, 7, 7}));
    EXPECT_EQ(Vector("orvel_LightColor0"), (Vector4f{7, 7, 7, 7}));
    EXPECT_EQ(Vector("_WorldSpaceLightPos0"), (Vector4f{0, 1, 0, 0})) << "towards the light";
    ExpectNear(Vector("_LightColor0"), Vector4f{0.5f, 0.25f, 1, 1}, 1e-6f, "main light colour");
}

TEST_F(LightValues, AdditionalLightPositionColourAndKeyword)
{
    SetupForwardAddLight(MakeLight(kLightPoint, Vector3f(1, 2, 3)), m_Context, 0.5f);
    EXPECT_EQ(Vector("_WorldSpaceLightPos0"), (Vector4f{1, 2, 3, 1}));
    // The multiplier scales alpha along with the colour, so 0.5 is expected in the last component
    // too.
    ExpectNear(Vector("_LightColor0"), Vector4f{0.25f, 0.125f, 0.5f, 0.5f}, 1e-6f, "times the multiplier");
    EXPECT_EQ(Keywords(), "POINT");
    // The same context is used again, so this also proves that POINT from the first light is
    // switched off. For a directional light the position (1, 2, 3) is ignored and w is 0.
    SetupForwardAddLight(MakeLight(kLightDirectional, Vector3f(1, 2, 3)), m_Context, 1.0f);
    EXPECT_EQ(Vector("_WorldSpaceLightPos0"), (Vector4f{0, 1, 0, 0}));
    EXPECT_EQ(Keywords(), "DIRECTIONAL");
}

TEST_F(LightValues, LightMatrixMapsTheVolumeToCookieSpace)
{
    // A reference into the device's own block, so it shows the matrix that SetupForwardAddLight
    // writes after this line.
    const Matrix4x4f& lightMatrix = m_Device.GetBuiltinParamValues().GetMatrix(14);
    // A point 4 along the light's forward axis (world -y) from (1, 2, 3).
    const Vector3f ahead(1, -2, 3);

    SharedLightData& point = MakeLight(kLightPoint, Vector3f(1, 2, 3), 8.0f);
    SetupForwardAddLight(point, m_Context, 1.0f);
    const Vector3f p = lightMatrix.MultiplyPoint3(ahead);
    EXPECT_NEAR(p.z, 0.5f, 1e-6f) << "distance over range";

    SharedLightData& spot = MakeLight(kLightSpot, Vector3f(1, 2, 3), 8.0f, 90.0f);
    Matrix4x4f m;
    CalculateLightMatrix(spot, m);
    // w' = 2 z / cot(45) with z = 4 / 8; the cone's edge at that distance lies 4 aside, so x / w' = 0.5.
    const Vector3f edge(1 + 4, -2, 3); // 4 to the light's right, 4 ahead
    // The spot matrix is projective, so x and w are multiplied out by hand and divided afterwards.
    // Here x' = 4 / 8 = 0.5 and w' = 2 * 0.5 / 1 = 1.
    const float ex = m.Get(0, 0) * edge.x + m.Get(0, 1) * edge.y + m.Get(0, 2) * edge.z + m.Get(0, 3);
    const float ew = m.Get(3, 0) * edge.x + m.Get(3, 1) * edge.y + m.Get(3, 2) * edge.z + m.Get(3, 3);
    EXPECT_NEAR(ew, 1.0f, 1e-5f);
    EXPECT_NEAR(ex / ew, 0.5f, 1e-5f) << "the cone's edge at half the cookie";

    SharedLightData& sun = MakeLight(kLightDirectional, Vector3f(20, 30, 40));
    Matrix4x4f unchanged;
    unchanged.SetTranslate(Vector3f(7, 7, 7));
    m = unchanged;
    CalculateLightMatrix(sun, m);
    // Element 12 is the x translation, as the matrix is stored by columns. It still holds the 7
    // set above.
    EXPECT_EQ(m.m_Data[12], 7.0f) << "no cookie: left as it was";
    sun.hasCookie = true;
    sun.m_CookieSize = 10.0f;
    CalculateLightMatrix(sun, m);
    // With a cookie, the light's own position falls on the middle of the texture. Moving 5 to the
    // right with a cookie size of 10 adds 5 / 10, which gives 1.
    const Vector3f origin = m.MultiplyPoint3(Vector3f(20, 30, 40));
    EXPECT_NEAR(origin.x, 0.5f, 1e-6f);
    EXPECT_NEAR(origin.y, 0.5f, 1e-6f);
    const Vector3f corner = m.MultiplyPoint3(Vector3f(25, 30, 40));
    EXPECT_NEAR(corner.x, 1.0f, 1e-6f) << "half the cookie size to the right is its edge";
}

TEST_F(LightValues, LightScissorWithinTheViewport)
{
    const Rectf light{0.25f, 0.5f, 0.5f, 0.25f};
    const Rectf viewport{10, 20, 200, 100};
    SetLightScissorRect(light, viewport, 0, m_Device);
    EXPECT_TRUE(m_Device.IsScissorEnabled());
    // The light rectangle is given in fractions of the viewport: x = 10 + 0.25 * 200 = 60, y = 20
    // + 0.5 * 100 = 70, width 0.5 * 200 = 100, height 0.25 * 100 = 25. With 1 as the third
    // argument the offset 10, 20 is not added, which gives 50, 50.
    EXPECT_EQ(m_Device.GetScissorRect(), (GfxRect{60, 70, 100, 25}));
    SetLightScissorRect(light, viewport, 1, m_Device);
    EXPECT_EQ(m_Device.GetScissorRect(), (GfxRect{50, 50, 100, 25})) << "relative to the viewport's origin";
    SetOrDisableScissor(false, GfxRect{1, 2, 3, 4}, m_Device);
    EXPECT_FALSE(m_Device.IsScissorEnabled());
    SetOrDisableScissor(true, GfxRect{1, 2, 3, 4}, m_Device);
    EXPECT_TRUE(m_Device.IsScissorEnabled());
    EXPECT_EQ(m_Device.GetScissorRect(), (GfxRect{1, 2, 3, 4}));
}

// Cookies need textures in a registry.
class LightCookies : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_Previous = PeekGfxDevice();
        SetGfxDevice(&m_Device);
        // The recording device must be current before this point, so that the built-in textures
        // are dropped and created anew while it is in use. TearDown drops them again before the
        // previous device returns.
        ForgetBuiltinTextures();
        InitializeBuiltinTextures();
        m_Light = SharedLightData::Create(kMemVertexData);
    }
    void TearDown() override
    {
        m_Light->Release();
        // Empties the slot even for tests that never filled it, so that render settings from one
        // test cannot supply a spot cookie in the next.
        GetManagerTable().SetManager(kRenderSettingsSlot, nullptr);
        ForgetBuiltinTextures();
        SceneFixture::TearDown();
        SetGfxDevice(m_Previous);
    }
    static Texture2D* MakeTexture()
    {
        return static_cast<Texture2D*>(
            Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    }
    // Returns the ID of the texture bound as _LightTexture0, or -1 if the context has no such
    // property yet.
    int32_t BoundTexture()
    {
        const int32_t offset =
            m_Context.properties.FindTexture(FastPropertyName{PropertyNameToID("_LightTexture0")});
        if (offset < 0)
            return -1;
        return reinterpret_cast<const TexturePropertyEntry*>(m_Context.properties.GetValueData(offset))
            ->textureID;
    }

    RecordingGfxDevice m_Device{RecordingGfxDevice::Options{}};
    GfxDevice* m_Previous = nullptr;
    ShaderPassContext m_Context{kMemTempAlloc};
    SharedLightData* m_Light = nullptr;
};

TEST_F(LightCookies, EachKindFallsBackToItsOwnTexture)
{
    Texture2D* cookie = MakeTexture();
    Texture2D* spotCookie = MakeTexture();
    ASSERT_NE(GetAttenuationTexture(), nullptr);
    const int32_t attenuation = GetAttenuationTexture()->GetTextureID().m_ID;

    m_Light->m_Type = kLightSpot;
    SetLightColorAndCookie(*m_Light, m_Context, 1.0f);
    // This has to come before the other cases: later calls bind a texture that stays in the
    // context, and -1 could no longer be seen.
    EXPECT_EQ(BoundTexture(), -1) << "no render settings: no spot cookie, nothing bound";

    auto* settings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    settings->m_SpotCookie = spotCookie->GetInstanceID();
    GetManagerTable().SetManager(kRenderSettingsSlot, settings);
    struct Case
    {
        int32_t type;
        bool hasCookie;
        int32_t expected;
    };
    // Without a cookie of its own, a spot light takes the one from the render settings and a point
    // light the attenuation texture. With one, all three kinds use their own.
    const Case cases[] = {
        {kLightSpot, false, spotCookie->GetTextureID().m_ID},
        {kLightPoint, false, attenuation},
        {kLightPoint, true, cookie->GetTextureID().m_ID},
        {kLightDirectional, true, cookie->GetTextureID().m_ID},
        {kLightSpot, true, cookie->GetTextureID().m_ID},
    };
    for (const Case& c : cases)
    {
        m_Light->m_Type = c.type;
        m_Light->hasCookie = c.hasCookie;
        m_Light->m_Cookie = c.hasCookie ? cookie->GetInstanceID() : 0;
        SetLightColorAndCookie(*m_Light, m_Context, 1.0f);
        EXPECT_EQ(BoundTexture(), c.expected) << c.type << " " << c.hasCookie;
    }
    // A directional light without a cookie, and a cookie that no longer resolves, leave the binding.
    m_Light->m_Type = kLightDirectional;
    m_Light->hasCookie = false;
    SetLightColorAndCookie(*m_Light, m_Context, 1.0f);
    m_Light->hasCookie = true;
    // An instance ID that is expected to match no object. The binding left by the last case is the
    // light's cookie, so the single check below covers both this call and the one without a
    // cookie.
    m_Light->m_Cookie = 123456789;
    SetLightColorAndCookie(*m_Light, m_Context, 1.0f);
    EXPECT_EQ(BoundTexture(), cookie->GetTextureID().m_ID);
}

TEST_F(LightCookies, ValidToRenderNeedsARangeAndAnAngle)
{
    struct Case
    {
        int32_t type;
        float range, angle;
        bool valid;
    };
    // A point light needs only a range, with a limit between 1e-9 and 1e-8; its angle may be 0. A
    // spot light needs both range and angle, where 0.001 is enough and 0.0005 is not. Directional
    // and area lights pass with both at 0.
    const Case cases[] = {
        {kLightPoint, 1e-8f, 0, true},      {kLightPoint, 1e-9f, 30, false},
        {kLightSpot, 0.001f, 0.001f, true}, {kLightSpot, 10, 0.0005f, false},
        {kLightSpot, 0.0005f, 30, false},   {kLightDirectional, 0, 0, true},
        {kLightArea, 0, 0, true},
    };
    auto* light =
        static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    for (const Case& c : cases)
    {
        SharedLightData& data = light->GetWritableLightData();
        data.m_Type = c.type;
        data.m_Range = c.range;
        data.m_SpotAngle = c.angle;
        EXPECT_EQ(light->IsValidToRender(), c.valid) << c.type << " " << c.range << " " << c.angle;
    }
}
} // namespace

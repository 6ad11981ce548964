#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
class FastPropertyNameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupShaderPropertyNames();
        InitializeShaderPropertyNames();
    }
    // Some cases end with the tables cleaned up: later tests find them as the
    // start-up left them.
    void TearDown() override
    {
        CleanupShaderPropertyNames();
        InitializeShaderPropertyNames();
    }
};

TEST_F(FastPropertyNameTest, AnIdentifierAskedForBeforeTheTablesExistIsNoneAndLeavesNothingBehind)
{
    CleanupShaderPropertyNames();
    {
        const std::string name = "_AQuiteLongPropertyNameOnTheHeap";
        EXPECT_EQ(PropertyNameToID(name.c_str()), -1);
    }
    // Resolving the pending requests must not reach the caller's temporary or its name.
    InitializeShaderPropertyNames();
    const int32_t id = PropertyNameToID("_AQuiteLongPropertyNameOnTheHeap");
    EXPECT_NE(id, -1);
    EXPECT_STREQ(GetPropertyName(id), "_AQuiteLongPropertyNameOnTheHeap");
}

TEST_F(FastPropertyNameTest, BuiltinNamesCarryTheirKindAndIndex)
{
    struct Case
    {
        const char* name;
        uint32_t id;
        const char* readBack;
    };
    const Case cases[] = {
        {"_Time", 0x40000046u, "_Time"},
        {"orvel_LightColor0", 0x40000000u, "orvel_LightColor0"},
        {"orvel_BillboardCameraParams", 0x40000075u, "orvel_BillboardCameraParams"},
        {"glstate_light2_position", 0x4000000Au, "orvel_LightPosition2"},
        {"glstate_light0_diffuse", 0x40000000u, "orvel_LightColor0"},
        {"glstate_light3_attenuation", 0x4000001Bu, "orvel_LightAtten3"},
        {"glstate_light1_spotDirection", 0x40000011u, "orvel_SpotDirection1"},
        {"orvel_MatrixV", 0x80000000u, "orvel_MatrixV"},
        {"orvel_World2Shadow", 0x80000005u, "_World2Shadow"},
        {"orvel_World2Shadow0", 0x80000005u, "_World2Shadow"},
        {"orvel_World2Shadow3", 0x80000008u, "_World2Shadow3"},
        {"orvel_CameraInvProjection", 0x80000010u, "orvel_CameraInvProjection"},
        {"white", 0xC0000000u, "white"},
        {"bump", 0xC0000007u, "bump"},
        {"_PlanarReflectionTex2", 0xC0000017u, "_PlanarReflectionTex2"},
    };
    for (const Case& c : cases)
    {
        FastPropertyName name;
        name.Init(c.name);
        EXPECT_EQ(uint32_t(name.index), c.id) << c.name;
        EXPECT_TRUE(name.IsBuiltin()) << c.name;
        EXPECT_STREQ(name.GetName(), c.readBack) << c.name;
        EXPECT_EQ(PropertyNameToID(c.name), name.index) << c.name;
    }
}

TEST_F(FastPropertyNameTest, OtherNamesAreNumberedInOrderOfFirstRequest)
{
    const char* names[] = {"_Object2World", "_time", "_TIME", "glstate_light4_position",
                           "_MainTexOfTheTests"};
    const int32_t first = PropertyNameToID(names[0]);
    for (int32_t i = 0; i < 5; ++i)
    {
        const int32_t id = PropertyNameToID(names[i]);
        EXPECT_EQ(id, first + i) << names[i];
        EXPECT_FALSE(FastPropertyName{id}.IsBuiltin()) << names[i];
        EXPECT_STREQ(GetPropertyName(id), names[i]);
    }
    EXPECT_EQ(PropertyNameToID(names[0]), first);
}

// Every name the engine holds for the process (grab passes, lights, render
// settings, image filters and GUI textures, forward shadows, lightmaps,
// flares, animated emission, the GI debug view, the GI meta passes); "_MainTex" is requested
// three times.
const char* const kStaticRequests[] = {"_GrabTexture",
                                       "_LightTexture0",
                                       "_LightTextureB0",
                                       "_HaloFalloff",
                                       "_MainTex",
                                       "_ShadowMapTexture",
                                       "orvel_Lightmap_HDR",
                                       "orvel_DynamicLightmap_HDR",
                                       "_FlareTexture",
                                       "_EmissionColor",
                                       "_Color",
                                       "_StaticUV1",
                                       "_Decode_HDR",
                                       "_ConvertToLinearSpace",
                                       "orvel_MetaVertexControl",
                                       "orvel_MetaFragmentControl",
                                       "orvel_OneOverOutputBoost",
                                       "orvel_MaxOutputValue",
                                       "orvel_UseLinearSpace"};

TEST(FastPropertyNameFreshProcess, StaticRequestsAreNumberedFirstThenNewNamesInOrder)
{
    // In a fresh process of its own, so no earlier test has used up numbers.
    // The names this program requests during static initialisation are
    // numbered first, in whichever order the program initialises them; new
    // names follow.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CleanupShaderPropertyNames();
            InitializeShaderPropertyNames();
            // Asked first: it follows the requested names only when every one
            // was made at static initialisation, not on first use.
            const int32_t count = int32_t(std::size(kStaticRequests));
            const bool firstFollows = PropertyNameToID("_First") == count;
            uint32_t seen = 0;
            for (const char* name : kStaticRequests)
            {
                const int32_t id = PropertyNameToID(name);
                seen |= id >= 0 && id < count ? 1u << id : 0u;
            }
            const bool ok = firstFollows && seen == (1u << count) - 1 &&
                            PropertyNameToID("_Second") == count + 1 && PropertyNameToID("_First") == count;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(FastPropertyNameTest, StaticNamesFollowEveryInitialisationOfTheNames)
{
    // Held for the process, as the engine's own are: one made while the names
    // are cleaned up, one made while they exist. Each initialisation numbers
    // every name afresh; a number kept from an earlier one names nothing.
    static bool s_Made = false;
    CleanupShaderPropertyNames();
    static StaticPropertyName early("_StaticMadeEarly");
    // Only the test's first run in the process (repeats keep the statics) makes them.
    if (!std::exchange(s_Made, true))
    {
        EXPECT_EQ(early.index, -1);
    }
    InitializeShaderPropertyNames();
    static StaticPropertyName late("_StaticMadeLate");
    const std::pair<const FastPropertyName*, const char*> names[] = {{&early, "_StaticMadeEarly"},
                                                                     {&late, "_StaticMadeLate"}};
    for (int32_t run = 0; run < 3; ++run)
    {
        for (const auto& [name, text] : names)
        {
            EXPECT_EQ(name->index, PropertyNameToID(text)) << text << " run " << run;
            EXPECT_STREQ(name->GetName(), text) << "run " << run;
        }
        const int32_t before = late.index;
        CleanupShaderPropertyNames();
        InitializeShaderPropertyNames();
        EXPECT_NE(late.index, before) << "run " << run;
    }
}

TEST_F(FastPropertyNameTest, NamesWithoutAnIdentifierReadAsNoninit)
{
    const int32_t unassigned = PropertyNameToID("_LastNameSoFar") + 1000;
    const int32_t ids[] = {-1,
                           unassigned,
                           int32_t(0x40000000u | kBuiltinVectorCount),
                           int32_t(0x80000000u | kBuiltinMatrixCount),
                           int32_t(0xC0000000u | kBuiltinTextureCount),
                           int32_t(0xFFFFFFFEu),
                           0x3FFFFFFF};
    for (int32_t id : ids)
        EXPECT_STREQ(GetPropertyName(id), "<noninit>") << std::hex << id;
    EXPECT_STREQ(FastPropertyName().GetName(), "<noninit>");
}

TEST_F(FastPropertyNameTest, ARequestBeforeInitialisationIsFilledThenAndMatchesLaterOnes)
{
    // Kept for the process, as the requests of static constructors are: the
    // queue keeps them, so every later initialisation fills them again. Each
    // run of the test queues names of its own.
    struct Requests
    {
        FastPropertyName queued[600];
        std::string names[600];
    };
    static std::vector<std::unique_ptr<Requests>> runs;
    runs.push_back(std::make_unique<Requests>());
    FastPropertyName* queued = runs.back()->queued;
    std::string* names = runs.back()->names;
    CleanupShaderPropertyNames();
    for (int32_t i = 0; i < 600; ++i)
    {
        names[i] = "_Queued" + std::to_string(i);
        queued[i].Init(names[i].c_str());
        ASSERT_EQ(queued[i].index, -1);
    }
    InitializeShaderPropertyNames();
    // More than 500 early requests are all kept, in order.
    for (int32_t i = 0; i < 600; ++i)
    {
        EXPECT_EQ(queued[i].index, PropertyNameToID(names[i].c_str())) << i;
        if (i > 0)
        {
            EXPECT_EQ(queued[i].index, queued[i - 1].index + 1) << i;
        }
    }
}

TEST_F(FastPropertyNameTest, NameHashIsTheLow28BitsOfTheCRC)
{
    struct Case
    {
        const char* name;
        uint32_t hash;
    };
    const Case cases[] = {{"", 0u}, {"_MainTex", 0x0D6A83C9u}, {"_Color", 0x0DAF8B71u}, {"abc", 0x052441C2u}};
    for (const Case& c : cases)
        EXPECT_EQ(ShaderPropertyNameHash(c.name), c.hash) << c.name;

    const int32_t id = PropertyNameToID("_MainTex");
    EXPECT_EQ(FindPropertyIDByNameHash(0x0D6A83C9u), id);
    EXPECT_EQ(FindPropertyIDByNameHash(ShaderPropertyNameHash("_NeverAsked")), -1);
    CleanupShaderPropertyNames();
    EXPECT_EQ(FindPropertyIDByNameHash(0x0D6A83C9u), -1);
}
} // namespace

/*
 * Pins the numbers behind shader tags: render queues, tag identifiers, light modes and their path
 * bits. Most tests loop over a table of cases. Tag strings get their identifiers from a registry
 * shared by the whole process, so the test that adds strings uses names of its own and compares
 * identifiers with each other. The light mode tests build a tag map from such identifiers and also
 * check what was logged.
 */
#include "Runtime/Shaders/Vesperine/ShaderTags.h"

#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(ShaderTags, RenderQueueValues)
{
    struct Case
    {
        const char* value;
        bool accepted;
        int queue;
    };
    // A queue name in any case, then an optional offset: "transparent-100" is 3000 - 100 = 2900,
    // and a space without a sign adds, so "Geometry 5" is 2005. A bare number, a sign without
    // digits and an offset too large for an int are refused.
    const Case cases[] = {
        {"Geometry+1", true, 2001},
        {"transparent-100", true, 2900},
        {"Overlay", true, 4000},
        {"Geometry 5", true, 2005},
        {"background", true, 1000},
        {"AlphaTest-1", true, 2449},
        {"GeometryX", false, 0},
        {"2500", false, 0},
        {"", false, 0},
        {"Geometry+", false, 0},
        {"Geometry+99999999999", false, 0},
    };
    for (const Case& c : cases)
    {
        // No row yields -7, so finding it afterwards proves that a refused string leaves the
        // output untouched.
        int queue = -7;
        EXPECT_EQ(ParseRenderQueue(c.value, queue), c.accepted) << c.value;
        EXPECT_EQ(queue, c.accepted ? c.queue : -7) << c.value;
    }
}

TEST(ShaderTags, FixedIdentifiersMatchInAnyCase)
{
    EXPECT_EQ(ShaderTagNameToID("LightMode"), kShaderTagLightMode);
    EXPECT_EQ(ShaderTagNameToID("lightmode"), kShaderTagLightMode);
    EXPECT_EQ(ShaderTagNameToID("True"), kShaderTagTrue);
    EXPECT_EQ(ShaderTagNameToID("Queue"), kShaderTagQueue);
    EXPECT_EQ(ShaderTagNameToID("shadowsupport"), kShaderTagShadowSupport);
    EXPECT_EQ(ShaderTagIDToName(kShaderTagVertexLM), "VertexLM");
}

TEST(ShaderTags, NewStringsTakeTheNextIdentifierOnce)
{
    const int first = ShaderTagNameToID("RenderTypeForTagTest");
    // Identifiers below 12 belong to the fixed tags. The exact number depends on what was
    // registered earlier in the process, so only the lower bound is checked.
    EXPECT_GE(first, 12);
    EXPECT_EQ(ShaderTagNameToID("RENDERTYPEFORTAGTEST"), first);
    const int second = ShaderTagNameToID("AnotherTagForTagTest");
    // Asking again in capitals used up no identifier, so the next new string gets the very next
    // number.
    EXPECT_EQ(second, first + 1);
    // The spelling of the first request is kept, not that of the later one in capitals.
    EXPECT_EQ(ShaderTagIDToName(first), "RenderTypeForTagTest");
    EXPECT_EQ(ShaderTagIDToName(1 << 30), "<unknown tag>");
    EXPECT_EQ(ShaderTagIDToName(-1), "<unknown tag>");
}

TEST(ShaderTags, LightModePathBits)
{
    // Both arrays are indexed by light mode. Some neighbouring modes share a bit, such as 2 and 3
    // with bit 1. Modes 0, 8, 9 and 11 give bit 5, and those are exactly the ones not counted in
    // the mask.
    const int pathBits[kLightModeCount] = {5, 0, 1, 1, 2, 2, 3, 3, 5, 5, 4, 5};
    const bool counted[kLightModeCount] = {false, true, true,  true,  true, true,
                                           true,  true, false, false, true, false};
    for (int mode = 0; mode < kLightModeCount; ++mode)
    {
        EXPECT_EQ(LightModePathBit(mode), pathBits[mode]) << mode;
        EXPECT_EQ(IsLightModeCountedInPathMask(mode), counted[mode]) << mode;
    }
}

class PassLightModeTest : public LogTest
{
};

TEST_F(PassLightModeTest, ModesFromTags)
{
    struct Case
    {
        const char* lightMode; // null: no tag
        const char* options;   // null: no tag
        int mode;
        bool softVegetation;
        bool logsError;
    };
    // An unknown light mode falls back to Always and logs an error, while a missing tag gives
    // Always silently. The option is searched for inside the text in any case, so
    // "NoSoftVegetationHere" matches too.
    const Case cases[] = {
        {"forwardbase", nullptr, kLightModeForwardBase, false, false},
        {"ShadowCaster", nullptr, kLightModeShadowCaster, false, false},
        {"VertexLMRGBM", nullptr, kLightModeVertexLMRGBM, false, false},
        {"Deferred", nullptr, kLightModeDeferred, false, false},
        {"Forward", nullptr, kLightModeAlways, false, true},
        {nullptr, nullptr, kLightModeAlways, false, false},
        {nullptr, "softvegetation", kLightModeAlways, true, false},
        {"Meta", "NoSoftVegetationHere", kLightModeMeta, true, false},
        {"Vertex", "Other", kLightModeVertex, false, false},
    };
    for (const Case& c : cases)
    {
        // The capture lasts for the whole test, so entries of earlier rows have to go before this
        // row's are counted.
        m_Capture.entries.clear();
        ShaderTagMap tags;
        if (c.lightMode != nullptr)
            tags[kShaderTagLightMode] = ShaderTagNameToID(c.lightMode);
        if (c.options != nullptr)
            tags[kShaderTagRequireOptions] = ShaderTagNameToID(c.options);
        const PassLightMode result = GetPassLightMode(tags);
        EXPECT_EQ(result.lightMode, c.mode) << (c.lightMode ? c.lightMode : "-");
        EXPECT_EQ(result.requiresSoftVegetation, c.softVegetation) << (c.options ? c.options : "-");
        // Stops the test on a wrong count, because entries[0] is read next.
        ASSERT_EQ(m_Capture.entries.size(), c.logsError ? 1u : 0u);
        if (c.logsError)
        {
            EXPECT_EQ(m_Capture.entries[0].message, std::string("Invalid lightMode: ") + c.lightMode);
            EXPECT_EQ(m_Capture.entries[0].type, kLogTypeError);
        }
    }
}
} // namespace

/*
 * Checks the rules that turn driver answers and command-line switches into capabilities. The query
 * tests start a real context, swap GetIntegerv for a function that answers chosen names from
 * s_Answers, and run DetectCapsGLES again on the same record. Names without a prepared answer
 * still reach the driver, so a case states just the values it is about. The clamping test goes
 * another way: it sets a switch before the context starts and reads the record that Start leaves.
 */
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Graphics/Device/GLES/CapsDetectionGLES.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
// Integer queries answered by the test instead of the driver.
std::map<GLenum, GLint> s_Answers;
// Must be set before AnsweringGetIntegerv is installed, since that function calls through it for
// every name missing from s_Answers.
PFNGLGETINTEGERVPROC s_RealGetIntegerv = nullptr;

void AnsweringGetIntegerv(GLenum name, GLint* value)
{
    const auto found = s_Answers.find(name);
    if (found != s_Answers.end())
        *value = found->second;
    else
        s_RealGetIntegerv(name, value);
}

// A level to ask for, the driver answers to pretend, and a check that receives both the record and
// the level as detection left it.
struct QueryCase
{
    const char* what;
    int32_t requestedLevel;
    std::map<GLenum, GLint> answers;
    std::function<void(const GraphicsCaps&, int32_t level)> check;
};

class GLCapsFromQueries : public testing::TestWithParam<QueryCase>
{
};

TEST_P(GLCapsFromQueries, FollowTheDriversAnswers)
{
    const QueryCase& c = GetParam();
    SCOPED_TRACE(c.what);
    GLTestContext context;
    // The context itself always starts at level 2. The level of the case matters only for the
    // second detection below, so desktop levels can be tried on an ES driver.
    ASSERT_TRUE(context.Start(2));
    GLWrapperGLES& gl = *context.wrapper;
    s_Answers = c.answers;
    s_RealGetIntegerv = gl.gl.GetIntegerv;
    gl.gl.GetIntegerv = AnsweringGetIntegerv;
    // A local copy, because detection may lower the level through its argument: 13 goes in and 7
    // comes out on a driver that answers 3.3.
    int32_t level = c.requestedLevel;
    context.caps.gles.level = level;
    DetectCapsGLES(gl, context.caps, level);
    // The driver's function goes back before the check runs and before the context is torn down.
    // No assertion that could leave the test early stands between installing and restoring.
    gl.gl.GetIntegerv = s_RealGetIntegerv;
    c.check(context.caps, level);
}

// Desktop levels are lowered to what the reported version supports: 3.2 gives 6, 3.3 gives 7 and
// 4.1 gives 9. Level 4 stays 4 although the answers say 3.0, because ES levels are not lowered.
// The remaining cases each change one limit and look at the field derived from it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GLCapsFromQueries,
    testing::Values(QueryCase{"desktop request on a 3.3 driver",
                              13,
                              {{GL_MAJOR_VERSION, 3}, {GL_MINOR_VERSION, 3}},
                              [](const GraphicsCaps& caps, int32_t level)
                              {
                                  EXPECT_EQ(level, 7);
                                  EXPECT_EQ(caps.gles.level, 7);
                                  EXPECT_EQ(caps.shaderLevel, 40);
                              }},
                    QueryCase{"desktop request on a 4.1 driver",
                              13,
                              {{GL_MAJOR_VERSION, 4}, {GL_MINOR_VERSION, 1}},
                              [](const GraphicsCaps& caps, int32_t level)
                              {
                                  EXPECT_EQ(level, 9);
                                  EXPECT_EQ(caps.shaderLevel, 41);
                                  EXPECT_TRUE(caps.isDesktopGL);
                                  EXPECT_STREQ(caps.gles.apiTags[0], "glcore ");
                              }},
                    QueryCase{"desktop request on a 3.2 driver",
                              8,
                              {{GL_MAJOR_VERSION, 3}, {GL_MINOR_VERSION, 2}},
                              [](const GraphicsCaps&, int32_t level) { EXPECT_EQ(level, 6); }},
                    QueryCase{"ES levels are never lowered",
                              4,
                              {{GL_MAJOR_VERSION, 3}, {GL_MINOR_VERSION, 0}},
                              [](const GraphicsCaps& caps, int32_t level)
                              {
                                  EXPECT_EQ(level, 4);
                                  EXPECT_EQ(caps.gles.majorVersion, 3);
                                  EXPECT_EQ(caps.gles.minorVersion, 0);
                              }},
                    QueryCase{"sixteen vertex attributes are kept to eleven",
                              2,
                              {{GL_MAX_VERTEX_ATTRIBS, 16}},
                              [](const GraphicsCaps& caps, int32_t)
                              { EXPECT_EQ(caps.gles.maxVertexAttribs, 11); }},
                    QueryCase{"a 565 colour buffer makes 565 render textures the default",
                              2,
                              {{GL_RED_BITS, 5}, {GL_GREEN_BITS, 6}, {GL_BLUE_BITS, 5}},
                              [](const GraphicsCaps& caps, int32_t)
                              { EXPECT_EQ(caps.gles.defaultRenderTextureFormat, 4); }},
                    QueryCase{"texture units are capped at 32",
                              2,
                              {{GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 96}},
                              [](const GraphicsCaps& caps, int32_t)
                              {
                                  // Both limits follow from the one query: an answer of 96 is cut
                                  // to 32 for units and bindings alike.
                                  EXPECT_EQ(caps.maxTextureUnits, 32);
                                  EXPECT_EQ(caps.maxTextureBindings, 32);
                              }},
                    QueryCase{"colour attachments below one count as one",
                              2,
                              {{GL_MAX_COLOR_ATTACHMENTS, 0}},
                              [](const GraphicsCaps& caps, int32_t) { EXPECT_EQ(caps.maxRenderTargets, 1); }},
                    QueryCase{"level 5 belongs to no family",
                              5,
                              {},
                              [](const GraphicsCaps& caps, int32_t)
                              {
                                  // There are no prepared answers here, so the driver answers
                                  // every query and the results come from the level alone. Level 5
                                  // gets a shader level but no API tags and no ES flag.
                                  EXPECT_EQ(caps.shaderLevel, 30);
                                  EXPECT_EQ(caps.gles.apiTagCount, 0);
                                  EXPECT_FALSE(caps.hasMultiSampleRT);
                                  EXPECT_FALSE(caps.isGLES);
                              }}));

// Puts -force-clamped on the command line before the test body starts its context, and empties the
// command line afterwards even if an assertion fails.
class GLForceClamped : public testing::Test
{
protected:
    void SetUp() override { SetupCommandLine(2, kArguments); }
    void TearDown() override { SetupCommandLine(0, nullptr); }
    static constexpr const char* kArguments[] = {"orvel_tests", "-force-clamped"};
};

TEST_F(GLForceClamped, OnES2OnlyRulesThatIgnoreClampingReadExtensions)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(1));
    const GraphicsCaps& caps = context.caps;
    EXPECT_TRUE(caps.gles.forceClamped);
    // Off although Mesa advertises the extensions.
    EXPECT_FALSE(caps.gles.hasSRGBDecode);
    // None of these may come from the extension list while clamping is on, even where the driver
    // names the extension.
    EXPECT_FALSE(caps.gles.hasDrawBaseVertex);
    EXPECT_FALSE(caps.gles.hasDisjointTimerQuery);
    EXPECT_FALSE(caps.gles.hasMapBufferRange);
    EXPECT_FALSE(caps.hasAnisoFilter);
    EXPECT_FALSE(caps.hasS3TC);
    EXPECT_FALSE(caps.supportsTextureFormat[10]);
    EXPECT_FALSE(caps.supportsTextureFormat[34]);
    EXPECT_FALSE(caps.hasInstancing);
    EXPECT_EQ(caps.npotSupport, 1);
    EXPECT_EQ(caps.gles.textureSwizzleMode, 0);
    // Rules that do not mention clamping still read their extensions.
    EXPECT_TRUE(caps.hasMipMaxLevel);
    // At level 1 this can come only from an extension, so a true value shows that the list is
    // still being read under clamping.
    EXPECT_TRUE(caps.has3DTextures);
    EXPECT_TRUE(caps.hasDepthTextures);
    EXPECT_TRUE(caps.gles.hasDebugLabel);
    EXPECT_TRUE(caps.gles.hasDepth24);
}
} // namespace

/*
 * Checks what capability detection records about an OpenGL ES driver, from parsing the version
 * string to the full GraphicsCaps record. Most tests start a GLTestContext at a given level, which
 * fills context.caps, and then read that record or change the wrapper's entry table and look
 * again. DescribeCaps turns a record into text so that the golden test can compare it with a
 * stored file. Command-line switches and the extension-printing flag are process-wide, so the
 * tests that set them put them back before the next test runs.
 */
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Core/Utilities/StringUtility.h"
#include "Runtime/Graphics/Device/GLES/CapsDetectionGLES.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
// One version string and the three facts expected from parsing it. An esVersion of 0 means that no
// ES version was recognised, and "n/a" is the driver text when none could be split off.
struct VersionCase
{
    const char* version;
    int32_t esVersion;
    const char* driver;
    const char* device;
};

class GLVersionStrings : public testing::TestWithParam<VersionCase>
{
};

// The input string is streamed into each expectation because the parameterised test names carry
// just an index, which would not tell which string failed.
TEST_P(GLVersionStrings, Parse)
{
    const VersionCase& c = GetParam();
    const GLVersionStringFacts facts = ParseGLVersionString(c.version);
    EXPECT_EQ(facts.esVersionFromString, c.esVersion) << c.version;
    EXPECT_STREQ(facts.driverString.c_str(), c.driver) << c.version;
    EXPECT_STREQ(facts.deviceVersionString.c_str(), c.device) << c.version;
}

// The major digit alone is kept, so "OpenGL ES 3.2 Mesa 22.3.6" gives 3 and the driver text "Mesa
// 22.3.6". Repeated spaces separate like one but survive inside the driver text. Version and
// driver are judged apart: "OpenGL ES x.y driver" yields version 0 and still the driver "driver".
// A string without the "OpenGL" prefix gets it added to the device text, so "4.6.0 NVIDIA 535.1"
// becomes "OpenGL 4.6.0 NVIDIA 535.1" and an empty string becomes "OpenGL ".
INSTANTIATE_TEST_SUITE_P(
    Cases, GLVersionStrings,
    testing::Values(VersionCase{"OpenGL ES 3.0 Vendor driver 1.2 build 7", 3, "Vendor driver 1.2 build 7",
                                "OpenGL ES 3.0 Vendor driver 1.2 build 7"},
                    VersionCase{"OpenGL ES 3.2 Mesa 22.3.6", 3, "Mesa 22.3.6", "OpenGL ES 3.2 Mesa 22.3.6"},
                    VersionCase{"OpenGL ES 2.0", 2, "n/a", "OpenGL ES 2.0"},
                    VersionCase{"OpenGL  ES  3.1 two  spaces", 3, "two  spaces",
                                "OpenGL  ES  3.1 two  spaces"},
                    VersionCase{"OpenGL ES", 0, "n/a", "OpenGL ES"},
                    VersionCase{"OpenGL ES-CM 1.1", 0, "n/a", "OpenGL ES-CM 1.1"},
                    VersionCase{"4.6.0 NVIDIA 535.1", 0, "n/a", "OpenGL 4.6.0 NVIDIA 535.1"},
                    VersionCase{"OpenGL ES x.y driver", 0, "driver", "OpenGL ES x.y driver"},
                    VersionCase{"", 0, "n/a", "OpenGL "}));

// Every field of the record that does not depend on the machine's CPU or
// memory, one "name value" line each.
std::string DescribeCaps(const GraphicsCaps& c)
{
    std::ostringstream out;
// The name is the macro argument's own text, so the first line reads "vendorString.c_str() " and
// then the value. Renaming a field, or changing the order of these lines, therefore changes the
// text and calls for new golden files. Booleans print as 0 or 1, since the stream is never
// switched to boolalpha.
#define F(field) out << #field " " << c.field << "\n"
#define G(field) out << "gles." #field " " << c.gles.field << "\n"
    F(vendorString.c_str());
    F(driverVersionString.c_str());
    F(deviceVersionString.c_str());
    F(driverString.c_str());
    F(shaderLevel);
    F(defaultVertexChannels);
    F(renderTexturesNeedNoFlip);
    F(maxAnisotropy);
    F(maxTextureUnits);
    F(maxTextureBindings);
    F(maxTextureSize);
    F(maxCubeMapSize);
    F(maxRenderTextureSize);
    F(maxRenderTargets);
    F(hasAnisoFilter);
    F(hasMipLevelBias);
    F(hasMipMaxLevel);
    F(hasMultiSampleRT);
    F(hasMultiSampleAutoResolve);
    F(hasBlendColorFactors);
    F(hasSeparateAlphaBlend);
    F(hasBlendSub);
    F(hasBlendMinMax);
    F(hasBlendAdvanced);
    F(hasBlendAdvancedCoherent);
    F(hasS3TC);
    F(hasTimerQuery);
    F(hasRenderTextureMips);
    // Each format array becomes one line of 0s and 1s in index order. A longer or shorter array
    // changes the line's length, so the golden comparison notices that as well.
    out << "supportsTextureFormat";
    for (bool on : c.supportsTextureFormat)
        out << ' ' << on;
    out << "\nsupportsRenderTextureFormat";
    for (bool on : c.supportsRenderTextureFormat)
        out << ' ' << on;
    out << "\nsupportsRandomWriteFormat";
    for (bool on : c.supportsRandomWriteFormat)
        out << ' ' << on;
    out << "\n";
    F(isGLES);
    F(has3DTextures);
    F(npotSupport);
    F(npotRenderTextureSupport);
    F(hasSRGBReadWrite);
    F(hasComputeShaders);
    F(hasInstancing);
    F(hasRenderTextures);
    F(hasRenderToCubemap);
    F(has3DRenderTextures);
    F(hasStencil);
    F(hasShadowCompare);
    F(hasDepthCubemap);
    F(hasDepthTextures);
    F(hasPackedDepthStencil);
    F(hasShadowSamplers);
    F(usesDiscardableTargets);
    F(skipsOpaqueSorting);
    F(hasStencilSeparate);
    F(isDesktopGL);
    F(hasTransformFeedback);
    F(hasHalfVertices);
    F(hasSparseTextures);
    F(isES2);
    G(level);
    G(forceClamped);
    G(maxVertexAttribs);
    G(maxSamples);
    G(hasVertexTextures);
    G(maxUniformBufferBindings);
    G(maxTransformFeedbackBuffers);
    G(maxShaderStorageBindings);
    G(maxAtomicCounterBindings);
    G(maxUniformBlockSize);
    G(maxVertexUniformComponents);
    G(esVersionFromString);
    G(apiTagCount);
    // The loop stops at the detected count, so unused tag slots stay out of the record. Tags are
    // quoted because they can end in a space, which would be hard to see in a diff.
    for (int32_t i = 0; i < c.gles.apiTagCount; ++i)
        out << "gles.apiTags[" << i << "] \"" << c.gles.apiTags[i] << "\"\n";
    G(defaultRenderTextureFormat);
    G(bufferUpdateTarget);
    G(isPowerVR);
    G(isMali);
    G(isAdreno);
    G(isTegra);
    G(isIntel);
    G(isAMD);
    G(isVivante);
    G(isNVIDIA);
    G(discardOnTargetSwitch);
    G(clearOnTargetSwitch);
    G(hasSRGB);
    G(hasSRGBDecode);
    G(hasSRGBCompressed);
    G(hasPVRTCsRGB);
    G(hasES2Compatibility);
    G(hasES3Compatibility);
    G(hasES31Compatibility);
    G(hasRetrievableProgramBinary);
    G(hasGeometryShaders);
    G(hasTessellation);
    G(hasUniformBuffers);
    G(hasBufferStorage);
    G(useUniformBuffersForBones);
    G(hasKHRDebug);
    G(hasDebugOutput);
    G(hasDebugLabel);
    G(hasBlitFramebuffer);
    G(hasMultisampleResolve);
    G(hasSRGBWriteControl);
    G(hasBlitScaled);
    G(hasInvalidateFramebuffer);
    G(hasDrawBuffers);
    G(requestExplicitNoDrawBuffer);
    G(hasDepth24);
    G(textureSwizzleMode);
    G(hasTextureStorage);
    G(isES);
    G(hasHalfFloatLinear);
    G(hasFloatLinear);
    G(hasMultisampleTextures);
    G(isNotES2);
    G(forceDesktopContext);
    G(hasTextureStorageES2);
    G(hasSamplerObjects);
    G(hasMapBuffer);
    G(hasMapBufferRange);
    G(hasQueryBufferObject);
    G(hasCopyBuffer);
    G(hasIndirectParameters);
    G(hasClearBufferObject);
    G(hasMapBufferRangeAlt);
    G(hasVertexArrayObjects);
    G(hasDrawIndirect);
    G(hasMultiDrawIndirect);
    G(hasDrawBaseVertex);
    G(hasPackedDepthStencilExt);
    G(hasStencilTexturing);
    G(rebindFramebuffersForBlit);
    G(hasHighpFragment);
    G(hasShaderTextureLod);
    G(unbindBuffersAfterUpdate);
    G(excludeETCFromTextureStorage);
    G(bindBuffersToOwnTarget);
    G(hasPolygonMode);
    G(hasClearDepthf);
    G(hasDisjointTimerQuery);
    G(hasReadFormatQuery);
    G(hasInternalFormatQuery);
    G(hasDirectStateAccess);
    G(hasNVDepthNonlinear);
    G(hasNVCoverageSample);
    G(hasRenderToMipLevels);
    G(majorVersion);
    G(minorVersion);
#undef F
#undef G
    return out.str();
}

class GLCapsGolden : public testing::TestWithParam<int32_t>
{
};

// Golden records of Mesa's software rasteriser (Debian 12, Mesa 22.3). To
// renew one after a deliberate change, run the test with ORVEL_WRITE_GOLDEN=1.
TEST_P(GLCapsGolden, RecordAtLevelMatchesMesa)
{
    const int32_t level = GetParam();
    GLTestContext context;
    ASSERT_TRUE(context.Start(level));
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    // It tells a run on some other renderer apart from a real change in detection, because the
    // golden values hold for this rasteriser alone.
    EXPECT_EQ(std::string(context.caps.rendererString.c_str()).rfind("llvmpipe", 0), 0u);
    const std::string actual = DescribeCaps(context.caps);
    const std::string path = std::string(ORVEL_TESTS_SOURCE_DIR) +
                             "/Runtime/Graphics/Device/GLES/Golden/caps-level" + std::to_string(level) +
                             ".txt";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is opened for reading below. In this mode the comparison that follows reads
    // back what was just written, so it shows that the file could be written and not that the
    // values are right.
    if (getenv("ORVEL_WRITE_GOLDEN") != nullptr)
        std::ofstream(path) << actual;
    std::ifstream file(path);
    // A level without a golden file fails here and prints the path, instead of comparing against
    // empty text.
    ASSERT_TRUE(file.good()) << path;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(actual, expected.str());
}

// Every level listed needs its own caps-level file in the Golden directory.
INSTANTIATE_TEST_SUITE_P(Levels, GLCapsGolden, testing::Values(1, 2, 4));

// The extension list only when asked for.
TEST(GLCapsDetection, StartPrintsTheRendererLinesAndTheExtensionsWhenAsked)
{
    for (const bool extensions : {false, true})
    {
        SCOPED_TRACE(extensions);
        SetPrintsGLESExtensions(extensions);
        // The capture has to exist before Start, because the renderer lines are printed while the
        // context starts.
        ConsoleCapture capture;
        GLTestContext context;
        const bool started = context.Start(2);
        // The flag is cleared before the assertion on the result. ASSERT_TRUE leaves the test at
        // once on failure, and the setting would otherwise stay on for later tests.
        SetPrintsGLESExtensions(false);
        ASSERT_TRUE(started);
        const std::string& text = capture.Text();
        EXPECT_EQ(text.rfind("Renderer: llvmpipe", 0), 0u) << text;
        EXPECT_NE(text.find("\nVendor:   Mesa"), std::string::npos);
        EXPECT_NE(text.find("\nVersion:  OpenGL ES 3.2 Mesa"), std::string::npos);
        EXPECT_NE(text.find("\nGLES:     3\n"), std::string::npos);
        // The leading space ties the match to the start of a name in the list. The comparison
        // works both ways: the name must be there when asked for and absent when not.
        EXPECT_EQ(text.find(" GL_EXT_texture_rg") != std::string::npos, extensions);
    }
}

// The capabilities and an entry each needs: with the entry null after
// loading, detection must leave the capability off.
struct NullEntryCase
{
    const char* what;
    GLEntry entry;
    // Reads the one capability under test out of a record, so the same test body can serve fields
    // of both GraphicsCaps and its gles part.
    std::function<bool(const GraphicsCaps&)> capability;
};

class GLCapsWithNullEntry : public testing::TestWithParam<NullEntryCase>
{
};

TEST_P(GLCapsWithNullEntry, ClearsTheCapability)
{
    const NullEntryCase& c = GetParam();
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    // The capability must be on to begin with. If the driver never offered it, the final check
    // would pass without having tested the clearing.
    ASSERT_TRUE(c.capability(context.caps)) << c.what << " is on with every entry present";
    // Only the table changes here; context.caps still holds what Start detected. The explicit call
    // below is what brings the record into line with the table.
    context.wrapper->gl.Set(c.entry, nullptr);
    ClearCapsWithoutEntryPoints(context.wrapper->gl, context.caps);
    EXPECT_FALSE(c.capability(context.caps)) << c.what;
}

// Each case removes a single entry, which shows that one missing function is enough to turn the
// whole capability off. The MemoryBarrier case looks at index 0 of the random-write formats rather
// than at hasComputeShaders.
INSTANTIATE_TEST_SUITE_P(
    Cases, GLCapsWithNullEntry,
    testing::Values(NullEntryCase{"debug labels", GLEntry::LabelObjectEXT,
                                  [](const GraphicsCaps& c) { return c.gles.hasDebugLabel; }},
                    NullEntryCase{"vertex array objects", GLEntry::IsVertexArray,
                                  [](const GraphicsCaps& c) { return c.gles.hasVertexArrayObjects; }},
                    NullEntryCase{"instancing", GLEntry::DrawElementsInstanced,
                                  [](const GraphicsCaps& c) { return c.hasInstancing; }},
                    NullEntryCase{"compute", GLEntry::DispatchCompute,
                                  [](const GraphicsCaps& c) { return c.hasComputeShaders; }},
                    NullEntryCase{"compute's random-write formats", GLEntry::MemoryBarrier,
                                  [](const GraphicsCaps& c) { return c.supportsRandomWriteFormat[0]; }},
                    NullEntryCase{"base-vertex draws", GLEntry::DrawElementsBaseVertex,
                                  [](const GraphicsCaps& c) { return c.gles.hasDrawBaseVertex; }},
                    NullEntryCase{"tessellation", GLEntry::PatchParameteri,
                                  [](const GraphicsCaps& c) { return c.gles.hasTessellation; }},
                    NullEntryCase{"uniform buffers for bones", GLEntry::UniformBlockBinding,
                                  [](const GraphicsCaps& c) { return c.gles.useUniformBuffersForBones; }},
                    NullEntryCase{"transform feedback", GLEntry::BeginTransformFeedback,
                                  [](const GraphicsCaps& c) { return c.hasTransformFeedback; }}));

TEST(GLCapsDetection, LabelsReachTheDriverThoughItDoesNotExportTheFunction)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    ASSERT_TRUE(context.caps.gles.hasDebugLabel);
    GLuint buffer = 0;
    gl.gl.GenBuffers(1, &buffer);
    // GenBuffers only reserves a name. The buffer object comes into being at its first bind, and a
    // label needs an existing object to attach to.
    gl.gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.SetObjectLabel(0, buffer, 0, "vertices");
    char label[32] = {};
    int32_t length = 0;
    gl.GetObjectLabel(0, buffer, sizeof(label), &length, label);
    EXPECT_STREQ(label, "vertices");
    // The reported length leaves out the terminating zero: "vertices" has 8 characters.
    EXPECT_EQ(length, 8);
    gl.gl.DeleteBuffers(1, &buffer);
}

// Puts -no-extensions on the command line around each test. SetUp runs before the test body, so
// the switch is already there when a context starts, and TearDown empties the command line even
// after a failed assertion.
class GLNoExtensions : public testing::Test
{
protected:
    void SetUp() override { SetupCommandLine(2, kArguments); }
    void TearDown() override { SetupCommandLine(0, nullptr); }
    static constexpr const char* kArguments[] = {"orvel_tests", "-no-extensions"};
};

TEST_F(GLNoExtensions, EveryExtensionIsAbsentAndOnlyCoreEntriesAreLoaded)
{
    for (int32_t level : {1, 4})
    {
        SCOPED_TRACE(level);
        GLTestContext context;
        ASSERT_TRUE(context.Start(level));
        GLWrapperGLES& gl = *context.wrapper;
        const std::string list = gl.GetExtensionsString();
        // The driver's own list still holds the name under the switch. That makes the failing
        // HasExtension calls below an effect of the switch and not of a driver that lacks the
        // extension.
        ASSERT_NE(list.find("GL_EXT_texture_rg"), std::string::npos);
        for (const char* name :
             {"GL_EXT_texture_rg", "GL_EXT_debug_label", "GL_KHR_debug", "GL_OES_texture_3D"})
            EXPECT_FALSE(gl.HasExtension(name)) << name;
        EXPECT_EQ(gl.gl.LabelObjectEXT, nullptr);
        EXPECT_FALSE(context.caps.gles.hasDebugLabel);
        // Clear is a core function, so its entry is loaded although the extension entry above is
        // null.
        EXPECT_NE(gl.gl.Clear, nullptr);
        // Level 1 has no 3D textures without the extension; ES 3 has them in core.
        EXPECT_EQ(context.caps.has3DTextures, level != 1);
    }
}

// The list that FakeGetString hands out for GL_EXTENSIONS. Every other name is answered with an
// empty string, never null.
const char* s_FakeExtensions = "";
const GLubyte* FakeGetString(GLenum name)
{
    return reinterpret_cast<const GLubyte*>(name == GL_EXTENSIONS ? s_FakeExtensions : "");
}

TEST(GLExtensions, LevelOneMatchesWholeWordsOnly)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(1));
    GLWrapperGLES& gl = *context.wrapper;
    // The real function is kept so that it can be put back before the context is destroyed at the
    // end of the test. The loop uses EXPECT, which does not return early, so the restoring line is
    // reached after a mismatch too.
    const PFNGLGETSTRINGPROC real = gl.gl.GetString;
    gl.gl.GetString = FakeGetString;
    // The traps are names that contain the wanted one: "GL_EXT_texture" is a prefix of
    // "GL_EXT_texture_rg", and "XGL_EXT_texture_rg" ends in the wanted name. The third row needs
    // the search to go on after a partial hit, as the whole word comes second. An empty name is
    // never present.
    struct
    {
        const char* list;
        const char* name;
        bool present;
    } cases[] = {{"GL_EXT_texture_rg", "GL_EXT_texture", false},
                 {"GL_EXT_texture_rg GL_OES_depth24", "GL_EXT_texture", false},
                 {"GL_EXT_texture_rg GL_EXT_texture", "GL_EXT_texture", true},
                 {"GL_EXT_texture GL_EXT_texture_rg", "GL_EXT_texture", true},
                 {"GL_OES_depth24 GL_EXT_texture_rg", "GL_EXT_texture_rg", true},
                 {"XGL_EXT_texture_rg", "GL_EXT_texture_rg", false},
                 {"GL_EXT_texture_rg ", "GL_EXT_texture_rg", true},
                 {"", "GL_EXT_texture_rg", false},
                 {"GL_EXT_texture_rg", "", false}};
    for (const auto& c : cases)
    {
        s_FakeExtensions = c.list;
        EXPECT_EQ(gl.HasExtension(c.name), c.present) << "\"" << c.list << "\" / \"" << c.name << "\"";
        // The video texture cache asks its own context's list through the same search.
        EXPECT_EQ(ContainsSpaceSeparatedWord(c.list, c.name), c.present) << c.list << " / " << c.name;
    }
    // A null list counts as a list without any words.
    EXPECT_FALSE(ContainsSpaceSeparatedWord(nullptr, "GL_EXT_texture_rg"));
    gl.gl.GetString = real;
}

TEST(GLExtensions, LaterLevelsCompareNamesExactly)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(2));
    EXPECT_TRUE(context.wrapper->HasExtension("GL_EXT_texture_rg"));
    EXPECT_FALSE(context.wrapper->HasExtension("GL_EXT_texture"));
    // The name is compared as given: a trailing space makes it a different name.
    EXPECT_FALSE(context.wrapper->HasExtension("GL_EXT_texture_rg "));
    // At this level the list begins with a space, so even its first name has one in front of it.
    EXPECT_EQ(context.wrapper->GetExtensionsString()[0], ' ');
}
} // namespace

/*
 * Checks that warming up a collection of shader variants creates their programs ahead of use by
 * issuing a small draw per variant. The fixture parses a shader with a grab pass and a forward
 * pass whose vertex program has a plain and a keyword variant, and a test device logs the calls
 * made to it. Warming up opens a frame only if none is open, puts the global keywords back, and
 * does nothing the second time. The tests compare the log and the count of created programs before
 * and after.
 */
#include "Runtime/Shaders/ShaderVariantCollection.h"

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/Program.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Shaders/Vesperine/RuntimeShaderTestSupport.h"
#include "Tests/Runtime/Shaders/Vesperine/ShaderDeviceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace
{
using namespace ShaderDeviceTesting;

// A forward pass whose vertex program has variants for no keyword and for
// FOR_WARMUP_A, after a grab pass and before a shadow caster.
class ShaderVariantWarmUp : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        RuntimeShaderTesting::StartShaderNames();
        // The order of these records sets the indices used in the source: 0 is the plain vertex
        // program, 1 the fragment program and 2 the vertex program for the keyword.
        m_Asset.AddGlslRecord("#version 300 es\n// plain");
        m_Asset.AddGlslRecord("#version 300 es\n// fragment");
        m_Asset.AddGlslRecord("#version 300 es\n// with A", {"FOR_WARMUP_A"});
        const std::string source = "Shader \"Tests/WarmUp\" { SubShader { GrabPass { } Pass { Tags { "
                                   "\"LightMode\" = \"ForwardBase\" } "
                                   "Program \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } SubProgram "
                                   "\"gles3 \" { GpuProgramIndex 2 "
                                   "} } Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } } } }";
        Vesperine::ShaderLoadRequest request;
        request.asset = &m_Asset;
        request.renderer = kGfxRendererOpenGLES3x;
        Vesperine::ShaderErrors messages;
        m_Shader = Vesperine::ParseShader(source.data(), source.size(), request, nullptr, messages);
        ASSERT_NE(m_Shader, nullptr);
        m_A = GetShaderKeywordIndex("FOR_WARMUP_A");
    }
    void TearDown() override
    {
        // The current shader name is global and is cleared so that it does not carry over into
        // later tests.
        Vesperine::SetCurrentShaderName("");
        LogTest::TearDown();
    }
    ShaderVariantCollection::Variant VariantOf(std::initializer_list<int32_t> keywords, int32_t passType)
    {
        // An empty keyword list leaves the set empty, which selects the plain program.
        ShaderVariantCollection::Variant variant;
        for (int32_t keyword : keywords)
            variant.keywords.Enable(keyword);
        variant.passType = passType;
        return variant;
    }
    std::vector<std::string> LogLines()
    {
        // Keeps the text before the first space, which is the name of the call, so counting
        // ignores the arguments. A line without a space is kept whole.
        std::vector<std::string> lines;
        std::istringstream text(m_Device.LogText());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line.substr(0, line.find(' ')));
        return lines;
    }

    RuntimeShaderTesting::ScopedRenderTextureCaps m_Caps{true};
    ScopedShaderTestDevice m_Device;
    TestShaderAsset m_Asset;
    // Declared after the device and the asset, so it is destroyed before them.
    std::unique_ptr<Vesperine::RuntimeShader> m_Shader;
    int32_t m_A = -1;
};

TEST_F(ShaderVariantWarmUp, EachListedVariantIsMadeOnceInsideAFrameItOpens)
{
    ShaderVariantCollection collection;
    collection.AddVariant(m_Shader.get(), VariantOf({m_A}, kLightModeForwardBase));
    collection.AddVariant(m_Shader.get(), VariantOf({}, kLightModeForwardBase));
    collection.AddVariant(m_Shader.get(), VariantOf({m_A}, kLightModeShadowCaster)); // no such pass
    collection.AddVariant(m_Shader.get(), VariantOf({}, kLightModeAlways));          // the grab pass
    collection.AddVariant(nullptr, VariantOf({}, kLightModeForwardBase));            // does not resolve
    // Entries that cannot be resolved are still counted; they are passed over only during the
    // warm-up.
    EXPECT_EQ(collection.GetVariantCount(), 5);
    // Programs made while loading are taken as the baseline, and clearing the log below likewise
    // leaves only what the warm-up does.
    const int32_t madeAtLoad = TestGpuProgram::CreatedCount();
    const ShaderKeywordSet keywords = GetGlobalPassContext().keywords;
    m_Device.log.Clear();

    collection.WarmUp();
    // Two variants resolve but only one program is new, so the other variant's programs already
    // existed before the warm-up.
    EXPECT_EQ(TestGpuProgram::CreatedCount(), madeAtLoad + 1);
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "BeginFrame");
    EXPECT_EQ(lines.back(), "EndFrame");
    // Two of the five entries lead to a usable pass, and each sets its shaders and draws once. The
    // pass type without a pass, the grab pass and the null shader add nothing.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SetShadersThreadable"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "DrawBuffers"), 2);
    // Warming up has to switch keywords to select variants, so the global set must come back as it
    // was.
    EXPECT_EQ(GetGlobalPassContext().keywords, keywords);
    EXPECT_FALSE(m_Device.device->IsInsideFrame());
    EXPECT_TRUE(collection.IsWarmedUp());

    m_Device.log.Clear();
    collection.WarmUp();
    // The second call makes no device calls at all, not even an empty frame.
    EXPECT_EQ(m_Device.log.GetRecordCount(), 0u);
    EXPECT_EQ(TestGpuProgram::CreatedCount(), madeAtLoad + 1);
}

TEST_F(ShaderVariantWarmUp, InsideAFrameNoFrameIsOpened)
{
    ShaderVariantCollection collection;
    collection.AddVariant(m_Shader.get(), VariantOf({m_A}, kLightModeForwardBase));
    m_Device.device->BeginFrame();
    // Cleared after the frame is opened by hand, so a BeginFrame in the log could come only from
    // the warm-up.
    m_Device.log.Clear();
    collection.WarmUp();
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "BeginFrame"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "EndFrame"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SetShadersThreadable"), 1);
    // The frame belongs to the caller: the warm-up must leave it open, and the test closes it.
    EXPECT_TRUE(m_Device.device->IsInsideFrame());
    m_Device.device->EndFrame();
}

TEST_F(ShaderVariantWarmUp, AnEmptyCollectionTouchesNothing)
{
    ShaderVariantCollection collection;
    m_Device.log.Clear();
    collection.WarmUp();
    // With nothing to do the collection still counts as warmed up, and no frame is opened for it.
    EXPECT_TRUE(collection.IsWarmedUp());
    EXPECT_EQ(m_Device.log.GetRecordCount(), 0u);
}
} // namespace

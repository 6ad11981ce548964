/*
 * Tests what happens to a shader after it is built: its summary is computed, passes the device
 * cannot run are removed, and fallbacks and dependencies are resolved. MakeShader turns short
 * layouts into subshaders and passes, and the tests read the results from the shader or the
 * captured log. Grab passes stand for supported passes while ScopedRenderTextureCaps allows them,
 * and use passes stand for failing ones. The shader name used in messages, the global LOD limit
 * and the name lookup are shared by the process, so tests restore what they set.
 */
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"

#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Shaders/Vesperine/RuntimeShaderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace
{
using namespace RuntimeShaderTesting;
using Vesperine::kPassGrab;
using Vesperine::kPassNormal;
using Vesperine::kPassUse;

// Checks which subshader is active and which one serves each rendering path, -1 meaning none. By
// the cases, slot 0 is vertex-lit, 2 forward, 3 pre-pass and 4 deferred. A later subshader here
// only adds paths numbered below those already served: vertex-lit may follow forward, but forward
// behind vertex-lit stays at -1.
TEST(RuntimeShaderSummary, ActiveSubShaderAndSubShaderPerRenderingPath)
{
    struct Case
    {
        const char* what;
        std::vector<SubShaderLayout> subShaders;
        int32_t maximumLOD;
        int32_t active;
        std::array<int32_t, 5> paths;
    };
    // The LOD limit is inclusive: 600 passes a limit of 600 but not 300. A limit of -1 means the
    // shader sets none. When nothing is eligible, active is still 0 while all paths are -1, so an
    // active index alone does not prove that a subshader can be used.
    const Case cases[] = {
        {"LOD above the limit is passed over",
         {{600, {{kPassGrab, "ForwardBase"}}}, {200, {{kPassGrab, "ForwardBase"}}}},
         300,
         1,
         {-1, -1, 1, -1, -1}},
        {"LOD within the limit",
         {{600, {{kPassGrab, "ForwardBase"}}}, {200, {{kPassGrab, "ForwardBase"}}}},
         600,
         0,
         {-1, -1, 0, -1, -1}},
        {"forward first, vertex-lit second",
         {{0, {{kPassGrab, "ForwardBase"}}}, {0, {{kPassGrab, "Vertex"}}}},
         -1,
         0,
         {1, -1, 0, -1, -1}},
        {"vertex-lit first hides a later forward subshader",
         {{0, {{kPassGrab, "Vertex"}}}, {0, {{kPassGrab, "ForwardBase"}}}},
         -1,
         0,
         {0, -1, -1, -1, -1}},
        {"an always pass serves vertex-lit and forward",
         {{0, {{kPassGrab, nullptr}}}},
         -1,
         0,
         {0, -1, 0, -1, -1}},
        {"a subshader without passes is never active",
         {{0, {}}, {0, {{kPassGrab, "Always"}}}},
         -1,
         1,
         {1, -1, 1, -1, -1}},
        {"nothing eligible", {{900, {{kPassGrab, "ForwardBase"}}}}, 300, 0, {-1, -1, -1, -1, -1}},
        {"deferred behind a subshader serving forward and pre-pass",
         {{0, {{kPassGrab, "PrePassBase"}, {kPassGrab, "ForwardBase"}}}, {0, {{kPassGrab, "Deferred"}}}},
         -1,
         0,
         {-1, -1, 0, 0, -1}},
        {"deferred first",
         {{0, {{kPassGrab, "Deferred"}}}, {0, {{kPassGrab, "ForwardBase"}}}},
         -1,
         0,
         {-1, -1, 1, -1, 0}},
    };
    for (const Case& c : cases)
    {
        auto shader = MakeShader(c.subShaders);
        shader->maximumLOD = c.maximumLOD;
        Vesperine::ComputeShaderSummary(*shader);
        EXPECT_EQ(shader->activeSubShader, c.active) << c.what;
        for (int32_t path = 0; path < 5; ++path)
            EXPECT_EQ(shader->pathSubShaders[path], c.paths[size_t(path)]) << c.what << ", path " << path;
    }
}

// With no limit of its own the shader follows the global one: at 300 the subshader with LOD 600 is
// passed over for the one with 200.
TEST(RuntimeShaderSummary, GlobalMaximumLODAppliesWhenTheShaderSetsNone)
{
    auto shader = MakeShader({{600, {{kPassGrab, "ForwardBase"}}}, {200, {{kPassGrab, "ForwardBase"}}}});
    EXPECT_EQ(Vesperine::GetGlobalMaximumShaderLOD(), 2147483647);
    Vesperine::SetGlobalMaximumShaderLOD(300);
    Vesperine::ComputeShaderSummary(*shader);
    // The summary is stored in the shader, so the global limit can be put back before the check;
    // left at 300, it would change the choice in later tests.
    Vesperine::SetGlobalMaximumShaderLOD(2147483647);
    EXPECT_EQ(shader->activeSubShader, 1);
}

class RuntimeShaderTags : public LogTest
{
};

// Tag values compare without case, so geometry+1 gives 2000 + 1 = 2001. Without a queue tag the
// subshader keeps -1 and the shader takes 2000; GetSubShaderRenderQueue hides the -1 by answering
// with the shader's default.
TEST_F(RuntimeShaderTags, QueueBatchingProjectorAndShadowTagsOfTheActiveSubShader)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> tags;
        int32_t defaultQueue;
        int32_t subShaderQueue;
        int32_t batching;
        bool ignoresProjector;
        bool castsShadows;
    };
    const Case cases[] = {
        {{}, 2000, -1, Vesperine::kBatchingNormal, false, true},
        {{{"Queue", "Transparent"}}, 3000, 3000, Vesperine::kBatchingNormal, false, true},
        {{{"Queue", "geometry+1"}}, 2001, 2001, Vesperine::kBatchingNormal, false, true},
        {{{"DisableBatching", "True"}}, 2000, -1, Vesperine::kBatchingDisabled, false, true},
        {{{"DisableBatching", "LodFading"}}, 2000, -1, Vesperine::kBatchingDisabledForLODFading, false, true},
        {{{"DisableBatching", "Sometimes"}}, 2000, -1, Vesperine::kBatchingNormal, false, true},
        {{{"IgnoreProjector", "true"}, {"ForceNoShadowCasting", "TRUE"}}, 2000, -1, 0, true, false},
    };
    for (const Case& c : cases)
    {
        auto shader = MakeShader({{0, {{kPassGrab, "ForwardBase"}}, c.tags}});
        Vesperine::ComputeShaderSummary(*shader);
        const std::string what = c.tags.empty() ? "no tags" : c.tags[0].second;
        EXPECT_EQ(shader->defaultRenderQueue, c.defaultQueue) << what;
        EXPECT_EQ(shader->GetSubShader(0).renderQueue, c.subShaderQueue) << what;
        EXPECT_EQ(shader->GetSubShaderRenderQueue(0), c.defaultQueue) << what;
        EXPECT_EQ(shader->batchingMode, c.batching) << what;
        EXPECT_EQ(shader->ignoresProjector, c.ignoresProjector) << what;
        EXPECT_EQ(shader->GetSubShader(0).castsShadows, c.castsShadows) << what;
    }
    // No case logs anything, not even the unknown batching value Sometimes, which quietly counts
    // as normal batching. An unknown queue, by contrast, is reported, as the next test shows.
    EXPECT_TRUE(m_Capture.entries.empty());
}

TEST_F(RuntimeShaderTags, AnUndefinedQueueIsReportedAndKeepsTheGeometryQueue)
{
    auto shader = MakeShader({{0, {{kPassGrab, "ForwardBase"}}, {{"Queue", "GeometryX"}}}});
    Vesperine::ComputeShaderSummary(*shader);
    EXPECT_EQ(shader->defaultRenderQueue, 2000);
    EXPECT_EQ(shader->GetSubShader(0).renderQueue, -1);
    ASSERT_FALSE(m_Capture.entries.empty());
    EXPECT_EQ(m_Capture.entries[0].message, "Undefined Queue: 'GeometryX'");
}

// The limit of 300 rules out the first subshader, so the second is active. A lookup restricted to
// the active subshader misses RenderType and gives -1, while the open lookup finds it in the
// first.
TEST(RuntimeShaderSummary, TagLookupActiveOnlyOrFirstSubShaderThatHasIt)
{
    auto shader = MakeShader({{900, {{kPassGrab, "ForwardBase"}}, {{"RenderType", "Opaque"}}},
                              {0, {{kPassGrab, "ForwardBase"}}, {{"Queue", "Overlay"}}}});
    shader->maximumLOD = 300;
    Vesperine::ComputeShaderSummary(*shader);
    const int32_t renderType = ShaderTagNameToID("RenderType");
    EXPECT_EQ(shader->GetTag(renderType, true), -1);
    EXPECT_EQ(shader->GetTag(renderType, false), ShaderTagNameToID("Opaque"));
    EXPECT_EQ(shader->GetTag(kShaderTagQueue, true), ShaderTagNameToID("Overlay"));
    EXPECT_EQ(shader->defaultRenderQueue, 4000);
    // Subshader 0 has no queue of its own, so it answers with the shader's default, which the
    // active subshader 1 set to 4000.
    EXPECT_EQ(shader->GetSubShaderRenderQueue(0), 4000);
}

// The bits of pathMask are numbered like the slots of pathSubShaders, so forward alone gives 1 <<
// 2. A shadow caster pass adds no path and no lighting. Two passes here match ShadowCaster without
// regard to case, and the first one, at index 2, is kept.
TEST(RuntimeShaderSummary, PathMaskLightingAndShadowCasterPerSubShader)
{
    auto shader = MakeShader({{0,
                               {{kPassGrab, "ForwardBase"},
                                {kPassGrab, "ForwardAdd"},
                                {kPassGrab, "shadowcaster"},
                                {kPassGrab, "ShadowCaster"}}},
                              {0, {{kPassGrab, "ShadowCaster"}}}});
    // The tag must be set before the summary runs, since forwardAddShadows is worked out there.
    shader->GetSubShader(0).GetPass(1)->tags[kShaderTagShadowSupport] = kShaderTagTrue;
    Vesperine::ComputeShaderSummary(*shader);
    const Vesperine::SubShader& lit = shader->GetSubShader(0);
    EXPECT_EQ(lit.pathMask, 1 << 2);
    EXPECT_TRUE(lit.usesLighting);
    EXPECT_TRUE(lit.hasForwardAdd);
    EXPECT_TRUE(lit.forwardAddShadows);
    EXPECT_EQ(lit.shadowCasterPass, 2);
    const Vesperine::SubShader& caster = shader->GetSubShader(1);
    EXPECT_EQ(caster.pathMask, 0);
    EXPECT_FALSE(caster.usesLighting);
    EXPECT_EQ(caster.shadowCasterPass, 0);
    EXPECT_TRUE(shader->usesLighting);
}

class RuntimeShaderSupport : public LogTest
{
protected:
    // Lets grab passes count as supported in each test of this fixture; the former capabilities
    // come back when the fixture is destroyed.
    ScopedRenderTextureCaps m_Caps{true};
};

// The failing ForwardBase pass takes ForwardAdd with it, because the additive pass is useless
// without its base, while ShadowCaster and PrePassBase stay. The remaining passes move up, so
// PREPASS goes from index 3 to 1.
TEST_F(RuntimeShaderSupport, AFailedPassTakesItsLightModeGroupAlong)
{
    auto shader = MakeShader({{0,
                               {{kPassGrab, "ShadowCaster", "CASTER"},
                                {kPassUse, "ForwardBase", "BASE"},
                                {kPassGrab, "ForwardAdd", "ADD"},
                                {kPassGrab, "PrePassBase", "PREPASS"}}}});
    Vesperine::ComputeShaderSummary(*shader);
    Vesperine::RemoveUnsupportedSubShaders(*shader);
    ASSERT_EQ(shader->GetSubShaderCount(), 1);
    const Vesperine::SubShader& kept = shader->GetSubShader(0);
    ASSERT_EQ(kept.GetPassCount(), 2);
    EXPECT_EQ(kept.GetPass(0)->name, "CASTER");
    EXPECT_EQ(kept.GetPass(1)->name, "PREPASS");
    EXPECT_EQ(kept.shadowCasterPass, 0);
    EXPECT_TRUE(m_Capture.console.empty());
}

// A failed pass with one of these vertex-lit modes, or with no light mode, costs the whole
// subshader, including a forward pass that would work. This happens without a message, unlike the
// case where removing groups leaves nothing.
TEST_F(RuntimeShaderSupport, AFailedVertexLitOrUntaggedPassRemovesTheWholeSubShader)
{
    // The cast gives the list a single element type; a bare nullptr beside string literals would
    // stop the compiler from deducing one.
    for (const char* lightMode : {"Vertex", "VertexLM", "VertexLMRGBM", static_cast<const char*>(nullptr)})
    {
        auto shader = MakeShader({{0, {{kPassGrab, "ForwardBase", "FIRST"}, {kPassUse, lightMode}}},
                                  {0, {{kPassGrab, "Always", "KEPT"}}}});
        Vesperine::RemoveUnsupportedSubShaders(*shader);
        ASSERT_EQ(shader->GetSubShaderCount(), 1) << (lightMode ? lightMode : "no tag");
        EXPECT_EQ(shader->GetSubShader(0).GetPass(0)->name, "KEPT");
    }
    EXPECT_TRUE(m_Capture.console.empty());
}

// The use pass fails and takes ForwardAdd along, which leaves no pass and so no subshader. The
// warning names the shader set by SetCurrentShaderName, not anything stored in the shader object.
TEST_F(RuntimeShaderSupport, ASubShaderLeftWithoutPassesIsRemovedWithAWarning)
{
    Vesperine::SetCurrentShaderName("Tests/Lonely");
    auto shader = MakeShader({{0, {{kPassUse, "ForwardBase"}, {kPassGrab, "ForwardAdd"}}}});
    Vesperine::RemoveUnsupportedSubShaders(*shader);
    EXPECT_EQ(shader->GetSubShaderCount(), 0);
    EXPECT_EQ(ConsoleTexts(), (std::vector<std::string>{
                                  "WARNING: Shader ", "Unsupported: 'Tests/Lonely' - All passes removed\n"}));
    Vesperine::SetCurrentShaderName("");
}

TEST_F(RuntimeShaderSupport, GrabPassesNeedRenderTextures)
{
    // Overrides the fixture's setting for this test only. It is destroyed before the fixture
    // member, so the two restore in the right order.
    ScopedRenderTextureCaps noRenderTextures(false);
    auto shader = MakeShader({{0, {{kPassGrab, "Always"}}}});
    Vesperine::RemoveUnsupportedSubShaders(*shader);
    EXPECT_EQ(shader->GetSubShaderCount(), 0);
}

// IsPassSupported both answers and reports: a normal pass without programs is refused with a
// message naming the pass.
TEST_F(RuntimeShaderSupport, APassWithoutProgramsHasNoVertexShader)
{
    Vesperine::SetCurrentShaderName("Tests/Empty");
    auto shader = MakeShader({{0, {{kPassNormal, "ForwardBase", "BARE"}}}});
    EXPECT_FALSE(Vesperine::IsPassSupported(*shader->GetSubShader(0).GetPass(0)));
    EXPECT_EQ(ConsoleTexts(),
              (std::vector<std::string>{"WARNING: Shader ",
                                        "Unsupported: 'Tests/Empty' - Pass 'BARE' has no vertex shader\n"}));
    Vesperine::SetCurrentShaderName("");
}

class RuntimeShaderFallback : public LogTest
{
protected:
    // The name is set after the base set-up and cleared before the base tear-down, so it covers
    // the test body and does not leak into other tests.
    void SetUp() override
    {
        LogTest::SetUp();
        Vesperine::SetCurrentShaderName("Tests/Main");
    }
    void TearDown() override
    {
        Vesperine::SetCurrentShaderName("");
        LogTest::TearDown();
    }

    StandInLookup m_Lookup;
};

// The fallback's subshaders are appended after the shader's own, so 1 + 2 gives 3 and the own one
// keeps index 0. The subshaders are new objects, but their passes are the same ones with a raised
// reference count.
TEST_F(RuntimeShaderFallback, AFoundFallbackAddsItsSubShadersSharingThePasses)
{
    auto base = MakeShader({{100, {{kPassGrab, "ForwardBase", "A"}, {kPassGrab, "ShadowCaster", "B"}}},
                            {50, {{kPassGrab, "Always", "C"}}}});
    base->GetSubShader(0).tags[kShaderTagQueue] = ShaderTagNameToID("Transparent");
    Vesperine::ComputeShaderSummary(*base);
    m_Lookup.shaders["Tests/Base"] = {17, base.get()};
    auto shader = MakeShader({{0, {{kPassGrab, "ForwardBase", "OWN"}}}});
    shader->fallbackName = "Tests/Base";
    // The list already holds the fallback's number, and checking it afterwards shows that no
    // second 17 is added.
    std::vector<int32_t> referenced = {17};

    Vesperine::ApplyFallback(*shader, &referenced);
    ASSERT_EQ(shader->GetSubShaderCount(), 3);
    const Vesperine::SubShader& copy = shader->GetSubShader(1);
    EXPECT_EQ(copy.GetPass(0), base->GetSubShader(0).GetPass(0));
    EXPECT_EQ(copy.GetPass(0)->GetRefCount(), 2);
    EXPECT_EQ(copy.lod, 100);
    EXPECT_EQ(copy.shadowCasterPass, 1);
    EXPECT_EQ(copy.GetTag(kShaderTagQueue), ShaderTagNameToID("Transparent"));
    EXPECT_EQ(shader->GetSubShader(2).GetPass(0)->name, "C");
    EXPECT_EQ(referenced, std::vector<int32_t>{17});
    EXPECT_TRUE(m_Capture.console.empty());

    // The copies hold their own references: the fallback may go first.
    base.reset();
    EXPECT_EQ(shader->GetSubShader(1).GetPass(0)->GetRefCount(), 1);
    EXPECT_EQ(shader->GetSubShader(1).GetPass(1)->name, "B");
}

// In both cases the shader keeps just its own subshader. A name that is not found records no
// number, while one found without a runtime shader still records its 5 and gives a different
// message.
TEST_F(RuntimeShaderFallback, AFallbackNotFoundOrWithoutRuntimeFormIsReported)
{
    m_Lookup.shaders["Tests/Broken"] = {5, nullptr};
    struct Case
    {
        const char* fallback;
        const char* message;
        std::vector<int32_t> referenced;
    };
    const Case cases[] = {
        {"Tests/Missing", "Shader 'Tests/Main': fallback shader 'Tests/Missing' not found\n", {}},
        {"Tests/Broken", "Shader 'Tests/Main': failed to set fallback shader 'Tests/Broken'\n", {5}},
    };
    for (const Case& c : cases)
    {
        m_Capture.console.clear();
        auto shader = MakeShader({{0, {{kPassGrab, "ForwardBase", "OWN"}}}});
        shader->fallbackName = c.fallback;
        std::vector<int32_t> referenced;
        Vesperine::ApplyFallback(*shader, &referenced);
        EXPECT_EQ(shader->GetSubShaderCount(), 1) << c.fallback;
        EXPECT_EQ(ConsoleTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(referenced, c.referenced) << c.fallback;
    }
}

// Each dependency is handled by itself: the found one adds its number, and the missing one only
// adds a message naming both the dependency and the shader it wanted.
TEST_F(RuntimeShaderFallback, DependenciesAreLookedUpAndMissingOnesReported)
{
    auto other = MakeShader({{0, {{kPassGrab, "Always"}}}});
    m_Lookup.shaders["Tests/Found"] = {9, other.get()};
    auto shader = MakeShader({});
    shader->dependencies = {{"BaseMapShader", "Tests/Found"}, {"AddPassShader", "Tests/Gone"}};
    std::vector<int32_t> referenced;
    Vesperine::ApplyDependencies(*shader, &referenced);
    EXPECT_EQ(referenced, std::vector<int32_t>{9});
    EXPECT_EQ(ConsoleTexts(),
              std::vector<std::string>{
                  "Shader 'Tests/Main': dependency 'AddPassShader' shader 'Tests/Gone' not found\n"});
}

TEST(RuntimeShaderDefaults, APropertySheetForTheShaderCopiesTheDeclaredDefaults)
{
    StartShaderNames();
    auto shader = MakeShader({});
    const FastPropertyName glossiness{PropertyNameToID("_GlossinessForSheetTest")};
    shader->GetDeclaredDefaults().SetFloat(glossiness, 0.75f, false);
    ShaderPropertySheet* sheet = Vesperine::CreatePropertySheetForShader(*shader, kMemMaterial);
    ASSERT_TRUE(glossiness.IsValid());
    // FindFloat gives an index, so zero or more means that the declared default reached the sheet.
    ASSERT_GE(sheet->FindFloat(glossiness), 0);
    EXPECT_EQ(sheet->GetRefCount(), 1);
    // Writing 0.25 to the sheet must leave the shader's 0.75 alone, which proves that the values
    // were copied and not shared. GetFloat(0) works because this shader declares a single float.
    sheet->SetFloat(glossiness, 0.25f, false);
    EXPECT_EQ(shader->GetDeclaredDefaults().GetFloat(0), 0.75f);
    // The test holds the only reference, so this frees the sheet; the label is the one it was
    // created with.
    sheet->ReleaseWithLabel(kMemMaterial);
}
} // namespace

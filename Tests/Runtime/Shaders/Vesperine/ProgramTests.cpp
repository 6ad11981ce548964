/*
 * Tests how a shader program chooses among its keyword variants, caches the answer and drops
 * variants that cannot run. Most tests build a Program, hand it SubProgram variants, request
 * keyword sets and compare the variant, status and matched set that come back. Tests that need GPU
 * programs use the ProgramTest fixture, whose maker counts what it creates and treats one code
 * string as unsupported. The others run on a device without a renderer, where matching and caching
 * work alone. Device settings and makers are global, so whatever a test changes must be put back.
 */
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Shaders/Vesperine/Program.h"
#include "Runtime/Shaders/Vesperine/SubProgram.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
using Vesperine::Program;
using Vesperine::SubProgram;

// Keyword indices: A, B and C in the first word, H above bit 63.
constexpr int32_t kA = 3, kB = 4, kC = 5, kH = 70;
// The program type given to each variant here; the fixture installs only the matching makeGLES
// maker.
constexpr int32_t kGlslES3 = 4;
constexpr const char* kUnsupportedCode = "unsupported";

// Builds a keyword set from indices, so that cases can be written inline; an empty list gives the
// set without keywords.
ShaderKeywordSet Set(std::initializer_list<int32_t> indices)
{
    ShaderKeywordSet set;
    for (int32_t index : indices)
        set.Enable(index);
    return set;
}

// A program the device makes; code kUnsupportedCode compiles to an unsupported one.
class TestProgram : public GpuProgram
{
public:
    explicit TestProgram(bool supported)
    {
        // The inherited flag makes IsSupported answer false, which is how a failed compile looks
        // to the code under test.
        m_NotSupported = !supported;
        ++s_Live;
    }
    ~TestProgram() override { --s_Live; }
    void Prepare() override {}
    // s_Live follows construction and destruction and is not reset between tests, so a leaked
    // program also fails the checks of later tests. s_Made is raised only by the fixture's maker
    // and starts at zero for each test.
    static inline int s_Live = 0;
    static inline int s_Made = 0;
};

// Programs on an OpenGL ES 3 recording device, made by a stand-in for the
// GLSL back end that also reports one value parameter, as a back end does.
class ProgramTest : public testing::Test
{
protected:
    // Property names are numbered once the start-up functions ran.
    static void SetUpTestSuite() { ExecuteInitializations(); }
    void SetUp() override
    {
        // TearDown restores this level, so a test may change gles.level freely. Other capabilities
        // have to be restored by the test that changes them.
        m_SavedLevel = GetGraphicsCaps().gles.level;
        GetGraphicsCaps().gles.level = 3;
        GpuProgramMakers makers;
        makers.makeGLES = [](int32_t, const void* source, GpuProgramCreationRecord& record) -> GpuProgram*
        {
            ++TestProgram::s_Made;
            record.CreateParamsFor().AddVectorParam(0, 0, 4, "_Color", -1, nullptr);
            // Only an exact match with kUnsupportedCode gives an unsupported program; any other
            // code, even an empty string, gives a supported one.
            return new TestProgram(
                std::strcmp(static_cast<const GpuProgramSource*>(source)->bytes, kUnsupportedCode) != 0);
        };
        SetGpuProgramMakers(makers);
        TestProgram::s_Made = 0;
    }
    void TearDown() override
    {
        SetGpuProgramMakers({});
        GetGraphicsCaps().gles.level = m_SavedLevel;
        EXPECT_EQ(TestProgram::s_Live, 0) << "every GPU program is freed with its sub-program";
    }

    // The caller owns the result until AddSubProgram takes it over. A variant that is never added
    // must go through DeleteSubProgram, or the live count in TearDown fails.
    static SubProgram* Variant(const ShaderKeywordSet& keywords, const char* code = "void main(){}")
    {
        auto* subProgram = OrvelNew<SubProgram>(kMemShader, kGlslES3, std::string(code), nullptr);
        subProgram->SetKeywords(keywords);
        subProgram->SetShaderName("Test/Shader");
        return subProgram;
    }

    int32_t m_SavedLevel = 0;
};

// A candidate gains 1 for each keyword it shares with the request and loses 16 for each one the
// request lacks. For the request {A, B}, {A} scores 1 and {A, C} scores 1 - 16 = -15. A requested
// keyword the candidate lacks costs nothing, so the empty set scores 0.
TEST(VariantScoreTest, ScoresAndPicksTheBestUsableVariant)
{
    struct Case
    {
        const char* what;
        ShaderKeywordSet requested;
        std::vector<ShaderKeywordSet> candidates;
        std::vector<ShaderKeywordSet> unusable;
        std::vector<int32_t> scores;
        int32_t best;
    };
    const Case cases[] = {
        {"a missing keyword costs sixteen",
         Set({kA, kB}),
         {Set({}), Set({kA}), Set({kA, kC})},
         {},
         {0, 1, -15},
         1},
        {"an unrequested keyword is still chosen alone", Set({}), {Set({kA})}, {}, {-16}, 0},
        {"equal scores keep the first", Set({kA, kB}), {Set({kA}), Set({kB})}, {}, {1, 1}, 0},
        {"keywords above bit 63 count", Set({kH}), {Set({}), Set({kH}), Set({kA})}, {}, {0, 1, -16}, 1},
        {"an unusable variant is skipped", Set({kA, kB}), {Set({}), Set({kA})}, {Set({kA})}, {0, 1}, 0},
        {"all unusable", Set({kA}), {Set({kA})}, {Set({kA})}, {1}, -1},
        {"no candidates", Set({kA}), {}, {}, {}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (size_t i = 0; i < c.candidates.size(); ++i)
            EXPECT_EQ(Vesperine::ScoreVariant(c.requested, c.candidates[i]), c.scores[i]) << i;
        // Unusable sets are passed over by the choice but still have a score: in the fifth case
        // {A} scores 1, yet index 0 wins with 0. The result is -1 when no candidate remains.
        EXPECT_EQ(Vesperine::FindBestVariantIndex(c.requested, c.candidates.data(), c.candidates.size(),
                                                  c.unusable),
                  c.best);
    }
}

// The table has 32 buckets up to 16 entries and doubles when the seventeenth goes in, so a request
// with i = 15 still sees 32 and i = 16 sees 64.
TEST(VariantCacheTest, GrowsToSixtyFourBucketsAtTheSeventeenthRequest)
{
    ScopedTestDevice device(kGfxRendererNone);
    // No variants but an identifier: every request is answered (null) and cached.
    Program* program = Program::Create(0, 0);
    // The identifier makes the difference here: without it the same empty program would cache
    // nothing, as the next test shows.
    program->SetProgramID(0);
    EXPECT_EQ(program->GetVariantCacheBucketCount(), 32u);
    for (int32_t i = 0; i < 17; ++i)
    {
        ShaderKeywordSet matched;
        // Starting at -1 proves that the call writes the status.
        int32_t status = -1;
        EXPECT_EQ(program->GetMatchingSubProgram(Set({i}), matched, status), nullptr);
        EXPECT_EQ(status, Vesperine::kVariantFound);
        EXPECT_EQ(matched, Set({i}));
        EXPECT_EQ(program->GetVariantCacheSize(), size_t(i + 1));
        EXPECT_EQ(program->GetVariantCacheBucketCount(), i < 16 ? 32u : 64u) << "after request " << i + 1;
    }
    // Stripping empties the cache even when the list names no variant, since cached answers may
    // point to variants that stripping removes.
    program->StripUnusableVariants({});
    EXPECT_EQ(program->GetVariantCacheBucketCount(), 32u) << "clearing starts again at 32";
    EXPECT_EQ(program->GetVariantCacheSize(), 0u);
    program->Release();
}

TEST(VariantCacheTest, AProgramWithoutIdentifierOrVariantsMatchesNothingAndCachesNothing)
{
    ScopedTestDevice device(kGfxRendererNone);
    Program* program = Program::Create(0, 1);
    ShaderKeywordSet matched;
    int32_t status = -1;
    EXPECT_EQ(program->GetMatchingSubProgram(Set({kA}), matched, status), nullptr);
    EXPECT_EQ(program->GetVariantCacheSize(), 0u);
    EXPECT_FALSE(program->IsUsable());
    program->Release();
}

// The request {A, B} scores 0 for the empty variant, 1 for {A} and -15 for {A, C}. {A} is tried
// first and its program turns out unsupported, so the next request settles for the empty variant
// rather than {A, C}.
TEST_F(ProgramTest, KeywordRequestsPickVariantsAndAnUnsupportedOneFallsToTheNextBest)
{
    ScopedTestDevice device(kGfxRendererOpenGLES3x);
    Program* program = Program::Create(3, 0);
    SubProgram* none = Variant(Set({}));
    SubProgram* onlyA = Variant(Set({kA}), kUnsupportedCode);
    SubProgram* aAndC = Variant(Set({kA, kC}));
    program->AddSubProgram(none);
    program->AddSubProgram(onlyA);
    program->AddSubProgram(aAndC);
    ASSERT_EQ(program->GetSubProgramCount(), 3u) << "programs not made yet are all kept";

    ShaderKeywordSet matched;
    int32_t status = -1;
    // The failing call still returns the chosen variant; only the status tells that it cannot be
    // used. A caller must check the status, not just the pointer.
    EXPECT_EQ(program->GetMatchingSubProgram(Set({kA, kB}), matched, status), onlyA);
    EXPECT_EQ(status, Vesperine::kVariantUnusable);
    EXPECT_EQ(matched, Set({kA}));
    // Both the requested set and the set of the failed variant are recorded, in that order. The
    // second is what later searches skip.
    EXPECT_EQ(program->GetUnusableKeywordSets(), (std::vector<ShaderKeywordSet>{Set({kA, kB}), Set({kA})}));
    EXPECT_EQ(program->GetVariantCacheSize(), 0u) << "a failed variant is not cached";

    EXPECT_EQ(program->GetMatchingSubProgram(Set({kA, kB}), matched, status), none);
    EXPECT_EQ(status, Vesperine::kVariantFound);
    EXPECT_EQ(matched, Set({}));
    EXPECT_EQ(program->GetMatchingSubProgram(Set({kA, kB}), matched, status), none) << "now from the cache";
    EXPECT_EQ(program->GetMatchingSubProgram(Set({kA, kC}), matched, status), aAndC);
    EXPECT_EQ(matched, Set({kA, kC}));
    EXPECT_EQ(TestProgram::s_Made, 3) << "each variant's program is made once";

    // Stripping goes by exact keyword set: {A} removes its variant, while {A, B} matches none. The
    // two remaining variants keep their order.
    program->StripUnusableVariants(program->GetUnusableKeywordSets());
    EXPECT_EQ(program->GetSubProgramCount(), 2u);
    EXPECT_EQ(program->GetKeywordSets(), (std::vector<ShaderKeywordSet>{Set({}), Set({kA, kC})}));
    EXPECT_EQ(program->GetMatchingSubProgram(Set({kA, kB}), matched, status), none);
    EXPECT_TRUE(program->IsUsable());
    program->Release();
}

// Creating the GPU program consumes the source text and the shader name and fills in the
// parameters that the maker reported, with names turned into property IDs. A second call finds the
// program and makes nothing.
TEST_F(ProgramTest, TheFirstUseMakesTheGpuProgramAndTakesTheDevicesParameters)
{
    ScopedTestDevice device(kGfxRendererOpenGLES3x);
    SubProgram* variant = Variant(Set({}));
    variant->EnsureGpuProgram();
    ASSERT_NE(variant->GetGpuProgram(), nullptr);
    EXPECT_TRUE(variant->GetCode().empty()) << "the code goes once the program exists";
    EXPECT_TRUE(variant->GetShaderName().empty());
    ASSERT_EQ(variant->GetParams().GetValueParams().size(), 1u);
    EXPECT_EQ(variant->GetParams().GetValueParams()[0].nameID, PropertyNameToID("_Color"));
    variant->EnsureGpuProgram();
    EXPECT_EQ(TestProgram::s_Made, 1);
    Vesperine::DeleteSubProgram(variant);
}

TEST_F(ProgramTest, AProgramReadingMoreTexturesThanTheDeviceHasUnitsIsUnsupported)
{
    ScopedTestDevice device(kGfxRendererOpenGLES3x);
    const int32_t savedUnits = GetGraphicsCaps().maxTextureUnits;
    // TearDown does not restore this capability, so the test saves it and puts it back itself.
    GetGraphicsCaps().maxTextureUnits = 2;
    // A static local can be read by the lambda without a capture, which lets the loop below vary
    // what the maker reports.
    static int32_t s_Textures = 0;
    GpuProgramMakers makers;
    makers.makeGLES = [](int32_t, const void*, GpuProgramCreationRecord& record) -> GpuProgram*
    {
        for (int32_t unit = 0; unit < s_Textures; ++unit)
            record.CreateParamsFor().AddTextureParam(unit, -1, "_MainTex", 2, nullptr);
        // The maker always reports success, so an unsupported result can only come from the
        // texture count. With two units, 0 and 2 textures pass while 3 and 8 do not.
        return new TestProgram(true);
    };
    SetGpuProgramMakers(makers);
    for (auto [textures, supported] : {std::pair{0, true}, {2, true}, {3, false}, {8, false}})
    {
        s_Textures = textures;
        SubProgram* variant = Variant(Set({}));
        variant->EnsureGpuProgram();
        ASSERT_NE(variant->GetGpuProgram(), nullptr);
        EXPECT_EQ(variant->GetGpuProgram()->IsSupported(), supported) << textures << " textures";

        // A program takes in only variants that can run.
        Program* program = Program::Create(1, 0);
        // The program takes ownership even when it refuses the variant: the test never deletes it,
        // yet TearDown expects no live GPU program.
        program->AddSubProgram(variant);
        EXPECT_EQ(program->GetSubProgramCount(), supported ? 1u : 0u) << textures << " textures";
        program->Release();
    }
    GetGraphicsCaps().maxTextureUnits = savedUnits;
}

// When no program can be made, the source and the shader name stay with the variant, unlike after
// a successful creation. Inside a Program such a variant counts as unusable just like one that
// failed to compile.
TEST_F(ProgramTest, AVariantWhoseProgramIsNotMadeKeepsItsCode)
{
    ScopedTestDevice device(kGfxRendererOpenGLES3x);
    GetGraphicsCaps().gles.level = 0; // no ES 3 programs on this device
    SubProgram* variant = Variant(Set({}));
    variant->EnsureGpuProgram();
    EXPECT_EQ(variant->GetGpuProgram(), nullptr);
    EXPECT_EQ(variant->GetCode(), "void main(){}");
    EXPECT_EQ(variant->GetShaderName(), "Test/Shader");

    Program* program = Program::Create(1, 0);
    program->AddSubProgram(Variant(Set({kA})));
    ShaderKeywordSet matched;
    int32_t status = -1;
    EXPECT_NE(program->GetMatchingSubProgram(Set({kA}), matched, status), nullptr);
    EXPECT_EQ(status, Vesperine::kVariantUnusable) << "a program the device cannot make is unusable";
    program->StripUnusableVariants(program->GetUnusableKeywordSets());
    EXPECT_FALSE(program->IsUsable()) << "stripping every variant leaves the program unusable";
    program->Release();
    Vesperine::DeleteSubProgram(variant);
}

// The same failed variant is judged by the current renderer: OpenGL ES drops it on adding and
// records its keyword set, while the device without a renderer keeps it and records nothing.
TEST_F(ProgramTest, AddingAVariantAlreadyKnownUnsupportedDropsIt)
{
    const struct
    {
        int32_t renderer;
        size_t kept;
    } cases[] = {{kGfxRendererOpenGLES3x, 0}, {kGfxRendererNone, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        ScopedTestDevice device(c.renderer);
        // The maker answers on renderer 11 only: make the program there first.
        SubProgram* variant = Variant(Set({kB}), kUnsupportedCode);
        {
            // The inner device lasts only for this block, so AddSubProgram below runs on the
            // renderer of the case again.
            ScopedTestDevice gles(kGfxRendererOpenGLES3x);
            variant->EnsureGpuProgram();
        }
        ASSERT_NE(variant->GetGpuProgram(), nullptr);
        Program* program = Program::Create(1, 0);
        program->AddSubProgram(variant);
        EXPECT_EQ(program->GetSubProgramCount(), c.kept);
        EXPECT_EQ(program->GetUnusableKeywordSets().size(), 1u - c.kept);
        program->Release();
    }
}

// Keywords 70 and 71 lie outside the first 64 bits, so both sets hash alike and share a bucket.
// Only the full comparison of the sets keeps their cache entries apart.
TEST_F(ProgramTest, SetsDifferingOnlyAboveBit63AreCachedApart)
{
    ScopedTestDevice device(kGfxRendererNone);
    Program* program = Program::Create(2, 0);
    SubProgram* high = Variant(Set({kH}));
    SubProgram* higher = Variant(Set({kH + 1}));
    program->AddSubProgram(high);
    program->AddSubProgram(higher);
    EXPECT_EQ(Vesperine::KeywordSetHash()(Set({kH})), Vesperine::KeywordSetHash()(Set({kH + 1})))
        << "the hash reads the first word only";
    ShaderKeywordSet matched;
    int32_t status = -1;
    // The first round fills the cache and the second has to find both answers there, which is why
    // the size stays at 2.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(program->GetMatchingSubProgram(Set({kH}), matched, status), high);
        EXPECT_EQ(program->GetMatchingSubProgram(Set({kH + 1}), matched, status), higher);
        EXPECT_EQ(matched, Set({kH + 1}));
    }
    EXPECT_EQ(program->GetVariantCacheSize(), 2u);
    program->Release();
}

TEST(ProgramFlagsTest, AFailureRecordedFromOutsideIsSkippedByLaterRequests)
{
    ScopedTestDevice device(kGfxRendererNone);
    Program* program = Program::Create(2, 0);
    auto* none = OrvelNew<SubProgram>(kMemShader, kGlslES3, std::string(), nullptr);
    auto* onlyA = OrvelNew<SubProgram>(kMemShader, kGlslES3, std::string(), nullptr);
    onlyA->SetKeywords(Set({kA}));
    program->AddSubProgram(none);
    program->AddSubProgram(onlyA);
    // Recording the same failure twice leaves one entry for each set. The request {A} then gets
    // the empty variant, although the exact match would score 1 against 0.
    program->RecordUnusable(Set({kA, kB}), Set({kA}));
    program->RecordUnusable(Set({kA, kB}), Set({kA}));
    EXPECT_EQ(program->GetUnusableKeywordSets(), (std::vector<ShaderKeywordSet>{Set({kA, kB}), Set({kA})}));
    ShaderKeywordSet matched;
    int32_t status = -1;
    EXPECT_EQ(program->GetMatchingSubProgram(Set({kA}), matched, status), none);
    program->Release();
}

// The flag follows the variants currently held: adding one with a shadow keyword sets it, and
// stripping the last such variant clears it again.
TEST(ProgramFlagsTest, ShadowKeywordsAreNoticedAndFollowStripping)
{
    ScopedTestDevice device(kGfxRendererNone);
    Program* program = Program::Create(2, 0);
    EXPECT_FALSE(program->UsesShadowKeywords());
    program->AddSubProgram(OrvelNew<SubProgram>(kMemShader, kGlslES3, std::string(), nullptr));
    EXPECT_FALSE(program->UsesShadowKeywords());
    auto* shadowed = OrvelNew<SubProgram>(kMemShader, kGlslES3, std::string(), nullptr);
    shadowed->SetKeywords(Set({7})); // SHADOWS_SCREEN
    program->AddSubProgram(shadowed);
    EXPECT_TRUE(program->UsesShadowKeywords());
    program->StripUnusableVariants({Set({7})});
    EXPECT_FALSE(program->UsesShadowKeywords());
    program->Release();
}
} // namespace

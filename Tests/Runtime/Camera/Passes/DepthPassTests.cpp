/*
 * Checks which renderers the depth pass draws, and how it groups them. Each test gives RunBoth one
 * function that builds a scene and another that calls RenderDepthFromVisible, and then inspects
 * the result: the draws as renderer and subset, the sizes of the batched runs, and the device log.
 * A renderer is identified by the order in which it was added, so the tables and the build
 * functions have to stay in step.
 */
#include "Runtime/Camera/Passes/DepthPass.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"
#include "Tests/Runtime/Camera/PassTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using PassTesting::PassRun;
// Each case runs direct and on the threaded device's render worker.
class DepthPassThreaded : public PassTesting::PassTest
{
};

// The "ShadowCaster" pass is what gets a material into depth; without a replacement, kNoCaster
// differs in lacking just that.
const char kCaster[] = R"(Shader "Tests/Caster" { SubShader { Tags { "RenderType" = "Opaque" }
Pass { Tags { "LightMode" = "ForwardBase" } P}
Pass { Tags { "LightMode" = "ShadowCaster" } P} } })";
const char kNoCaster[] = R"(Shader "Tests/NoCaster" { SubShader { Tags { "RenderType" = "Opaque" }
Pass { Tags { "LightMode" = "ForwardBase" } P} } })";
// Opaque objects draw depth with sub-shader 0.
const char kReplacement[] = R"(Shader "Tests/DepthReplacement" {
SubShader { Tags { "RenderType" = "Opaque" } Pass { Tags { "LightMode" = "ShadowCaster" } P} }
SubShader { Tags { "RenderType" = "Cutout" } Pass { P} } })";

// The row number doubles as the renderer's number in the recorded draws.
struct InclusionCase
{
    const char* what;
    bool caster;         // the material's shader has a shadow caster
    int32_t customQueue; // -1: the shader's own (2000)
    uint8_t castShadows; // 3: shadows only
    bool throughReplacement;
    const char* ownTag; // the material's own "RenderType", or null
    bool drawn;
};

// The queue limit lies between 2500, still drawn, and 2501, which is not. "Sky" matches no
// sub-shader of the replacement, so that row is left out although its own shader has a caster.
const InclusionCase kInclusion[] = {
    {"opaque caster", true, -1, 1, false, nullptr, true},
    {"queue 2500", true, 2500, 1, false, nullptr, true},
    {"queue 2501", true, 2501, 1, false, nullptr, false},
    {"no shadow caster", false, -1, 1, false, nullptr, false},
    {"shadows only", true, -1, 3, false, nullptr, false},
    {"two-sided shadows", true, -1, 2, false, nullptr, true},
    {"caster from the replacement", false, -1, 1, true, nullptr, true},
    {"queue 2501 through the replacement", true, 2501, 1, true, nullptr, false},
    {"own tag the replacement lacks", true, -1, 1, true, "Sky", false},
};

// Which renderers reach depth: transparent queues never, not even through
// a replacement; materials without caster and shadow-only renderers neither.
TEST_F(DepthPassThreaded, InclusionFollowsQueueCasterAndReplacement)
{
    // Lives outside the scene because build fills it and draw reads it.
    dynamic_array<CulledRenderer> replaced(kMemTempAlloc);
    Shader* replacement = nullptr;
    auto build = [&](Scene& scene)
    {
        Shader* caster = scene.MakeShader(kCaster);
        Shader* noCaster = scene.MakeShader(kNoCaster);
        replacement = scene.MakeShader(kReplacement);
        // Build can run more than once within RunBoth, and entries of an earlier scene must not be
        // drawn again.
        replaced.clear();
        for (const InclusionCase& row : kInclusion)
        {
            Orvel::Material* material = scene.MakeMaterial(row.caster ? caster : noCaster);
            material->SetCustomRenderQueue(row.customQueue);
            // The material's own tag takes precedence over its shader's "Opaque" when the
            // replacement looks for a sub-shader.
            if (row.ownTag != nullptr)
                material->SetTag(ShaderTagNameToID("RenderType"), ShaderTagNameToID(row.ownTag));
            scene.AddRenderer({material->GetInstanceID()}, 0.0f, row.castShadows);
            if (row.throughReplacement)
            {
                // Moved, not copied: left in scene.visible as well, the renderer would also be
                // drawn with its own shader.
                replaced.push_back(scene.visible.back());
                scene.visible.pop_back();
            }
        }
        // An empty slot draws nothing into depth.
        scene.AddRenderer({0});
    };
    auto draw = [&](Scene& scene)
    {
        // Without a replacement there is no tag to match, hence the null shader and -1.
        RenderDepthFromVisible(scene.visible, nullptr, -1, false, GetGlobalPassContext());
        RenderDepthFromVisible(replaced, replacement, ShaderTagNameToID("RenderType"), false,
                               GetGlobalPassContext());
    };
    const PassRun run = RunBoth(build, draw);
    std::set<int> drawn;
    // A failed insert means that the renderer was drawn before.
    for (const auto& [renderer, subset] : run.draws)
        EXPECT_TRUE(drawn.insert(renderer).second) << kInclusion[renderer].what << " drawn twice";
    for (int i = 0; i < int(std::size(kInclusion)); ++i)
        EXPECT_EQ(drawn.count(i) != 0, kInclusion[i].drawn) << kInclusion[i].what;
    // The empty slot was added after the table's 9 rows, numbered 0 to 8, so it would appear as
    // renderer 9.
    EXPECT_EQ(drawn.count(int(std::size(kInclusion))), 0u) << "empty slot";
}

// The expected applications are counted as "SetLODFade" lines in the device log.
struct FadePair
{
    float a, b;
    size_t applications;
};

// Consecutive entries of one material share the pass application while
// their LOD fades stay within one 1/16 step (or within 1e-6 when negative).
TEST_F(DepthPassThreaded, EntriesShareOnePassWithinOneLODFadeStep)
{
    // In sixteenths, 0.5 is 8 and 0.53 is 8.48, so they share; 0.5625 is 9, a full step away. Zero
    // does not share with 0.01 despite the small gap, and -0.25 and -0.26 differ by far more than
    // 1e-6.
    const FadePair pairs[] = {
        {0.5f, 0.53f, 1},    {0.5f, 0.5625f, 2},  {0.0f, -0.0f, 1},
        {-0.25f, -0.25f, 1}, {-0.25f, -0.26f, 2}, {0.0f, 0.01f, 2},
    };
    for (const FadePair& pair : pairs)
    {
        auto build = [&](Scene& scene)
        {
            // Both entries use the same material, so the fade alone can separate them.
            Orvel::Material* material = scene.MakeMaterial(scene.MakeShader(kCaster));
            scene.AddRenderer({material->GetInstanceID()}, pair.a);
            scene.AddRenderer({material->GetInstanceID()}, pair.b);
        };
        auto draw = [](Scene& scene)
        { RenderDepthFromVisible(scene.visible, nullptr, -1, false, GetGlobalPassContext()); };
        const PassRun run = RunBoth(build, draw);
        // Sharing saves a pass application, never a draw.
        EXPECT_EQ(run.draws.size(), 2u) << pair.a << " " << pair.b;
        EXPECT_EQ(CountLines(run.log, "SetLODFade"), pair.applications) << pair.a << " " << pair.b;
    }
}
struct BatchingCase
{
    bool noBatching;
    uint32_t staticBatchID;
    // The expected length of each run in draw order, adding up to the three renderers.
    std::vector<uint32_t> runs;
};

// Three batchable renderers of one material go out as one run; with no
// batching each dynamic one goes alone, while statically batched ones
// still merge.
TEST_F(DepthPassThreaded, NoBatchingSplitsDynamicRunsOnly)
{
    const BatchingCase cases[] = {
        {false, 0, {3}},
        {true, 0, {1, 1, 1}},
        {true, 7, {3}},
    };
    for (const BatchingCase& row : cases)
    {
        auto build = [&](Scene& scene)
        {
            Orvel::Material* material = scene.MakeMaterial(scene.MakeShader(kCaster));
            for (int i = 0; i < 3; ++i)
            {
                PassTesting::PassRenderer& renderer = scene.AddRenderer({material->GetInstanceID()});
                renderer.batchable = true;
                // 0 means not statically batched; 7 is just a shared non-zero ID.
                renderer.staticBatchID = row.staticBatchID;
            }
        };
        auto draw = [&](Scene& scene)
        { RenderDepthFromVisible(scene.visible, nullptr, -1, row.noBatching, GetGlobalPassContext()); };
        const PassRun run = RunBoth(build, draw);
        EXPECT_EQ(run.draws.size(), 3u);
        EXPECT_EQ(run.runs, row.runs) << "no batching " << row.noBatching << ", static " << row.staticBatchID;
    }
}
} // namespace

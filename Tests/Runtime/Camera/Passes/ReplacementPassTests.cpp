#include "Runtime/Camera/Culling/IntermediateRenderer.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Passes/ReplacementPass.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"
#include "Tests/Runtime/Camera/PassTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{
using PassTesting::PassRun;
// Each case runs direct and on the threaded device's render worker.
class ReplacementPassThreaded : public PassTesting::PassTest
{
};

const char kOpaque[] = R"(Shader "Tests/Opaque" { SubShader { Tags { "RenderType" = "Opaque" }
Pass { Tags { "LightMode" = "ForwardBase" } P} } })";
const char kUntagged[] = R"(Shader "Tests/Untagged" { SubShader { Pass { P} } })";
// Sub-shader 0 draws once, sub-shader 1 ("Cutout") twice.
const char kReplacement[] = R"(Shader "Tests/Replacement" {
SubShader { Tags { "RenderType" = "Opaque" } Pass { P} }
SubShader { Tags { "RenderType" = "Cutout" } Pass { P} Pass { Tags { "LightMode" = "ForwardAdd" } P} } })";

struct TagCase
{
    const char* what;
    bool tagged;        // the material's shader says "RenderType" "Opaque"
    const char* ownTag; // the material's own value, or null
    uint8_t castShadows;
    int draws[2]; // with the tag "RenderType", with the empty tag
};

const TagCase kTags[] = {
    {"shader's tag", true, nullptr, 1, {1, 1}},
    {"no tag anywhere", false, nullptr, 1, {0, 1}},
    {"material's own tag on an untagged shader", false, "Cutout", 1, {2, 1}},
    {"material's own tag over the shader's", true, "Cutout", 1, {2, 1}},
    {"own tag the replacement lacks", true, "Sky", 1, {0, 1}},
    {"shadows only", true, nullptr, 3, {1, 1}},
};

// The sub-shader follows the material's own tag, else its shader's; the
// empty tag takes sub-shader 0 for everyone; every pass of it draws, and
// renderers that only cast shadows are drawn too.
TEST_F(ReplacementPassThreaded, SubShaderFollowsTheTag)
{
    for (const char* tag : {"RenderType", ""})
    {
        Shader* replacement = nullptr;
        auto build = [&](Scene& scene)
        {
            Shader* opaque = scene.MakeShader(kOpaque);
            Shader* untagged = scene.MakeShader(kUntagged);
            replacement = scene.MakeShader(kReplacement);
            for (const TagCase& row : kTags)
            {
                Orvel::Material* material = scene.MakeMaterial(row.tagged ? opaque : untagged);
                if (row.ownTag != nullptr)
                    material->SetTag(ShaderTagNameToID("RenderType"), ShaderTagNameToID(row.ownTag));
                scene.AddRenderer({material->GetInstanceID()}, 0.0f, row.castShadows);
            }
        };
        auto draw = [&](Scene& scene)
        { RenderReplacementFromVisible(scene.visible, *replacement, tag, GetGlobalPassContext()); };
        const PassRun run = RunBoth(build, draw);
        std::map<int, int> counts;
        for (const auto& [renderer, subset] : run.draws)
            ++counts[renderer];
        const int column = tag[0] == '\0' ? 1 : 0;
        for (int i = 0; i < int(std::size(kTags)); ++i)
            EXPECT_EQ(counts[i], kTags[i].draws[column]) << kTags[i].what << " tag \"" << tag << "\"";
    }
}

// An empty slot draws with the default material; a renderer's materials
// draw their own sub-meshes from one node.
TEST_F(ReplacementPassThreaded, DrawsEverySlotOfARenderer)
{
    Shader* replacement = nullptr;
    auto build = [&](Scene& scene)
    {
        replacement = scene.MakeShader(kReplacement);
        Orvel::Material* material = scene.MakeMaterial(scene.MakeShader(kOpaque));
        scene.AddRenderer({material->GetInstanceID(), 0, material->GetInstanceID()});
    };
    auto draw = [&](Scene& scene)
    { RenderReplacementFromVisible(scene.visible, *replacement, "", GetGlobalPassContext()); };
    const PassRun run = RunBoth(build, draw, false);
    const PassTesting::PassRenderer::Draws expected = {{0, 0}, {0, 1}, {0, 2}};
    EXPECT_EQ(run.draws, expected);
}

// A one-frame renderer whose material does not resolve keeps no material of
// its own: the replacement draws its mesh with the default material's values.
TEST_F(ReplacementPassThreaded, IntermediateRendererWithoutMaterialDrawsWithTheDefault)
{
    Shader* replacement = nullptr;
    auto build = [&](Scene& scene)
    {
        replacement = scene.MakeShader(kReplacement);
        auto* mesh =
            static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        scene.objects.push_back(mesh);
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const uint32_t triangle[3] = {0, 1, 2};
        ASSERT_TRUE(mesh->SetVertices(positions, 3));
        ASSERT_TRUE(mesh->SetTriangles(triangle, 3, 0));
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(0, 0, -5));
        IntermediateRenderer* renderer =
            IntermediateRenderer::CreateMesh(matrix, mesh, 0, 0, 1, true, 0, nullptr);
        ASSERT_NE(renderer, nullptr);
        CulledRenderer& culled = *scene.visible.emplace_back();
        culled.worldMatrix = matrix;
        culled.worldBounds = renderer->GetWorldBounds();
        culled.renderer = renderer;
    };
    auto draw = [&](Scene& scene)
    {
        RenderReplacementFromVisible(scene.visible, *replacement, "", GetGlobalPassContext());
        GetRendererScene().ClearIntermediateRenderers();
    };
    const PassRun run = RunBoth(build, draw);
    EXPECT_EQ(CountLines(run.log, "DrawBuffers"), 1u);
}
} // namespace

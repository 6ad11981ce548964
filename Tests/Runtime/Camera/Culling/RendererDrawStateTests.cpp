#include "Runtime/Camera/Culling/RendererDrawState.h"

#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Passes/DepthPass.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace
{
// A change made once culling has gathered its records (a culling-finished
// handler), where script hooks of the frame also run.
std::function<void()> s_AfterGather;

void RunAfterGather(const CameraCullingOutput&)
{
    if (s_AfterGather)
        s_AfterGather();
}

constexpr uint32_t kHiddenLayer = 3;

// Two mesh renderers in front of a camera that does not see layer 3.
class RendererDrawStateTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        GetCallbackRegistry().cullingFinished.Register(&RunAfterGather);
        camera = MakeCamera("Eye");
        camera->SetAspect(1.0f);
        camera->SetCullingMask(~(1u << kHiddenLayer));
        meshes[0] = &MakeQuad("A");
        meshes[1] = &MakeQuad("B");
        for (Orvel::Material*& material : materials)
            material = Orvel::Material::CreateMaterial(nullptr, 0);
        for (int32_t i = 0; i < 2; ++i)
        {
            MeshRenderer& renderer = MakeRenderer(i == 0 ? "R0" : "R1", meshes[0]);
            renderer.GetGameObject()->GetTransform()->SetPosition(Vector3f(float(i) - 0.5f, 0.0f, 5.0f));
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(PPtr<Orvel::Material>(materials[0]->GetInstanceID()), 0);
            renderers[i] = &renderer;
        }
    }
    void TearDown() override
    {
        s_AfterGather = nullptr;
        GetCallbackRegistry().cullingFinished.Unregister(&RunAfterGather);
        output.Destroy();
        RendererFixture::TearDown();
    }

    Mesh& MakeQuad(const char* name)
    {
        Mesh& mesh = MakeMesh(name);
        const Vector3f corners[] = {{-0.2f, -0.2f, 0}, {-0.2f, 0.2f, 0}, {0.2f, 0.2f, 0}, {0.2f, -0.2f, 0}};
        const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        mesh.SetVertices(corners, 4);
        mesh.SetTriangles(indices, 6, 0);
        mesh.CreateMesh();
        return mesh;
    }

    // A camera frame up to its first draw: culling, then the frame's items,
    // or the depth texture's pass prepared from the visible records.
    void CullAndFill(const std::function<void()>& beforeDraws = nullptr)
    {
        output.Destroy();
        camera->CullForRender(output);
        if (beforeDraws)
            beforeDraws();
        camera->GetRenderLoop().Setup(false, false);
        if (!throughDepthPass)
        {
            BuildRenderItems(camera->GetRenderLoop(), output, nullptr, -1);
            return;
        }
        DepthPass* pass = OrvelNew<DepthPass>(kMemTempJobAlloc);
        pass->PrepareFromVisible(*camera, output.nodes, nullptr, -1, false);
        pass->ReleaseWithLabel(kMemTempJobAlloc);
    }

    // Every record that gave items holds what its renderer holds now; answers
    // the names of the renderers drawn. After a change made since culling,
    // only the draw state is current (culling's matrix and layer stand, and
    // the scene takes the renderer again at the next cull).
    std::set<std::string> CheckRecords(bool changedSinceCulling = false)
    {
        std::set<std::string> drawn;
        for (const CulledRenderer& record : output.nodes)
        {
            const auto& renderer = *static_cast<const MeshRenderer*>(record.renderer);
            SCOPED_TRACE(renderer.GetGameObject()->GetName());
            drawn.insert(renderer.GetGameObject()->GetName());
            const RendererDrawState& draw = record.draw;
            ExpectDrawStateOf(renderer, draw);
            if (changedSinceCulling)
                continue;
            EXPECT_EQ(draw.mesh, renderer.GetCachedMesh());
            EXPECT_EQ(draw.additionalMesh, renderer.GetAdditionalVertexStreamsMesh());
            EXPECT_EQ(draw.meshBatchKey, renderer.GetMeshBatchKey());
            EXPECT_EQ(draw.staticBatchMeshID, renderer.GetStaticBatchMeshID());
            EXPECT_EQ(draw.customProperties, renderer.GetCustomProperties());
            const ShaderPropertySheet* sheet = renderer.GetCustomProperties();
            EXPECT_EQ(draw.customPropertyHash, sheet != nullptr ? sheet->GetHash() : 0u);
            EXPECT_EQ(draw.lightmapIndex, renderer.GetLightmapIndex());
            EXPECT_EQ(draw.lightProbeUsage, renderer.GetLightProbeUsage());
            EXPECT_EQ(draw.ReceivesShadows(), renderer.GetReceiveShadows());
            EXPECT_EQ(draw.CanBatch(), renderer.CanBatch());
            EXPECT_EQ(draw.rendererType, renderer.GetRendererType());
            EXPECT_EQ(record.layer, renderer.GetLayer());
            EXPECT_TRUE(CompareApproximately(record.worldMatrix, renderer.GetWorldMatrix(), 0.0f));
            EXPECT_TRUE(SameBox(record.worldBounds, renderer.GetWorldBounds()));
            EXPECT_TRUE(SameBox(record.localBounds, renderer.GetLocalBounds()));
            EXPECT_EQ(record.transformType, renderer.GetTransformType());
            CheckSceneNode(renderer);
        }
        if (throughDepthPass)
            return drawn;
        // One item per material slot, with the slot's material and order keys.
        size_t slots = 0;
        for (const CulledRenderer& record : output.nodes)
            slots += size_t(record.renderer->GetMaterialCount());
        const RenderItemList& items = camera->GetRenderLoop().opaqueItems;
        EXPECT_EQ(items.size(), slots);
        for (const RenderItem& item : items)
        {
            const BaseRenderer& renderer = *item.node->renderer;
            EXPECT_EQ(item.material->GetInstanceID(),
                      renderer.GetMaterial(item.materialIndex).GetInstanceID());
            EXPECT_EQ(item.subsetIndex, renderer.GetSubsetIndex(item.materialIndex));
            EXPECT_EQ(item.sortingKey, renderer.GetSortKey());
        }
        return drawn;
    }

    // Field by field what the renderer's own FillDrawState gives now.
    static void ExpectDrawStateOf(const BaseRenderer& renderer, const RendererDrawState& draw)
    {
        RendererDrawState now;
        renderer.FillDrawState(now);
        EXPECT_EQ(draw.mesh, now.mesh);
        EXPECT_EQ(draw.additionalMesh, now.additionalMesh);
        EXPECT_EQ(draw.customProperties, now.customProperties);
        EXPECT_EQ(draw.customPropertyHash, now.customPropertyHash);
        EXPECT_EQ(draw.meshBatchKey, now.meshBatchKey);
        EXPECT_EQ(draw.staticBatchMeshID, now.staticBatchMeshID);
        EXPECT_EQ(draw.rendererType, now.rendererType);
        EXPECT_EQ(draw.flags, now.flags);
        EXPECT_EQ(draw.lightmapIndex, now.lightmapIndex);
        EXPECT_EQ(draw.dynamicLightmapIndex, now.dynamicLightmapIndex);
        EXPECT_EQ(draw.lightProbeUsage, now.lightProbeUsage);
        EXPECT_EQ(draw.lightmapST, now.lightmapST);
        EXPECT_EQ(draw.dynamicLightmapST, now.dynamicLightmapST);
        EXPECT_EQ(draw.castShadows, now.castShadows);
        EXPECT_EQ(draw.secondarySortKey, now.secondarySortKey);
        EXPECT_EQ(draw.sortKey, now.sortKey);
        EXPECT_EQ(draw.sortBias, now.sortBias);
        EXPECT_EQ(draw.materialCount, now.materialCount);
        EXPECT_EQ(draw.firstMaterialID, now.firstMaterialID);
        EXPECT_EQ(draw.firstSubsetIndex, now.firstSubsetIndex);
    }

    static bool SameBox(const AABB& a, const AABB& b)
    {
        return a.m_Center == b.m_Center && a.m_Extent == b.m_Extent;
    }

    // The scene's dense copy of a drawn renderer, which the next gather reads
    // in place of the renderer, holds what the renderer holds.
    static void CheckSceneNode(const MeshRenderer& renderer)
    {
        const RendererScene& scene = GetRendererScene();
        const int32_t handle = renderer.GetSceneHandle();
        ASSERT_GE(handle, 0);
        ASSERT_LT(handle, scene.GetNodeCount());
        EXPECT_EQ(scene.GetNodes()[handle].renderer, &renderer);
        EXPECT_EQ(scene.GetNodes()[handle].layer, renderer.GetLayer());
        EXPECT_FALSE(scene.GetNodes()[handle].boundsDirty);
        const SceneNodeTransform& transform = scene.GetTransforms()[handle];
        EXPECT_TRUE(CompareApproximately(transform.worldMatrix, renderer.GetWorldMatrix(), 0.0f));
        EXPECT_TRUE(SameBox(transform.localBounds, renderer.GetLocalBounds()));
        EXPECT_EQ(transform.transformType, renderer.GetTransformType());
        EXPECT_TRUE(SameBox(scene.GetBounds()[handle], renderer.GetWorldBounds()));
        ExpectDrawStateOf(renderer, scene.GetDrawStates()[handle]);
    }

    // Whatever changes between frames, or after culling's gather within one,
    // the records the draws read hold what the renderers hold when drawn.
    void CheckEveryKindOfChange();

    bool throughDepthPass = false;
    Camera* camera = nullptr;
    Mesh* meshes[2] = {};
    Orvel::Material* materials[2] = {};
    MeshRenderer* renderers[2] = {};
    CameraCullingOutput output;
};

void RendererDrawStateTest::CheckEveryKindOfChange()
{
    // Each change sets the renderer to its value-th variant (1, then 0
    // again); those that move nothing are also made after culling, before
    // the draws (as a camera's pre-render hook may).
    struct Change
    {
        const char* name;
        std::function<void(MeshRenderer&, int32_t)> apply;
        bool drawStateOnly;
    };
    FastPropertyName tint;
    tint.Init("_Tint");
    const Change changes[] = {
        {"material",
         [&](MeshRenderer& r, int32_t value)
         { r.SetMaterial(PPtr<Orvel::Material>(materials[value]->GetInstanceID()), 0); },
         true},
        {"mesh",
         [&](MeshRenderer& r, int32_t value)
         {
             static_cast<MeshFilter*>(r.GetGameObject()->FindComponentOfClass(MeshFilter::kClassID))
                 ->SetMesh(meshes[value]);
         },
         false},
        {"matrix",
         [](MeshRenderer& r, int32_t value)
         { r.GetGameObject()->GetTransform()->SetPosition(Vector3f(0.2f, 0.3f, 5.0f + float(value))); },
         false},
        {"scale (transform type)",
         [](MeshRenderer& r, int32_t value)
         {
             r.GetGameObject()->GetTransform()->SetLocalScale(
                 Vector3f(value == 1 ? -1.0f : 1.0f, 1.0f + float(value), 1.0f));
         },
         false},
        // Written as the engine's writers do: the values, then the hash.
        {"property sheet written",
         [&](MeshRenderer& r, int32_t value)
         {
             ShaderPropertySheet& sheet = r.GetCustomPropertiesForWrite();
             sheet.SetVector(tint, Vector4f{1, 2, 3, float(value)}, false);
             sheet.ComputeHash();
         },
         true},
        {"property sheet replaced",
         [&](MeshRenderer& r, int32_t value)
         {
             auto* sheet = OrvelNew<ShaderPropertySheet>(kMemShader, kMemShader);
             sheet->SetVector(tint, Vector4f{4, 5, 6, float(value)}, false);
             sheet->ComputeHash();
             r.SetCustomProperties(sheet);
         },
         true},
        {"layer", [](MeshRenderer& r, int32_t value) { r.GetGameObject()->SetLayer(value == 1 ? 5 : 0); },
         false},
        {"shadows and lightmaps",
         [](MeshRenderer& r, int32_t value)
         {
             r.SetReceiveShadows(value == 0);
             r.SetLightmapIndex(uint16_t(2 + value));
             r.SetDynamicLightmapIndex(uint16_t(value == 1 ? 4 : 0xFFFF));
         },
         true},
        {"sorting order and shadow casting",
         [](MeshRenderer& r, int32_t value)
         {
             r.SetSortingOrder(int16_t(value * 7));
             r.SetCastShadows(uint8_t(1 + value));
         },
         true},
        {"material count",
         [&](MeshRenderer& r, int32_t value)
         {
             r.SetMaterialCount(1 + value);
             if (value == 1)
                 r.SetMaterial(PPtr<Orvel::Material>(materials[1]->GetInstanceID()), 1);
         },
         true},
        // Last: while set, the draws read the renderer whatever its node says.
        {"additional vertex streams",
         [&](MeshRenderer& r, int32_t value)
         { r.SetAdditionalVertexStreams(PPtr<Mesh>(value == 1 ? meshes[1]->GetInstanceID() : 0)); },
         true},
    };
    const std::set<std::string> both = {"R0", "R1"};
    CullAndFill();
    EXPECT_EQ(CheckRecords(), both);
    // The second renderer takes each change, first between frames, then
    // from a hook after the gather (back to the first variants), then
    // between culling and the draws.
    MeshRenderer& target = *renderers[1];
    enum When
    {
        kBetweenFrames,
        kAfterTheGather,
        kBeforeTheDraws
    };
    for (const When when : {kBetweenFrames, kAfterTheGather, kBeforeTheDraws})
    {
        const char* whenNames[] = {", between frames", ", after the gather", ", before the draws"};
        for (const Change& change : changes)
        {
            if (when == kBeforeTheDraws && !change.drawStateOnly)
                continue;
            SCOPED_TRACE(std::string(change.name) + whenNames[when]);
            const int32_t value = when == kAfterTheGather ? 0 : 1;
            const auto apply = [&] { change.apply(target, value); };
            if (when == kAfterTheGather)
                s_AfterGather = apply;
            if (when == kBetweenFrames)
                apply();
            CullAndFill(when == kBeforeTheDraws ? std::function<void()>(apply) : nullptr);
            s_AfterGather = nullptr;
            EXPECT_EQ(CheckRecords(when == kBeforeTheDraws), both);
        }
    }
    // A layer the camera does not see leaves the renderer out until it comes back.
    target.GetGameObject()->SetLayer(kHiddenLayer);
    CullAndFill();
    EXPECT_EQ(CheckRecords(), std::set<std::string>{"R0"});
    target.GetGameObject()->SetLayer(0);
    CullAndFill();
    EXPECT_EQ(CheckRecords(), both);
}

TEST_F(RendererDrawStateTest, RecordsHoldTheRenderersStateAfterEveryKindOfChange)
{
    CheckEveryKindOfChange();
}

// A destroyed mesh leaves no pointer to it in the scene's copy or in a
// record, whether it goes between frames or between culling and the draws.
TEST_F(RendererDrawStateTest, ADestroyedMeshIsNeitherKeptNorDrawn)
{
    auto* filter =
        static_cast<MeshFilter*>(renderers[1]->GetGameObject()->FindComponentOfClass(MeshFilter::kClassID));
    for (const bool beforeTheDraws : {false, true})
    {
        SCOPED_TRACE(beforeTheDraws ? "before the draws" : "between frames");
        Mesh& doomed = MakeQuad("Doomed");
        m_Meshes.pop_back();
        filter->SetMesh(&doomed);
        CullAndFill();
        ASSERT_EQ(CheckRecords(), (std::set<std::string>{"R0", "R1"}));
        if (beforeTheDraws)
            CullAndFill([&] { DestroyObjectInstance(&doomed); });
        else
        {
            DestroyObjectInstance(&doomed);
            CullAndFill();
        }
        EXPECT_EQ(renderers[1]->GetCachedMesh(), nullptr);
        for (const CulledRenderer& record : output.nodes)
            EXPECT_EQ(record.draw.mesh, record.renderer == renderers[1] ? nullptr : meshes[0]);
        CheckRecords(beforeTheDraws);
    }
}

// The depth texture's pass draws the visible records before the frame's
// items are made: it refreshes them itself.
TEST_F(RendererDrawStateTest, DepthPassRecordsHoldTheRenderersStateAfterEveryKindOfChange)
{
    throughDepthPass = true;
    CheckEveryKindOfChange();
}
} // namespace

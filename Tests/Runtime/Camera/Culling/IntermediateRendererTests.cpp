/*
 * Creates mesh renderers that last for a render or a frame, and checks their bounds, layers,
 * render nodes, property sheets and lifetime. A renderer created with a camera goes into that
 * camera's list, and one without goes into the scene's list. The lists own the renderers, so tests
 * keep plain pointers that are valid only until a render, a frame or a clear empties the list. A
 * recording device replaces the current one during each test, which allows draw calls to be
 * counted.
 */
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/IntermediateRenderer.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Renderers/MeshRegistration.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShadersRegistration.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class IntermediateRenderers : public CameraFixture
{
protected:
    void RegisterTestClasses() override
    {
        RegisterMeshSubsystem();
        RegisterShadersSubsystem();
    }
    void SetUp() override
    {
        CameraFixture::SetUp();
        m_Previous = PeekGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The scene's renderers go before the meshes they refer to, and the recording device stays
        // current until the test's meshes and materials are destroyed. The earlier device must be
        // back before m_Device goes with the fixture.
        GetRendererScene().ClearIntermediateRenderers();
        for (Mesh* mesh : m_Meshes)
            if (mesh != nullptr)
                DestroyObjectImmediate(mesh, true);
        // The default material the node queue made for the unresolved slot.
        dynamic_array<int32_t> materials(kMemTempAlloc);
        Object::FindInstanceIDsOfType(Orvel::Material::kClassID, materials, false);
        for (int32_t instanceID : materials)
            if (Object* material = Find(instanceID))
                DestroyObjectInstance(material);
        CleanupMaterialClass();
        SetGfxDevice(m_Previous);
        CameraFixture::TearDown();
    }
    // A triangle in each of subMeshes sub-meshes.
    Mesh* MakeMesh(uint32_t subMeshes)
    {
        auto* mesh =
            static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // Kept for TearDown to destroy. A test that destroys a mesh itself must set its entry to
        // null, or it would be destroyed twice.
        m_Meshes.push_back(mesh);
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        EXPECT_TRUE(mesh->SetVertices(positions, 3));
        // The sub-meshes must exist before triangles are assigned to them by index.
        mesh->SetSubMeshCount(subMeshes);
        const uint32_t triangle[3] = {0, 1, 2};
        for (uint32_t s = 0; s < subMeshes; ++s)
            EXPECT_TRUE(mesh->SetTriangles(triangle, 3, s));
        return mesh;
    }
    static Matrix4x4f At(float x, float y, float z)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(x, y, z));
        return matrix;
    }
    // By default the renderer sits at z 5, in front of the test cameras, has no material (ID 0)
    // and goes into the scene's list.
    static IntermediateRenderer* Draw(Mesh* mesh, int32_t layer, int32_t subMesh, Camera* camera = nullptr,
                                      const Matrix4x4f& matrix = At(0, 0, 5))
    {
        return IntermediateRenderer::CreateMesh(matrix, mesh, 0, layer, 1, true, subMesh, camera);
    }
    // Which of the given renderers the camera's cull finds, per list.
    static std::vector<const BaseRenderer*> Culled(Camera& camera, CullingList list)
    {
        CameraCullingOutput results;
        camera.CullForRender(results);
        // Culling may still be running in jobs, so the visible lists are read only after this
        // wait.
        results.WaitForJobs();
        std::vector<const BaseRenderer*> found;
        // A visible list holds indices into the node array of the same renderer list, so both must
        // be taken with the same list number.
        const SceneNode* nodes = results.parameters.renderers[list].nodes;
        for (int32_t i = 0; i < results.visible[list].size; ++i)
            found.push_back(nodes[results.visible[list].indices[i]].renderer);
        // The lists live in the thread's temporary memory until freed.
        results.Destroy();
        return found;
    }

    RecordingGfxDevice m_Device{RecordingGfxDevice::Options{}};
    std::vector<Mesh*> m_Meshes;

private:
    GfxDevice* m_Previous = nullptr;
};

TEST_F(IntermediateRenderers, ANullMeshDrawsNothingAndKeepsItsSubMeshIndexUnchecked)
{
    // With no mesh there is no sub-mesh count to check against, so 7 is kept. With a mesh of two
    // sub-meshes the same request would become 0.
    IntermediateRenderer* renderer = Draw(nullptr, 0, 7);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetSubsetIndex(0), 7);
    EXPECT_FALSE(renderer->CanBatch());
    EXPECT_TRUE(renderer->IsVisible());
    EXPECT_EQ(renderer->GetLocalBounds().m_Extent, Vector3f()) << "zero bounds without a mesh";
    EXPECT_EQ(renderer->GetWorldBounds().m_Center, Vector3f(0, 0, 5));
    RenderNodeQueue queue;
    // An index of -1 means that no node was added, which the queue's count confirms.
    EXPECT_EQ(renderer->AddAsRenderNode(queue, 0, 0, -1), -1);
    EXPECT_EQ(queue.GetNodeCount(), 0u);
    // The device's count covers more than this one call, so the value from before is compared with
    // the value after.
    const int32_t draws = m_Device.GetFrameStats().GetDrawCalls().calls;
    ChannelAssigns channels;
    renderer->Render(0, channels);
    EXPECT_EQ(m_Device.GetFrameStats().GetDrawCalls().calls, draws);
}

TEST_F(IntermediateRenderers, SubMeshesTheMeshLacksAndLayersOutOfRangeBecomeZero)
{
    Mesh* mesh = MakeMesh(2);
    const struct
    {
        // The mesh has sub-meshes 0 and 1, so 2 is the first index past the end. It becomes 0 and
        // is not clamped to 1.
        int32_t asked, drawn;
    } subMeshes[] = {{0, 0}, {1, 1}, {2, 0}, {5, 0}, {-1, 0}};
    for (const auto& c : subMeshes)
        EXPECT_EQ(Draw(mesh, 0, c.asked)->GetSubsetIndex(0), c.drawn) << c.asked;

    const struct
    {
        // The layer is also a shift count for a 32-bit mask, so 31 is the highest one kept. 32, -1
        // and 1000 become 0.
        int32_t asked;
        uint32_t layer;
    } layers[] = {{0, 0}, {5, 5}, {31, 31}, {32, 0}, {-1, 0}, {1000, 0}};
    for (const auto& c : layers)
    {
        IntermediateRenderer* renderer = Draw(mesh, c.asked, 0);
        EXPECT_EQ(renderer->GetLayer(), c.layer) << c.asked;
        EXPECT_EQ(renderer->GetLayerMask(), 1u << c.layer) << c.asked;
    }
    EXPECT_EQ(Draw(mesh, 31, 0)->GetLayerMask(), 0x80000000u) << "layer 31 is the top bit";
    // The sub-mesh loop filled nodes 0 to 4 and the layer loop started at node 5, so node 6 is the
    // renderer that asked for layer 5. Adding a sub-mesh case above shifts this index.
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetNodes()[6].layer, 5u)
        << "the node carries the renderer's layer";
}

TEST_F(IntermediateRenderers, ADestroyedMeshIsForgottenAndAChangedOneChangesNothing)
{
    Mesh* mesh = MakeMesh(1);
    IntermediateRenderer* renderer = Draw(mesh, 0, 0, nullptr, At(1, 2, 3));
    const AABB bounds = renderer->GetWorldBounds();
    ASSERT_EQ(renderer->GetMesh(), mesh);
    EXPECT_TRUE(renderer->CanBatch());

    // The triangle grows from 1 to 9 units, so bounds recomputed from the mesh would differ
    // clearly from the stored ones.
    const Vector3f moved[3] = {{0, 0, 0}, {9, 0, 0}, {0, 9, 0}};
    ASSERT_TRUE(mesh->SetVertices(moved, 3));
    EXPECT_EQ(renderer->GetWorldBounds().m_Extent, bounds.m_Extent) << "bounds fixed at creation";
    EXPECT_EQ(renderer->GetMesh(), mesh);

    DestroyObjectImmediate(mesh, true);
    m_Meshes.back() = nullptr;
    // The renderer outlives its mesh. Its reference then yields null instead of a dangling
    // pointer, and it behaves like one created without a mesh.
    EXPECT_EQ(renderer->GetMesh(), nullptr);
    EXPECT_FALSE(renderer->CanBatch());
    RenderNodeQueue queue;
    EXPECT_EQ(renderer->AddAsRenderNode(queue, 0, 0, -1), -1);
}

TEST_F(IntermediateRenderers, AMeshNodeIsAMeshRenderersNodeWithoutADefaultMaterial)
{
    Mesh* mesh = MakeMesh(2);
    // No material has the ID 12345, shadow receiving is off and the second sub-mesh is chosen. The
    // node checks below look for each of these.
    IntermediateRenderer* renderer =
        IntermediateRenderer::CreateMesh(At(0, 0, -5), mesh, 12345, 3, 0, false, 1, nullptr);
    RenderNodeQueue queue;
    const int32_t index = renderer->AddAsRenderNode(queue, kSceneIntermediateRenderers, 4, -1);
    ASSERT_EQ(index, 0);
    const RenderNode& node = queue.GetNode(0);
    EXPECT_EQ(node.rendererType, uint32_t(kRendererMesh)) << "drawn like a mesh renderer's node";
    EXPECT_EQ(node.renderer, renderer);
    EXPECT_EQ(node.nodeIndex, 4u);
    EXPECT_EQ(node.materialCount, 1);
    EXPECT_EQ(node.meshBatchKey, mesh->GetMeshIndex());
    EXPECT_NE(node.draw, nullptr);
    EXPECT_NE(node.release, nullptr);
    EXPECT_EQ(node.flags & kRenderNodeReceiveShadows, 0);
    EXPECT_EQ(queue.GetMaterials(0)[0].shared, nullptr) << "an unresolved material stays empty";
    EXPECT_EQ(queue.GetMaterials(0)[0].tagValue, -1);
    EXPECT_EQ(queue.GetSubsetIndices(0)[0], 1u);
    queue.Cleanup();
}

TEST_F(IntermediateRenderers, APropertyBlockIsCopiedUnlessItsHashIsTheRenderersOwn)
{
    IntermediateRenderer* renderer = Draw(nullptr, 0, 0);
    // Null until a block has been copied, even though the renderer already has a sheet.
    EXPECT_EQ(renderer->GetCustomProperties(), nullptr);

    ShaderPropertySheet empty(kMemShader);
    // The copy is decided by comparing hashes, so a sheet's hash must be computed after its last
    // change and before it is passed on.
    empty.ComputeHash();
    renderer->CopyPropertyBlock(empty);
    EXPECT_EQ(renderer->GetCustomProperties(), &renderer->GetPropertySheet())
        << "an equal hash copies nothing, yet the sheet is used";

    ShaderPropertySheet block(kMemShader);
    block.SetFloat(FastPropertyName{PropertyNameToID("_Glow")}, 2.5f, false);
    block.ComputeHash();
    // A render node holds the renderer's sheet: the copy goes into a sheet of the renderer's own.
    const ShaderPropertySheet* shared = renderer->GetCustomProperties();
    // This extra reference plays the part of a queued render node. It makes the sheet shared, so
    // the renderer may not overwrite it and has to switch to another one.
    const_cast<ShaderPropertySheet*>(shared)->Retain();
    renderer->CopyPropertyBlock(block);
    EXPECT_NE(renderer->GetCustomProperties(), shared);
    const ShaderPropertySheet* own = renderer->GetCustomProperties();
    const int32_t glow = own->FindFloat(FastPropertyName{PropertyNameToID("_Glow")});
    ASSERT_GE(glow, 0);
    EXPECT_EQ(*reinterpret_cast<const float*>(own->GetValueData(glow)), 2.5f);
    EXPECT_EQ(shared->FindFloat(FastPropertyName{PropertyNameToID("_Glow")}), -1)
        << "the node's sheet unchanged";
    // Gives back the reference taken above, after the last look at the old sheet.
    const_cast<ShaderPropertySheet*>(shared)->ReleaseWithLabel(kMemShader);
}

TEST_F(IntermediateRenderers, ACamerasRenderersLastItsRenderAndSceneWideOnesEveryCameraOfTheFrame)
{
    Camera* first = MakeCamera("First", 0);
    Camera* second = MakeCamera("Second", 1);
    IntermediateRenderer* own = Draw(nullptr, 0, 0, first);
    IntermediateRenderer* shared = Draw(nullptr, 0, 0);
    EXPECT_EQ(first->GetIntermediateRenderers().GetCount(), 1u);
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 1u);

    EXPECT_EQ(Culled(*first, kCameraIntermediateRenderers), std::vector<const BaseRenderer*>{own});
    EXPECT_EQ(Culled(*first, kSceneIntermediateRenderers), std::vector<const BaseRenderer*>{shared});
    EXPECT_TRUE(Culled(*second, kCameraIntermediateRenderers).empty()) << "another camera's renderer";
    EXPECT_EQ(Culled(*second, kSceneIntermediateRenderers), std::vector<const BaseRenderer*>{shared});

    // Out of view (behind the camera) a renderer is culled like any other.
    IntermediateRenderer* behind = Draw(nullptr, 0, 0, second, At(0, 0, -50));
    (void)behind;
    // This renderer is in the second camera's own list, so the empty result comes from its
    // position at z -50 and not from belonging elsewhere.
    EXPECT_TRUE(Culled(*second, kCameraIntermediateRenderers).empty());

    CameraCullingOutput results;
    first->CullForRender(results);
    // Rendering normally drops the camera's renderers. This flag keeps them, so the same renderer
    // is there for the second cull and render.
    first->Render(results, kRenderKeepIntermediateRenderers);
    results.Destroy();
    EXPECT_EQ(first->GetIntermediateRenderers().GetCount(), 1u) << "kept when asked";
    CameraCullingOutput again;
    first->CullForRender(again);
    // Rendered without the flag and from a fresh cull, since the earlier results have been
    // destroyed. From here on the pointer in own is no longer valid.
    first->Render(again, 0);
    again.Destroy();
    EXPECT_EQ(first->GetIntermediateRenderers().GetCount(), 0u) << "gone after its camera's render";
    EXPECT_EQ(Culled(*second, kSceneIntermediateRenderers), std::vector<const BaseRenderer*>{shared})
        << "the scene-wide one stays for the frame";

    // The second camera still holds the renderer behind it, because it was culled but never
    // rendered. This step is what empties its list.
    GetRenderManager()->UpdateWithoutRendering();
    EXPECT_EQ(second->GetIntermediateRenderers().GetCount(), 0u) << "a frame without rendering drops them";
    GetRendererScene().ClearIntermediateRenderers();
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 0u);
    EXPECT_TRUE(Culled(*second, kSceneIntermediateRenderers).empty());
}
} // namespace

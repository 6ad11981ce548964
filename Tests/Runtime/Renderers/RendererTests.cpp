/*
 * Checks mesh renderers from their defaults to their draws: sort keys, scene membership,
 * visibility messages, subset mapping, storage and render nodes. Scene membership is driven by
 * hand: enabling or disabling a renderer puts it on a pending list, and FlushPendingRegistrations
 * then adds or removes its node, with true for the per-frame flush and false for a culling flush.
 * The later tests use a capturing device, so that index counts and matrices of real draws can be
 * compared.
 */
#include "Runtime/Renderers/Renderer.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Renderers/MeshDrawing.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Device/DrawCapturingDevice.h"
#include "Tests/Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using RendererTest = RendererFixture;

TEST_F(RendererTest, ANewMeshRendererHasTheDefaultsAndOneEmptyMaterialSlot)
{
    MeshRenderer& renderer = MakeRenderer("plain");
    // Both halves of the key are biased by 0x8000, so layer value 0 and order 0 give 0x8000 in the
    // upper and in the lower 16 bits.
    EXPECT_EQ(renderer.GetSortKey(), 0x80008000u);
    EXPECT_EQ(renderer.GetLightmapIndex(), 0xFFFF);
    EXPECT_EQ(renderer.GetDynamicLightmapIndex(), 0xFFFF);
    const Vector4f st = renderer.GetLightmapST();
    EXPECT_EQ(std::vector<float>({st.x, st.y, st.z, st.w}), std::vector<float>({1, 1, 0, 0}));
    EXPECT_EQ(renderer.GetReflectionProbeUsage(), 1u);
    EXPECT_EQ(renderer.GetLightProbeUsage(), 1u);
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    EXPECT_EQ(renderer.GetMaterial(0).GetInstanceID(), 0);
    EXPECT_EQ(renderer.GetRendererType(), kRendererMesh);
    EXPECT_EQ(renderer.GetClassID(), MeshRenderer::kClassID);
}

TEST_F(RendererTest, SortKeysPackLayerValueAndOrderForUnsignedComparison)
{
    struct Case
    {
        int32_t layerValue;
        int16_t order;
        uint32_t key;
    };
    // The upper half is the layer value plus 0x8000 and the lower half the order plus 0x8000.
    // Layer -1 gives 0x7FFF above; order -32768 gives 0x0000 below. 40000 wraps to -25536 as a
    // 16-bit value, and -25536 + 32768 = 7232, which is 0x1C40.
    const Case cases[] = {
        {0, 0, 0x80008000u},  {0, -1, 0x80007FFFu},     {0, 32767, 0x8000FFFFu},
        {-1, 0, 0x7FFF8000u}, {1, -32768, 0x80010000u}, {0, int16_t(40000), 0x80001C40u},
    };
    MeshRenderer& renderer = MakeRenderer("sorted");
    for (const Case& c : cases)
    {
        renderer.SetSortingLayerAndOrder(c.layerValue, c.order);
        EXPECT_EQ(renderer.GetSortKey(), c.key) << c.layerValue << " " << c.order;
    }
    // Keys order as (layer value, order) does.
    for (const Case& a : cases)
        for (const Case& b : cases)
            if (a.layerValue < b.layerValue || (a.layerValue == b.layerValue && a.order < b.order))
            {
                EXPECT_LT(a.key, b.key);
            }

    // The script path truncates to 16 bits: 40000 stores -25536.
    renderer.SetSortingLayerAndOrder(0, 0);
    renderer.SetSortingOrder(int16_t(40000));
    EXPECT_EQ(renderer.GetSortingOrder(), -25536);
    EXPECT_EQ(renderer.GetSortKey(), 0x80001C40u);
    // Only the lower half changes: 0x8000 - 1 is 0x7FFF, while the layer half stays at 0x8000.
    renderer.SetSortingOrder(-1);
    EXPECT_EQ(renderer.GetSortKey(), 0x80007FFFu);
}

TEST_F(RendererTest, RegistrationWaitsForAFlushAndLeavesAtOnceOnDeactivation)
{
    MeshRenderer& renderer = MakeRenderer("registered");
    Orvel::GameObject& gameObject = *renderer.GetGameObject();
    // The two flags are independent. A renderer can be pending and registered at once, as it is
    // after being disabled, when its node stays in the scene until the next flush.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool pending;
        bool registered;
    };
    // Each step starts from the state the previous one left, so the order matters. Disabling waits
    // for a flush, while deactivating the game object removes the node at once and leaves nothing
    // pending. Toggling the renderer while its object is inactive queues nothing; reactivation
    // does.
    const Step steps[] = {
        {"activated", [] {}, true, false},
        {"culling flush", [] { Renderer::FlushPendingRegistrations(false); }, false, true},
        {"disabled", [&] { renderer.SetEnabled(false); }, true, true},
        {"frame flush", [] { Renderer::FlushPendingRegistrations(true); }, false, false},
        {"enabled", [&] { renderer.SetEnabled(true); }, true, false},
        {"flush", [] { Renderer::FlushPendingRegistrations(true); }, false, true},
        {"deactivated", [&] { gameObject.SetActive(false); }, false, false},
        {"flush while inactive", [] { Renderer::FlushPendingRegistrations(true); }, false, false},
        {"enabled while inactive", [&] { renderer.SetEnabled(false), renderer.SetEnabled(true); }, false,
         false},
        {"reactivated", [&] { gameObject.SetActive(true); }, true, false},
        {"flush again", [] { Renderer::FlushPendingRegistrations(false); }, false, true},
    };
    for (const Step& step : steps)
    {
        step.act();
        EXPECT_EQ(renderer.IsOnPendingList(), step.pending) << step.what;
        EXPECT_EQ(renderer.GetSceneHandle() >= 0, step.registered) << step.what;
        if (renderer.GetSceneHandle() >= 0)
        {
            // The handle has to lead back to this renderer; a handle that is merely non-negative
            // could belong to another node.
            EXPECT_EQ(GetRendererScene().GetNode(renderer.GetSceneHandle()).renderer, &renderer) << step.what;
        }
    }
    // No flush follows, so the empty scene shows that destruction removes the node itself.
    DestroyObjectImmediate(&gameObject, true);
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 0);
}

TEST_F(RendererTest, RemovingAVisibleRendererSendsOnBecameInvisible)
{
    MeshRenderer& renderer = MakeRenderer("seen", nullptr, true);
    // The renderer needs a node before it can be removed as a visible one.
    Renderer::FlushPendingRegistrations(true);
    // No culling runs in this test, so visibility is set by calling the renderer directly.
    renderer.RendererBecameVisible();
    EXPECT_EQ(RendererMessageProbe::Log(), (std::vector<std::string>{"visible seen"}));
    // The probe sits on the object being deactivated and must still hear the message, so it has to
    // be sent while the probe can receive it.
    renderer.GetGameObject()->SetActive(false);
    EXPECT_EQ(RendererMessageProbe::Log(), (std::vector<std::string>{"visible seen", "invisible seen"}));
    EXPECT_FALSE(renderer.IsVisible());
    EXPECT_EQ(renderer.GetSceneHandle(), -1);
}

TEST_F(RendererTest, ARendererThatJoinsDuringAFlushWaitsForThePerFrameFlush)
{
    MeshRenderer& seen = MakeRenderer("seen", nullptr, true);
    MeshRenderer& late = MakeRenderer("late");
    Renderer::FlushPendingRegistrations(true);
    // The late renderer is taken out of the scene completely first, so that enabling it inside the
    // handler is a new join and not the cancelling of a pending removal.
    late.SetEnabled(false);
    Renderer::FlushPendingRegistrations(true);
    ASSERT_EQ(late.GetSceneHandle(), -1);
    seen.RendererBecameVisible();
    // Disabling the seen renderer makes the flush take it out; its
    // became-invisible handler enables the late one in the middle of the walk.
    RendererMessageProbe::Actions()["invisible seen"] = [&] { late.SetEnabled(true); };
    seen.SetEnabled(false);
    // The walk reaches the seen renderer, removes it and sends the message, and the action then
    // enables the late one. The late renderer goes to a deferred list that this walk does not
    // visit, yet IsOnPendingList still answers true for it.
    Renderer::FlushPendingRegistrations(false);
    EXPECT_EQ(seen.GetSceneHandle(), -1);
    EXPECT_EQ(late.GetSceneHandle(), -1);
    EXPECT_TRUE(late.IsOnPendingList());
    Renderer::FlushPendingRegistrations(false); // culling flushes leave the deferred list alone
    EXPECT_EQ(late.GetSceneHandle(), -1);
    // The per-frame flush takes in the deferred list as well, so the late renderer gets its node
    // here.
    Renderer::FlushPendingRegistrations(true);
    EXPECT_GE(late.GetSceneHandle(), 0);

    // A renderer that a handler takes off the list before the walk reaches it is not visited.
    MeshRenderer& first = MakeRenderer("first", nullptr, true);
    MeshRenderer& second = MakeRenderer("second");
    Renderer::FlushPendingRegistrations(true);
    first.RendererBecameVisible();
    // The second renderer no longer exists once this action returns, so the walk must not go on
    // with a pointer to it that was taken before the handler ran.
    RendererMessageProbe::Actions()["invisible first"] = [&]
    { DestroyObjectImmediate(second.GetGameObject(), true); };
    // Disabled before the first one, it lies behind it in the list and is still pending when the
    // handler destroys it.
    second.SetEnabled(false);
    first.SetEnabled(false); // joins in front: visited first
    Renderer::FlushPendingRegistrations(true);
    // Only the first renderer is checked, since the reference to the second one is dangling by
    // now.
    EXPECT_EQ(first.GetSceneHandle(), -1);
}

TEST_F(RendererTest, SubsetIndicesFollowTheMaterialCount)
{
    MeshRenderer& renderer = MakeRenderer("batched");
    renderer.SetMaterialCount(2);
    renderer.SetSubsetIndex(0, 5);
    renderer.SetSubsetIndex(1, 6);
    // Growing the count keeps the stored entries and gives the new slot its own index, hence 5, 6,
    // 2.
    renderer.SetMaterialCount(3);
    EXPECT_EQ(std::vector<int32_t>(
                  {renderer.GetSubsetIndex(0), renderer.GetSubsetIndex(1), renderer.GetSubsetIndex(2)}),
              std::vector<int32_t>({5, 6, 2}));

    // An index past the count only fills the identity mapping.
    MeshRenderer& other = MakeRenderer("other");
    other.SetMaterialCount(2);
    other.SetSubsetIndex(7, 3);
    EXPECT_TRUE(other.HasSubsetIndices());
    EXPECT_EQ(std::vector<int32_t>({other.GetSubsetIndex(0), other.GetSubsetIndex(1)}),
              std::vector<int32_t>({0, 1}));
    // Clearing removes the mapping as a whole, which is a different state from a stored identity
    // mapping.
    other.ClearSubsetIndices();
    EXPECT_FALSE(other.HasSubsetIndices());
}

// Makes a renderer that belongs to no game object. ResetFull is called by hand here to bring the
// fields to their defaults. The caller owns the result and has to destroy it, as the fixture does
// not know of it.
MeshRenderer* ProduceDetachedRenderer()
{
    auto* renderer = static_cast<MeshRenderer*>(
        Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    renderer->ResetFull();
    return renderer;
}

TEST_F(RendererTest, StoredRenderersReadBackAndDamagedBytesNeverBreakThem)
{
    MeshRenderer* source = ProduceDetachedRenderer();
    source->SetMaterialCount(2);
    // The reference is just the ID 77; the test makes no material for it, and storing and reading
    // must keep the number all the same.
    source->SetMaterial(PPtr<Orvel::Material>(77), 1);
    // Setting slot 0 alone creates a mapping for both slots. Slot 1 receives its own index, so
    // both slots read 1 after the round trip.
    source->SetSubsetIndex(0, 1);
    source->SetSortingOrder(-3);
    source->SetLightmapIndex(4);
    source->SetCastShadows(2);
    const dynamic_array<uint8_t> bytes = WriteToBytes(*source);
    MeshRenderer* copy = ProduceDetachedRenderer();
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*copy, bytes));
    copy->CheckConsistency();
    EXPECT_EQ(copy->GetMaterialCount(), 2);
    EXPECT_EQ(copy->GetMaterial(1).GetInstanceID(), 77);
    EXPECT_EQ(copy->GetSubsetIndex(0), 1);
    EXPECT_EQ(copy->GetSubsetIndex(1), 1);
    EXPECT_EQ(copy->GetSortingOrder(), -3);
    EXPECT_EQ(copy->GetLightmapIndex(), 4);
    EXPECT_EQ(copy->GetCastShadows(), 2);
    EXPECT_EQ(copy->GetLightProbeUsage(), 1u);
    // Writing the copy again and comparing all bytes also covers stored fields that have no check
    // of their own above.
    const dynamic_array<uint8_t> again = WriteToBytes(*copy);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()));

    // Every byte set to 0xFF and every truncation: the read stays in its
    // bytes, the flags stay 0 or 1 and the subsets match the materials.
    LogCapture capture;
    // The hook gets no capture object passed in, so Current has to point at one before the hook is
    // installed.
    LogCapture::Current() = &capture;
    SetConsolePrintHook(&LogCapture::ConsoleHook);
    // Pass i below the size sets byte i to 0xFF. The single extra pass at i equal to the size
    // keeps the first half of the bytes instead.
    for (size_t i = 0; i <= bytes.size(); ++i)
    {
        dynamic_array<uint8_t> damaged = bytes;
        if (i < bytes.size())
            damaged[i] = 0xFF;
        else
            damaged.resize_uninitialized(bytes.size() / 2);
        MeshRenderer* read = ProduceDetachedRenderer();
        // The results of both reads are ignored, because damaged bytes may be refused or accepted.
        // The second read uses the same object, so it starts from whatever the first one left
        // there.
        ReadFromBytes<BinaryStreamReader>(*read, damaged);
        ReadFromBytes<SwappedBinaryStreamReader>(*read, damaged);
        // The checks below apply to the state after this call, not to the raw values that were
        // read.
        read->CheckConsistency();
        EXPECT_LE(read->GetLightProbeUsage(), 1u) << i;
        // A renderer without a mapping passes. With one, the slot of the last material must have
        // an entry that is not negative, so a mapping shorter than the material count is caught.
        EXPECT_TRUE(!read->HasSubsetIndices() || read->GetSubsetIndex(read->GetMaterialCount() - 1) >= 0)
            << i;
        // Runs on a renderer with no game object and with whatever values survived. No result is
        // checked; the test only needs it to return.
        read->UpdateTransformInfo();
        DestroyObjectInstance(read);
    }
    // The capture is a local, so the hook and the pointer to it are cleared before it goes out of
    // scope.
    SetConsolePrintHook(nullptr);
    LogCapture::Current() = nullptr;
    // Some of the damaged reads are expected to print to the console; an empty capture would mean
    // the damage went unnoticed.
    EXPECT_FALSE(capture.console.empty());
    DestroyObjectInstance(copy);
    DestroyObjectInstance(source);
}

class MeshRendererTest : public RendererFixture
{
protected:
    DrawCapturingDevice device;
    // Built from the device, so it must be declared after it. Members are destroyed in reverse
    // order, which lets the device outlive this object.
    ScopedCurrentDevice current{device};
};

TEST_F(MeshRendererTest, AMeshRendererAddedAfterTheFilterDrawsTheFiltersMesh)
{
    Mesh& mesh = MakeMesh("quad");
    // Four vertices and two triangles that share the edge 0-2, hence the 6 indices expected in the
    // draw.
    BuildTestMesh(mesh, 4, false, {{kTopologyTriangles, {0, 1, 2, 0, 2, 3}}});
    Orvel::GameObject* gameObject = CreateGameObject("late renderer", {"Transform", "MeshFilter"});
    static_cast<MeshFilter*>(gameObject->FindComponentOfClass(MeshFilter::kClassID))->SetMesh(&mesh);
    std::string error;
    // The mesh was set while the object had no renderer, so no later call hands it over; the
    // renderer has to fetch it from the filter when it is added.
    auto* renderer = static_cast<MeshRenderer*>(AddComponent(*gameObject, MeshRenderer::kClassID, error));
    ASSERT_NE(renderer, nullptr) << error;
    EXPECT_EQ(renderer->GetCachedMesh(), &mesh);

    ChannelAssigns channels;
    channels.Bind(0, 0);
    renderer->Render(0, channels);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].range.indexCount, 6u);

    // A deleted mesh is forgotten: nothing drawn, no node.
    DestroyObjectInstance(&mesh);
    // The test destroyed the mesh itself, so the fixture's list is emptied to keep TearDown from
    // destroying it again.
    m_Meshes.clear();
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    device.draws.clear();
    renderer->Render(0, channels);
    RenderNodeQueue queue;
    // Without a mesh the call returns -1 and must not leave a half-filled node in the queue.
    EXPECT_EQ(renderer->AddAsRenderNode(queue, 0, 0, -1), -1);
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(queue.GetNodeCount(), 0u);
}

TEST_F(MeshRendererTest, ARendererFollowsItsMeshThroughTheMeshsUserList)
{
    Mesh& first = MakeMesh("first");
    BuildTestMesh(first, 3, false, {{kTopologyTriangles, {0, 1, 2}}});
    Mesh& second = MakeMesh("second");
    BuildTestMesh(second, 3, false, {{kTopologyTriangles, {0, 1, 2}}});
    MeshRenderer& renderer = MakeRenderer("follower", &first);
    // The filter refers to the mesh too, but the one entry belongs to the renderer.
    ASSERT_EQ(first.GetObjectUsers().GetEntryCount(), 1);
    EXPECT_EQ(first.GetObjectUsers().GetPeerOwner(0), &renderer);

    // A bounds change reaches the renderer as a message.
    AABB bounds;
    // Computing the world bounds clears the dirty flag. Without this call the check after
    // RecalculateBounds could pass on a flag that was set all along.
    renderer.GetWorldAABB(bounds);
    ASSERT_FALSE(renderer.IsBoundsDirty());
    first.RecalculateBounds();
    EXPECT_TRUE(renderer.IsBoundsDirty());

    auto* filter =
        static_cast<MeshFilter*>(renderer.GetGameObject()->FindComponentOfClass(MeshFilter::kClassID));
    filter->SetMesh(&second);
    EXPECT_EQ(first.GetObjectUsers().GetEntryCount(), 0) << "the old mesh no longer tells it";
    EXPECT_EQ(second.GetObjectUsers().GetEntryCount(), 1);
    // Cleared again after the mesh change, so that only a message from the first mesh could set
    // the flag now.
    renderer.GetWorldAABB(bounds);
    first.RecalculateBounds();
    EXPECT_FALSE(renderer.IsBoundsDirty());

    // The meshes belong to the fixture and outlive the game object, so the second one can still be
    // asked for its users.
    DestroyObjectImmediate(renderer.GetGameObject(), false);
    EXPECT_EQ(second.GetObjectUsers().GetEntryCount(), 0) << "a destroyed renderer leaves the list";
}

TEST_F(MeshRendererTest, StaticBatchingBoundsAndAMeshChangeDropsTheSubsets)
{
    Mesh& combined = MakeMesh("combined");
    // Sub-mesh 0 spans x 0..2, sub-mesh 1 x 3..5 (x is the vertex number).
    BuildTestMesh(combined, 6, false, {{kTopologyTriangles, {0, 1, 2}}, {kTopologyTriangles, {3, 4, 5}}});
    MeshRenderer& renderer = MakeRenderer("batched", &combined);
    renderer.SetMaterialCount(2);
    // Slots 0 and 1 map to sub-meshes 0 and 1, so the local bounds join x 0..2 with x 3..5 and
    // give 0..5.
    renderer.SetSubsetIndex(0, 0);
    renderer.SetSubsetIndex(1, 1);
    renderer.UpdateLocalAABB();
    EXPECT_EQ(renderer.GetLocalBounds().GetMin().x, 0.0f);
    EXPECT_EQ(renderer.GetLocalBounds().GetMax().x, 5.0f);
    EXPECT_EQ(renderer.GetStaticBatchMeshID(), uint32_t(combined.GetInstanceID()));
    renderer.SetMaterialCount(1);
    // The one slot left now points at sub-mesh 1, so the bounds begin at x = 3 and no longer
    // include sub-mesh 0.
    renderer.SetSubsetIndex(0, 1);
    renderer.UpdateLocalAABB();
    EXPECT_EQ(renderer.GetLocalBounds().GetMin().x, 3.0f);

    Mesh& other = MakeMesh("other");
    BuildTestMesh(other, 3, false, {{kTopologyTriangles, {0, 1, 2}}});
    static_cast<MeshFilter*>(renderer.GetGameObject()->FindComponentOfClass(MeshFilter::kClassID))
        ->SetMesh(&other);
    // The old mapping named sub-meshes of the combined mesh, which mean nothing in the new one.
    // Without a mapping the batch mesh ID is 0 and slot 0 answers with its own index.
    EXPECT_FALSE(renderer.HasSubsetIndices());
    EXPECT_EQ(renderer.GetStaticBatchMeshID(), 0u);
    EXPECT_EQ(renderer.GetSubsetIndex(0), 0);
}

TEST_F(MeshRendererTest, RenderNodesCarryTheMeshAndReleaseTheirReferences)
{
    Mesh& mesh = MakeMesh("node mesh");
    BuildTestMesh(mesh, 3, false, {{kTopologyTriangles, {0, 1, 2}}});
    mesh.AfterLoad(0); // takes its mesh index
    MeshRenderer& renderer = MakeRenderer("node", &mesh);
    renderer.GetGameObject()->GetTransform()->SetPosition(Vector3f(4, 0, 0));
    // This reference belongs to the test and is part of the count in "before"; the last line of
    // the test gives it back.
    SharedMeshRenderingData* rendering = mesh.AcquireSharedMeshRenderingData();
    const int32_t before = rendering->GetRefCount();

    RenderNodeQueue queue;
    const int32_t index = renderer.AddAsRenderNode(queue, 1, 2, -1);
    ASSERT_EQ(index, 0);
    const RenderNode& node = queue.GetNode(0);
    EXPECT_EQ(node.rendererType, uint32_t(kRendererMesh));
    EXPECT_EQ(node.staticBatchMeshID, 0u);
    // Rules out an index of 0, so that the next comparison cannot pass merely because both sides
    // were left at zero.
    EXPECT_NE(mesh.GetMeshIndex(), 0u);
    EXPECT_EQ(node.meshBatchKey, mesh.GetMeshIndex());
    // Row 0, column 3 holds the x translation, which is the 4 given to SetPosition.
    EXPECT_EQ(node.worldMatrix.Get(0, 3), 4.0f);
    EXPECT_EQ(GetMeshRenderNodeData(queue, 0).mesh, &mesh);
    EXPECT_EQ(GetMeshRenderNodeData(queue, 0).rendererInstanceID, renderer.GetInstanceID());
    // The node holds one reference of its own, which keeps the rendering data alive until the
    // queue is cleaned up.
    EXPECT_EQ(rendering->GetRefCount(), before + 1);

    ChannelAssigns channels;
    channels.Bind(0, 0);
    // The node draws through its own function with the queue and its index; the renderer is not
    // passed.
    node.draw(queue, 0, channels, 0);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].world.Get(0, 3), 4.0f);
    // Cleanup releases the node's reference, so the count returns to its earlier value. The node
    // reference must not be used after this.
    queue.Cleanup();
    EXPECT_EQ(rendering->GetRefCount(), before);
    rendering->Release();
}
} // namespace

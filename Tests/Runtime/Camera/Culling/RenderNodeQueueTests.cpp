/*
 * Checks the culling queue that turns renderers into draw nodes, and the renderer state those
 * nodes are filled from. Adding a renderer appends one node and, when it has materials, puts its
 * per-slot material and subset arrays in a shared byte buffer that nodes address by offset. A node
 * holds references on the property sheet and materials it uses, and Cleanup gives them back after
 * running the node's release callback. Reference counts read before and after Cleanup are
 * therefore the main evidence in these tests.
 */
#include "Runtime/Camera/Culling/RenderNodeQueue.h"

#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/TestRenderer.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class RenderNodeQueueTest : public ShaderAssetTesting::ShaderAssetTest
{
};

TEST(RenderNodeQueueGrowth, NodesDoubleFromOneAndEmptyAllocationsChangeNothing)
{
    RenderNodeQueue queue;
    std::vector<size_t> capacities;
    for (int i = 0; i < 5; ++i)
    {
        queue.PushBackNode();
        capacities.push_back(queue.GetNodeCapacity());
    }
    // Capacity is read after each push: the third push grows it from 2 to 4, the fourth fits, and
    // the fifth grows it to 8.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8}));

    EXPECT_EQ(queue.AllocateData(0), 0);
    const int32_t first = queue.AllocateData(5);
    EXPECT_EQ(first, 0);
    // An empty allocation answers the current end as it is, without rounding: 5 here, not 16, and
    // the size stays 5. The next real block of 8 bytes starts at 5 rounded up to 16.
    EXPECT_EQ(queue.AllocateData(0), 5);
    EXPECT_EQ(queue.GetDataSize(), 5u);
    const int32_t second = queue.AllocateData(8);
    EXPECT_EQ(second, 16) << "each block starts on 16 bytes";
    // The block is addressed through its offset again after the growth below, because a pointer
    // taken now need not survive it.
    queue.GetData(first)[4] = 7;
    queue.AllocateData(1000); // growth keeps what the offsets address
    EXPECT_EQ(queue.GetData(first)[4], 7);
}

TEST_F(RenderNodeQueueTest, NodesCopyTheRendererAndResolveEachMaterialSlot)
{
    Orvel::Material* material = Keep(Orvel::Material::CreateMaterial(nullptr, 0));
    // Tag 5 is the key passed as the last argument when the nodes are added, so 42 should turn up
    // as this slot's tagValue.
    material->SetTag(5, 42);
    ShaderPropertySheet* sheet = OrvelNew<ShaderPropertySheet>(kMemShader, kMemShader);

    TestRenderer renderer(AABB{{1, 2, 3}, {1, 1, 1}});
    // Three slots for three cases: a live material, no material, and an ID that no object has. All
    // three must still produce an entry.
    renderer.SetMaterials({material->GetInstanceID(), 0, 999999});
    renderer.SetSubsetOffset(10);
    renderer.SetCastShadows(2);
    renderer.SetCustomProperties(sheet);
    TestRenderer empty(AABB{{0, 0, 0}, {1, 1, 1}});
    empty.SetReceiveShadows(false);

    RenderNodeQueue queue;
    EXPECT_EQ(renderer.AddAsRenderNode(queue, 1, 7, 5), 0);
    EXPECT_EQ(renderer.updates, 1);
    EXPECT_FALSE(renderer.IsTransformDirty() || renderer.IsBoundsDirty());
    const size_t dataBefore = queue.GetDataSize();
    EXPECT_EQ(queue.AddRenderNode(empty, 0, 0, 5), 1u);

    // Taken only after both adds: the second one grows the node array from 1 to 2, which may move
    // the nodes.
    const RenderNode& node = queue.GetNode(0);
    EXPECT_EQ(node.listIndex, 1u);
    EXPECT_EQ(node.nodeIndex, 7u);
    EXPECT_EQ(node.renderer, &renderer);
    EXPECT_EQ(node.worldBounds.m_Center, Vector3f(1, 2, 3));
    EXPECT_EQ(node.worldMatrix.GetPosition(), Vector3f(1, 2, 3));
    // A shadow casting mode of 2 gives the two-sided flag. The other renderer keeps the default
    // mode 1 with receiving turned off, and its flags are 0.
    EXPECT_EQ(node.flags, kRenderNodeTwoSidedShadows | kRenderNodeReceiveShadows);
    EXPECT_EQ(node.probeIndex, -1);
    EXPECT_EQ(node.probeTexture, ~uint64_t(0));
    EXPECT_EQ(node.customProperties, sheet);
    // One reference belongs to the renderer and one to the node.
    EXPECT_EQ(sheet->GetRefCount(), 2);
    ASSERT_EQ(node.materialCount, 3);
    SharedMaterialData* fallback = &Keep(Orvel::Material::GetDefault())->GetSharedMaterialData();
    const RenderNodeMaterial* entries = queue.GetMaterials(0);
    EXPECT_EQ(entries[0].shared, &material->GetSharedMaterialData());
    EXPECT_EQ(entries[0].tagValue, 42);
    for (int slot : {1, 2}) // none, and an ID that resolves to nothing
    {
        EXPECT_EQ(entries[slot].shared, fallback) << slot;
        EXPECT_EQ(entries[slot].tagValue, -1) << slot;
    }
    // Subset indices run on from the renderer's offset: 10 + slot 2 = 12.
    EXPECT_EQ(queue.GetSubsetIndices(0)[2], 12u);

    // Zero materials: offsets at the end of the data, nothing allocated.
    const RenderNode& bare = queue.GetNode(1);
    EXPECT_EQ(bare.materialCount, 0);
    EXPECT_EQ(bare.materialDataOffset, dataBefore);
    EXPECT_EQ(bare.subsetDataOffset, dataBefore);
    EXPECT_EQ(bare.flags, 0);
    EXPECT_EQ(queue.GetDataSize(), dataBefore);

    // Only slot 0 uses this material, so Cleanup must lower its count by exactly one.
    const int32_t sharedRefs = material->GetSharedMaterialData().GetRefCount();
    queue.Cleanup();
    EXPECT_EQ(queue.GetNodeCount(), 0u);
    EXPECT_EQ(sheet->GetRefCount(), 1);
    EXPECT_EQ(material->GetSharedMaterialData().GetRefCount(), sharedRefs - 1);
}

// Counts calls of the clean-up callback and what the node still held then.
struct CleanupLog
{
    // Static because the node's release callback is a plain function that gets no context beyond
    // the queue and index. It outlives a test, so the test clears it first.
    static inline std::vector<int32_t> sheetRefsSeen;
    static void Release(RenderNodeQueue& queue, uint32_t nodeIndex)
    {
        // Needs a node with a property sheet, as the pointer is followed unchecked.
        sheetRefsSeen.push_back(queue.GetNode(nodeIndex).customProperties->GetRefCount());
    }
};

TEST(RenderNodeQueueCleanup, EachCallbackRunsOnceBeforeTheNodesReferencesGo)
{
    ShaderPropertySheet* sheet = OrvelNew<ShaderPropertySheet>(kMemShader, kMemShader);
    TestRenderer renderer;
    renderer.SetCustomProperties(sheet);
    CleanupLog::sheetRefsSeen.clear();
    {
        // The queue's scope ends before the log is checked, so a callback run again by its
        // destruction would show up as an extra entry.
        RenderNodeQueue queue;
        for (int i = 0; i < 3; ++i)
        {
            const uint32_t index = queue.AddRenderNode(renderer, 0, uint32_t(i), -1);
            queue.GetNode(index).release = &CleanupLog::Release;
        }
        // The renderer's own reference plus one for each of the three nodes.
        EXPECT_EQ(sheet->GetRefCount(), 4);
        queue.Cleanup();
        queue.Cleanup(); // nothing left to release
    }
    // Each callback still sees its own node's reference, while those of the nodes cleaned up
    // before it are gone: 4, then 3, then 2. A queue that dropped references first would log 3, 2,
    // 1.
    EXPECT_EQ(CleanupLog::sheetRefsSeen, (std::vector<int32_t>{4, 3, 2}));
    EXPECT_EQ(sheet->GetRefCount(), 1);
}

TEST(BaseRendererState, DefaultsSortKeyAndLazyBounds)
{
    TestRenderer renderer(AABB{{5, 0, 0}, {2, 2, 2}}, 3);
    // Layer sits in the high 16 bits and order in the low 16, each offset by 0x8000, so that
    // signed values sort correctly as unsigned. Layer 0 and order 0 give 0x8000 twice; below, -1
    // gives 0x7FFF and -2 gives 0x7FFE.
    EXPECT_EQ(renderer.GetSortKey(), 0x80008000u);
    EXPECT_EQ(renderer.GetLightmapIndex(), 0xFFFF);
    EXPECT_EQ(renderer.GetLightmapST(), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(renderer.GetCastShadows(), 1);
    EXPECT_EQ(renderer.GetSceneHandle(), -1);
    EXPECT_EQ(renderer.GetSortBias(), Vector4f());
    renderer.SetSortingLayerAndOrder(-1, -2);
    EXPECT_EQ(renderer.GetSortKey(), (0x7FFFu << 16) | 0x7FFEu);

    AABB bounds;
    renderer.GetWorldAABB(bounds);
    renderer.GetWorldAABB(bounds);
    EXPECT_EQ(renderer.updates, 1) << "refreshed once, then clean";
    EXPECT_EQ(bounds.m_Center, Vector3f(5, 0, 0));
    // New bounds make the cached ones stale, so the next read refreshes a second time.
    renderer.SetBounds(AABB{{-5, 0, 0}, {1, 1, 1}});
    renderer.GetWorldAABB(bounds);
    EXPECT_EQ(renderer.updates, 2);
    EXPECT_EQ(bounds.m_Center, Vector3f(-5, 0, 0));
}
} // namespace

namespace
{
// The anchor replaces only the centre of the node's box; the extent still comes from the renderer.
// An anchor ID that resolves to nothing leaves the renderer's own centre in place.
TEST_F(RenderNodeQueueTest, AProbeAnchorPlacesTheNodesBoundsWithoutAProbe)
{
    Transform* anchor = Produce<Transform>();
    anchor->SetPosition({7, 8, 9});
    TestRenderer anchored(AABB{{1, 2, 3}, {1, 1, 1}});
    anchored.SetProbeAnchor(PPtr<Transform>(anchor->GetInstanceID()));
    TestRenderer gone(AABB{{1, 2, 3}, {1, 1, 1}});
    gone.SetProbeAnchor(PPtr<Transform>(123456)); // resolves to nothing

    RenderNodeQueue queue;
    queue.AddRenderNode(anchored, 0, 0, -1);
    queue.AddRenderNode(gone, 0, 1, -1);
    EXPECT_EQ(queue.GetNode(0).worldBounds.m_Center, Vector3f(7, 8, 9));
    EXPECT_EQ(queue.GetNode(0).worldBounds.m_Extent, Vector3f(1, 1, 1));
    EXPECT_EQ(anchored.GetWorldBounds().m_Center, Vector3f(1, 2, 3)) << "the renderer keeps its own";
    EXPECT_EQ(queue.GetNode(1).worldBounds.m_Center, Vector3f(1, 2, 3));
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(queue.GetNode(i).probeIndex, -1);
}
} // namespace

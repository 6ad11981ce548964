/*
 * Checks how DrawMeshRenderersBatched splits a run of mesh items into static batches, dynamic
 * batches and single draws. The tests build small meshes and renderers, wrap them in BatchInstance
 * items and pass them to Draw, which returns the log that BatchRecordingDevice fills as the draws
 * arrive. The log lines give the order and size of the draws, and the kept positions let one test
 * compare batched with unbatched output. Draw empties both records first, so positions needed
 * after a second run have to be copied. The tests at the end call the channel-mask and
 * vertex-bound helpers directly, without a device.
 */
#include "Runtime/Renderers/MeshBatching.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Math/Quaternionf.h"
#include "Tests/Runtime/Graphics/Device/DrawCapturingDevice.h"
#include "Tests/Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Tells the draws of a run apart: "single <ranges>" for a draw outside a
// dynamic batch, "dynamic <meshes> <vertices>" for a dynamic batch. It
// batches as a device whose draws reach a driver does (no vertex-channel
// limit of its own), unless ownLimit asks for the recording device's. Each
// draw's vertices, placed in the world, are kept in drawn.
class BatchRecordingDevice : public RecordingGfxDevice
{
public:
    BatchRecordingDevice() : RecordingGfxDevice(Options{kGfxRendererNone, 0, 0, nullptr}) {}

    uint32_t GetDynamicBatchVertexChannelLimit() const override
    {
        // UINT32_MAX takes the vertex-channel limit out of play, so tests that leave ownLimit
        // false meet just the other bounds, such as 300 vertices a mesh.
        return ownLimit ? RecordingGfxDevice::GetDynamicBatchVertexChannelLimit() : UINT32_MAX;
    }
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                     const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override
    {
        // The streamCount test stands in the loop condition because streams[0] exists only when
        // there is at least one stream. This runs for batch draws as well as single ones, so drawn
        // covers both.
        for (int32_t i = 0; streamCount > 0 && i < rangeCount; ++i)
            KeepDrawnVertices(streams[0], ranges[i]);
        // A draw issued while a dynamic batch is being ended belongs to that batch, whose entry
        // EndDynamicBatching has already logged. A call outside a batch with ranges of 3 and 4
        // vertices gives "draw 3 4".
        if (!m_InBatch)
        {
            std::string entry = "draw";
            for (int32_t i = 0; i < rangeCount; ++i)
                entry += " " + std::to_string(ranges[i].vertexCount);
            log.push_back(entry);
        }
        RecordingGfxDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration,
                                        channels);
    }
    void BeginDynamicBatching(const ChannelAssigns& channels, uint32_t channelMask, uint32_t vertexStride,
                              VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                              int32_t primitiveType) override
    {
        // The vertex total is the one announced at the start of the batch, not a sum over its
        // meshes. The mesh count goes back to 0 so that one batch does not carry over into the
        // next.
        m_BatchVertices = maxVertices;
        m_BatchMeshes = 0;
        RecordingGfxDevice::BeginDynamicBatching(channels, channelMask, vertexStride, declaration,
                                                 maxVertices, maxIndices, primitiveType);
    }
    void DynamicBatchMesh(const Matrix4x4f& matrix, const MeshVertexData& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                          uint32_t transformType) override
    {
        ++m_BatchMeshes;
        RecordingGfxDevice::DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount,
                                             transformType);
    }
    void EndDynamicBatching(uint32_t transformType) override
    {
        log.push_back("dynamic " + std::to_string(m_BatchMeshes) + " " + std::to_string(m_BatchVertices));
        // Raised around the base call alone. Were it left up, the next single draw would be
        // missing from the log.
        m_InBatch = true;
        RecordingGfxDevice::EndDynamicBatching(transformType);
        m_InBatch = false;
    }

    std::vector<std::string> log;
    std::vector<Vector3f> drawn;
    bool ownLimit = false;

private:
    // The positions (the first three floats of each vertex of stream 0) under the world matrix.
    void KeepDrawnVertices(const GfxVertexStream& stream, const DrawBuffersRange& range)
    {
        // Reads the vertices back from the buffer's bytes, so it has to run while the buffer still
        // holds this draw's data and the world matrix is the one set for it. DrawBuffers calls it
        // before passing the draw on.
        const std::vector<uint8_t>& bytes = GetBufferBytes(stream.buffer);
        for (uint32_t v = 0; v < range.vertexCount; ++v)
        {
            // Base and first vertex are both counted in vertices, so their sum is scaled by the
            // stride once: base 0, first 8, v 1 and a stride of 24 give byte 216. The cast comes
            // first, so the product is computed in size_t.
            const size_t at = size_t(range.baseVertex + range.firstVertex + v) * stream.stride;
            Vector3f position;
            // On failure this leaves the function before the copy, so nothing past the end is read
            // and drawn comes up short. The ASSERT macros need a function returning void, so this
            // one has to stay that way.
            ASSERT_LE(at + sizeof(position), bytes.size());
            std::memcpy(&position, bytes.data() + at, sizeof(position));
            drawn.push_back(GetWorldMatrix().MultiplyPoint3(position));
        }
    }

    bool m_InBatch = false;
    uint32_t m_BatchVertices = 0;
    int32_t m_BatchMeshes = 0;
};

class MeshBatchingTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // The default channels live in process-wide capabilities. They are saved before being
        // zeroed and put back in TearDown, so that other tests find the value they had.
        m_DefaultChannels = GetGraphicsCaps().defaultVertexChannels;
        GetGraphicsCaps().defaultVertexChannels = 0;
        channels.Bind(0, 0);
    }
    void TearDown() override
    {
        GetGraphicsCaps().defaultVertexChannels = m_DefaultChannels;
        RendererFixture::TearDown();
    }

    // A mesh of n vertices (with normals when asked) and one triangle list
    // using all of them; sparse: one triangle spanning them.
    Mesh& SmallMesh(const char* name, uint32_t vertices, bool withNormals = false, int32_t topology = 0,
                    bool sparse = false)
    {
        Mesh& mesh = MakeMesh(name);
        std::vector<uint32_t> indices;
        // Whole triples first, then one triangle over the last three vertices when the count is no
        // multiple of 3. Eight vertices give 0-1-2, 3-4-5 and 5-6-7, nine indices in all. At least
        // three vertices are needed: with two, vertices - 3 would wrap around.
        for (uint32_t i = 0; i + 2 < vertices; i += 3)
            indices.insert(indices.end(), {i, i + 1, i + 2});
        if (vertices % 3 != 0)
            indices.insert(indices.end(), {vertices - 3, vertices - 2, vertices - 1});
        if (topology == kTopologyLineStrip)
            indices = {0, 1, 2};
        // Replaces the list built above. 300 vertices come down to the indices 0, 150 and 299,
        // which keeps the vertex count high and the index count low.
        if (sparse)
            indices = {0, vertices / 2, vertices - 1};
        BuildTestMesh(mesh, vertices, withNormals, {{topology, indices}});
        return mesh;
    }
    // The matrix is identity whatever transformType says. Neither is derived from the other, so a
    // caller that changes the matrix must pass a fitting type itself.
    BatchInstance Item(MeshRenderer& renderer, uint32_t transformType = 0, int32_t subMesh = 0)
    {
        BatchInstance item;
        item.matrix.SetIdentity();
        item.renderer = &renderer;
        item.subMesh = subMesh;
        item.transformType = transformType;
        return item;
    }
    // Returns a copy of the log, so the results of two runs can be held side by side. The
    // positions stay in device.drawn until the next call clears them, and the frame statistics are
    // not reset here.
    std::vector<std::string> Draw(const std::vector<BatchInstance>& items, bool allowDynamic = true)
    {
        device.log.clear();
        device.drawn.clear();
        DrawMeshRenderersBatched(items.data(), uint32_t(items.size()), channels, allowDynamic, true);
        return device.log;
    }

    BatchRecordingDevice device;
    // Declared after device, so it is destroyed first, while the device still exists.
    ScopedCurrentDevice current{device};
    ChannelAssigns channels;
    uint32_t m_DefaultChannels = 0;
};

using Log = std::vector<std::string>;

// Sub-mesh 0 uses vertices 0 to 2 and sub-mesh 1 vertices 3 to 6, so one log line with ranges of 3
// and 4 shows that both renderers went out in one call.
TEST_F(MeshBatchingTest, TwoStaticRenderersOfOneCombinedMeshAreOneDrawWithTwoRanges)
{
    Mesh& combined = MakeMesh("combined");
    BuildTestMesh(combined, 7, false,
                  {{kTopologyTriangles, {0, 1, 2}}, {kTopologyTriangles, {3, 4, 5, 4, 5, 6}}});
    MeshRenderer& a = MakeRenderer("a", &combined);
    MeshRenderer& b = MakeRenderer("b", &combined);
    a.SetSubsetIndex(0, 0);
    b.SetSubsetIndex(0, 1);
    EXPECT_EQ(Draw({Item(a, 0, a.GetSubsetIndex(0)), Item(b, 0, b.GetSubsetIndex(0))}), (Log{"draw 3 4"}));
    EXPECT_EQ(device.GetFrameStats().GetBatches().calls, 1);

    // Through render nodes, as the render loop hands them over.
    RenderNodeQueue queue;
    std::vector<BatchInstance> nodes = {Item(a, 0, 0), Item(b, 0, 1)};
    // Each item must carry the index its own node got, since batchDraw is handed the queue and the
    // items and needs that index to link them.
    for (BatchInstance& item : nodes)
        item.nodeIndex =
            uint32_t(static_cast<MeshRenderer*>(item.renderer)->AddAsRenderNode(queue, 0, 0, -1));
    EXPECT_EQ(queue.GetNode(0).staticBatchMeshID, uint32_t(combined.GetInstanceID()));
    device.log.clear();
    // Called through the node and not through Draw, which is why the log is cleared by hand just
    // before.
    queue.GetNode(0).batchDraw(queue, nodes.data(), 2, channels, true);
    EXPECT_EQ(device.log, (Log{"draw 3 4"}));

    // Another mesh between them splits the batch.
    Mesh& other = SmallMesh("other", 3);
    MeshRenderer& between = MakeRenderer("between", &other);
    // Dynamic batching is off so that the split depends on the meshes alone and small ones cannot
    // be merged another way.
    EXPECT_EQ(Draw({Item(a, 0, 0), Item(between), Item(b, 0, 1)}, false),
              (Log{"draw 3", "draw 3", "draw 4"}));
}

// Which runs of two equal items are dynamically batched.
TEST_F(MeshBatchingTest, OnlySmallMeshesOfOneLayoutAreDynamicallyBatched)
{
    channels.Bind(1, 1); // normals
    channels.Bind(3, 3); // texture coordinates 0
    struct Case
    {
        const char* what;
        uint32_t vertices;
        int32_t topology;
        // The transformType of the second item; the first keeps 0.
        uint32_t secondTransform;
        bool additional;
        bool allowed;
        Log expected;
    };
    // Each run holds two items of one mesh, so a batch reads "dynamic 2" with twice the mesh's
    // vertices and a refusal gives two equal single draws. The rows with 300 and 301 vertices
    // stand on either side of the per-mesh maximum.
    const Case cases[] = {
        {"150 vertices, 3 channels (450)", 150, kTopologyTriangles, 0, false, true, {"dynamic 2 300"}},
        {"300 vertices, 3 channels (900)", 300, kTopologyTriangles, 0, false, true, {"dynamic 2 600"}},
        {"301 vertices", 301, kTopologyTriangles, 0, false, true, {"draw 301", "draw 301"}},
        {"line strip", 3, kTopologyLineStrip, 0, false, true, {"draw 3", "draw 3"}},
        {"mirrored second", 6, kTopologyTriangles, 4, false, true, {"draw 6", "draw 6"}},
        {"non-uniform scale", 6, kTopologyTriangles, 2, false, true, {"dynamic 2 12"}},
        {"additional streams", 6, kTopologyTriangles, 0, true, true, {"draw 6", "draw 6"}},
        {"not allowed", 6, kTopologyTriangles, 0, false, false, {"draw 6", "draw 6"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mesh& mesh = SmallMesh(c.what, c.vertices, true, c.topology);
        MeshRenderer& first = MakeRenderer("first", &mesh);
        MeshRenderer& second = MakeRenderer("second", &mesh);
        if (c.additional)
        {
            // Both renderers get the same streams, so it is their presence, not a difference
            // between them, that stops the batch.
            first.SetAdditionalVertexStreams(PPtr<Mesh>(mesh.GetInstanceID()));
            second.SetAdditionalVertexStreams(PPtr<Mesh>(mesh.GetInstanceID()));
        }
        // Both matrices are identity, so the mirrored row shows that the type passed in decides,
        // not the matrix.
        EXPECT_EQ(Draw({Item(first), Item(second, c.secondTransform)}, c.allowed), c.expected);
    }
}

// On the recording device a draw costs about what batching 16 vertex
// channels does: meshes past that are drawn one by one, as with batching
// off; those within it batch, and put the same vertices in the same places.
TEST_F(MeshBatchingTest, TheRecordingDeviceBatchesOnlyMeshesWithinItsVertexChannelLimit)
{
    device.ownLimit = true;
    channels.Bind(1, 1); // normals: two channels a vertex
    // The vertex counts below are chosen around this 16 and must change with it.
    EXPECT_EQ(DynamicBatchVertexChannelLimit(device), 16u);
    struct Case
    {
        uint32_t vertices;
        Log batched;
    };
    const Case cases[] = {
        {8, {"dynamic 3 24"}},               // 16 vertex channels
        {9, {"draw 9", "draw 9", "draw 9"}}, // 18
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vertices);
        Mesh& mesh = SmallMesh("small", c.vertices, true);
        std::vector<BatchInstance> items;
        for (int32_t i = 0; i < 3; ++i)
        {
            MeshRenderer& renderer = MakeRenderer("r", &mesh);
            items.push_back(Item(renderer, 1));
            // Each copy sits at another x, so a batch that used one mesh's matrix for another
            // would put vertices in the wrong place.
            items.back().matrix.SetTRS(Vector3f(float(i), 2.0f, -1.0f), Quaternionf::Identity(),
                                       Vector3f(0.5f, 0.5f, 0.5f));
        }
        const Log unbatched = Draw(items, false);
        // Copied now, because the next Draw clears device.drawn.
        const std::vector<Vector3f> unbatchedVertices = device.drawn;
        EXPECT_EQ(Draw(items), c.batched);
        // The sizes must agree before both lists are indexed by v. Three meshes of 8 vertices give
        // 24 positions either way, in the same order.
        ASSERT_EQ(device.drawn.size(), unbatchedVertices.size());
        for (size_t v = 0; v < unbatchedVertices.size(); ++v)
        {
            EXPECT_NEAR(device.drawn[v].x, unbatchedVertices[v].x, 1e-5f) << v;
            EXPECT_NEAR(device.drawn[v].y, unbatchedVertices[v].y, 1e-5f) << v;
            EXPECT_NEAR(device.drawn[v].z, unbatchedVertices[v].z, 1e-5f) << v;
        }
        EXPECT_EQ(unbatched, (Log{"draw " + std::to_string(c.vertices), "draw " + std::to_string(c.vertices),
                                  "draw " + std::to_string(c.vertices)}));
    }
}

// A run mixing meshes on either side of the recording device's bound: the
// one past it is drawn alone between two batches, before and after it.
TEST_F(MeshBatchingTest, AMeshPastTheVertexChannelLimitDrawsAloneBetweenBatches)
{
    device.ownLimit = true;
    channels.Bind(1, 1); // normals: 16 / 2 channels is 8 vertices
    Mesh& within = SmallMesh("within", 8, true);
    Mesh& past = SmallMesh("past", 9, true);
    std::vector<BatchInstance> items;
    // The log is expected in this order: neighbours are joined, but the two pairs are not brought
    // together across the mesh between them.
    for (Mesh* mesh : {&within, &within, &past, &within, &within})
        items.push_back(Item(MakeRenderer("r", mesh)));
    EXPECT_EQ(Draw(items), (Log{"dynamic 2 16", "draw 9", "dynamic 2 16"}));
    EXPECT_EQ(Draw(items, false), (Log{"draw 8", "draw 8", "draw 9", "draw 8", "draw 8"}));
}

// Two totals can end a group, so each part keeps the other one low. The sparse mesh has 3 indices,
// 654 for 218 copies, and meets the vertex bound. The dense mesh has 300 of each and meets the
// index bound, since 107 copies need 32100 indices while their vertices are far below 65535.
TEST_F(MeshBatchingTest, AGroupIsCutBeforeTheItemThatWouldPass65535Vertices)
{
    // 218 meshes of 300 vertices are 65400; the 219th would make 65700.
    Mesh& mesh = SmallMesh("300", 300, false, kTopologyTriangles, true);
    MeshRenderer& renderer = MakeRenderer("many", &mesh);
    std::vector<BatchInstance> items(219, Item(renderer));
    // The item left over starts a new group. Being alone there, it is an ordinary draw and not a
    // batch of one.
    EXPECT_EQ(Draw(items), (Log{"dynamic 218 65400", "draw 300"}));
    items.pop_back();
    EXPECT_EQ(Draw(items), (Log{"dynamic 218 65400"}));

    // Indices cut too: 107 meshes of 300 indices would pass 32000.
    Mesh& dense = SmallMesh("dense", 300);
    MeshRenderer& denseRenderer = MakeRenderer("dense", &dense);
    EXPECT_EQ(Draw(std::vector<BatchInstance>(107, Item(denseRenderer))),
              (Log{"dynamic 106 31800", "draw 300"}));
}

TEST_F(MeshBatchingTest, AMirroredRendererDrawsAloneBetweenBatchableNeighbours)
{
    Mesh& mesh = SmallMesh("small", 6);
    MeshRenderer& renderer = MakeRenderer("small", &mesh);
    EXPECT_EQ(Draw({Item(renderer), Item(renderer), Item(renderer, 4), Item(renderer), Item(renderer)}),
              (Log{"dynamic 2 12", "draw 6", "dynamic 2 12"}));

    // Items without a mesh are skipped; an empty run draws nothing.
    MeshRenderer& empty = MakeRenderer("empty");
    // With its neighbours skipped, the middle item has nothing to join and comes out as a single
    // draw.
    EXPECT_EQ(Draw({Item(empty), Item(renderer), Item(empty)}), (Log{"draw 6"}));
    EXPECT_EQ(Draw({}), Log{});
}

// A pass reading texture coordinates 0 and 2 batches set 1 too: meshes
// whose set 1 differs in dimension do not batch together, equal ones do.
TEST_F(MeshBatchingTest, TheFilledTextureCoordinateSetsMustMatchToBatch)
{
    // Channel 0 stays bound from SetUp. Channels 3 and 5 leave out 4, which is the place of set 1.
    channels.Bind(3, 3);
    channels.Bind(5, 5);
    const auto withUVs = [&](const char* name, int32_t set1Dimension) -> Mesh&
    {
        Mesh& mesh = SmallMesh(name, 6);
        // 24 floats cover the largest request here, 6 vertices of 3 components, which takes 18.
        // The values are all equal, so the meshes differ in dimension alone.
        const std::vector<float> values(6 * 4, 0.5f);
        EXPECT_TRUE(mesh.SetUVs(0, values.data(), 2, 6));
        EXPECT_TRUE(mesh.SetUVs(1, values.data(), set1Dimension, 6));
        EXPECT_TRUE(mesh.SetUVs(2, values.data(), 2, 6));
        mesh.CreateMesh();
        return mesh;
    };
    MeshRenderer& flat = MakeRenderer("flat", &withUVs("flat", 2));
    MeshRenderer& same = MakeRenderer("same", &withUVs("same", 2));
    MeshRenderer& deep = MakeRenderer("deep", &withUVs("deep", 3));
    EXPECT_EQ(Draw({Item(flat), Item(same)}), (Log{"dynamic 2 12"}));
    EXPECT_EQ(Draw({Item(flat), Item(deep)}), (Log{"draw 6", "draw 6"}));
}

TEST(MeshBatchingChannels, DynamicBatchesFillTheHolesBetweenTextureCoordinates)
{
    struct Case
    {
        uint32_t pass, batched;
    };
    // Texture coordinates start at bit 3. The third row lacks bit 4, which is filled in; 0x4 |
    // 0x40 gains bits 3, 4 and 5 and becomes 0x7C. Bit 7 is no texture coordinate, so 0x83 stays
    // as it is.
    const Case cases[] = {{0x1, 0x1},
                          {0x3, 0x3},
                          {0x1 | 0x8 | 0x20, 0x1 | 0x8 | 0x10 | 0x20},
                          {0x4 | 0x40, 0x7C},
                          {0x83, 0x83}};
    for (const Case& c : cases)
        EXPECT_EQ(DynamicBatchChannels(c.pass), c.batched) << c.pass;
}
} // namespace

// The bound a run takes once admits exactly the meshes whose vertices times
// channels are within the limit, 300 vertices at most, on both sides of it.
TEST(MeshBatchingChannels, TheVertexBoundAdmitsWhatTheVertexChannelProductDoes)
{
    // With three channels and a limit of 16 the bound is 5, as 15 fits and 18 does not; with eight
    // channels and 900 it is 112. A mask of 0 makes each product 0, so the bound is 300 even for
    // limit 0, and the channel count cannot be used as a plain divisor.
    for (const uint32_t limit : {0u, 1u, 16u, 17u, 900u, UINT32_MAX})
        for (const uint32_t channels : {0x0u, 0x1u, 0x3u, 0x7u, 0x83u, 0xFFu})
        {
            SCOPED_TRACE("limit " + std::to_string(limit) + ", channels " + std::to_string(channels));
            const uint32_t bound = DynamicBatchMaxVertices(channels, limit);
            const uint64_t perVertex = uint64_t(std::popcount(channels));
            // Goes two past the maximum, so the cap of 300 is tested even where the product would
            // allow more, as with UINT32_MAX.
            for (uint32_t vertices = 0; vertices <= kDynamicBatchMaxMeshVertices + 2; ++vertices)
                EXPECT_EQ(vertices <= bound,
                          vertices <= kDynamicBatchMaxMeshVertices && vertices * perVertex <= limit)
                    << vertices;
        }
}

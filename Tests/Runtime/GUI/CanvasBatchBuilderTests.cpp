/*
 * Checks the path from canvas entries to drawable geometry. Entries are filtered into records,
 * records are sorted by how deeply they overlap what came before, neighbours with equal state are
 * merged into batches and draw calls, and the resulting items are written out as vertices and
 * 16-bit indices. Most tests skip the filter and make records directly over quad meshes. The
 * records only point at mesh data, which the fixture holds until TearDown, so they must not be
 * used beyond their test.
 */
#include "Runtime/GUI/CanvasBatchBuilder.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/ColorRGBA32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

using namespace UI;

namespace
{
// The material check handed to PrepareCanvasBatchRecords: an id of 0 plays the destroyed material,
// and other ids count as alive. The context pointer is not used.
bool AnyMaterial(const void*, int32_t id)
{
    return id != 0;
}

// Quad meshes and the records over them; releases what it took.
class CanvasBatchBuilderTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // Gives back the references Quad acquired. This runs before the fixture's members, and
        // with them the meshes, are destroyed.
        for (SharedMeshData* data : m_Data)
            data->Release();
    }

    // Lays unit quads side by side along x, each with its own 4 vertices and 6 indices; quad 2,
    // for example, spans x 2 to 3 and uses vertices 8 to 11. Colours are set only on request, so a
    // test can also cover a mesh without a colour channel. The fixture keeps the returned
    // reference, and callers must not release it.
    SharedMeshData* Quad(uint32_t quads = 1, bool withColors = false)
    {
        m_Meshes.push_back(std::make_unique<Mesh>());
        Mesh& mesh = *m_Meshes.back();
        std::vector<Vector3f> positions;
        std::vector<uint32_t> indices;
        std::vector<ColorRGBA32> colors;
        for (uint32_t q = 0; q < quads; ++q)
        {
            const float x = float(q);
            for (const Vector3f& p :
                 {Vector3f(x, 0, 0), Vector3f(x, 1, 0), Vector3f(x + 1, 1, 0), Vector3f(x + 1, 0, 0)})
            {
                positions.push_back(p);
                colors.push_back(ColorRGBA32(128, 255, 0, 255));
            }
            for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u})
                indices.push_back(4 * q + i);
        }
        mesh.SetVertices(positions.data(), uint32_t(positions.size()));
        if (withColors)
            mesh.SetColors32(colors.data(), uint32_t(colors.size()));
        mesh.SetTriangles(indices.data(), uint32_t(indices.size()), 0);
        SharedMeshData* data = mesh.AcquireSharedMeshData();
        m_Data.push_back(data);
        return data;
    }

    // A flat record over [x0, x1] x [y0, y1].
    static CanvasBatchRecord Record(SharedMeshData* data, float x0, float y0, float x1, float y1,
                                    int32_t material, uint32_t texture = 1)
    {
        CanvasRenderEntry entry;
        entry.localBounds = MinMaxAABB{{x0, y0, 0}, {x1, y1, 0}};
        // Works out the overlap rectangle, canvas bounds and flat flag that are copied into the
        // record below, so it has to come after localBounds is set.
        entry.UpdateCanvasBounds();
        CanvasBatchRecord record;
        record.material = material;
        record.textureID = texture;
        record.meshData = data;
        record.subMesh = data->subMeshes[0];
        std::memcpy(record.overlapMin, entry.overlapMin, sizeof(record.overlapMin));
        std::memcpy(record.overlapMax, entry.overlapMax, sizeof(record.overlapMax));
        record.canvasBounds = entry.canvasBounds;
        record.flat = entry.flat;
        record.visible = true;
        return record;
    }

    static std::vector<CanvasBatchRecord> Sorted(std::vector<CanvasBatchRecord> records)
    {
        // Each record is numbered by its place before sorting. That number stands for hierarchy
        // order, and it is what Order reads back afterwards.
        for (size_t i = 0; i < records.size(); ++i)
            records[i].recordIndex = int32_t(i);
        std::vector<CanvasBatchRecord> sorted(records.size());
        SortCanvasBatchRecords(records.data(), int32_t(records.size()), sorted.data());
        return sorted;
    }

    static std::vector<int32_t> Order(const std::vector<CanvasBatchRecord>& sorted)
    {
        std::vector<int32_t> order;
        for (const CanvasBatchRecord& record : sorted)
            order.push_back(record.recordIndex);
        return order;
    }

    // Sorts first, because BuildCanvasBatches is given records already in draw order. The sorted
    // copy ends with this function, while the output is used after it.
    static CanvasBatchOutput Build(const std::vector<CanvasBatchRecord>& records, bool linear = false)
    {
        CanvasBatchOutput output;
        const std::vector<CanvasBatchRecord> sorted = Sorted(records);
        BuildCanvasBatches(sorted.data(), int32_t(sorted.size()), ColorRGBAf(1, 1, 1, 1), linear, output);
        return output;
    }

    std::vector<std::unique_ptr<Mesh>> m_Meshes;
    std::vector<SharedMeshData*> m_Data;
};

TEST_F(CanvasBatchBuilderTest, CanBatchCases)
{
    SharedMeshData* quad = Quad();
    const CanvasBatchRecord base = Record(quad, 0, 0, 10, 10, 5);
    const struct
    {
        const char* name;
        void (*change)(CanvasBatchRecord&);
        bool batches;
    } cases[] = {
        {"identical state", [](CanvasBatchRecord&) {}, true},
        {"another material", [](CanvasBatchRecord& r) { r.material = 6; }, false},
        {"another texture", [](CanvasBatchRecord& r) { r.textureID = 2; }, false},
        {"alpha texture", [](CanvasBatchRecord& r) { r.alphaTexture = true; }, false},
        {"clipping on", [](CanvasBatchRecord& r) { r.clipping = true; }, false},
        {"not flat", [](CanvasBatchRecord& r) { r.flat = false; }, false},
        {"nested", [](CanvasBatchRecord& r) { r.nested = true; }, false},
    };
    // Each case changes one field of a copy of base, so a wrong answer points at that field alone.
    for (const auto& c : cases)
    {
        CanvasBatchRecord later = base;
        c.change(later);
        EXPECT_EQ(CanCanvasRecordsBatch(base, later), c.batches) << c.name;
    }
    CanvasBatchRecord clipped = base;
    clipped.clipping = true;
    clipped.clipRect = Rectf{0, 0, 10, 10};
    CanvasBatchRecord near = clipped;
    // Floats near 10 lie about 9.5e-7 apart, so adding 5e-7 rounds up to the next one: the widths
    // differ by a single step and still count as equal. The 1e-3 below is a real difference.
    near.clipRect.width += 5e-7f;
    CanvasBatchRecord far = clipped;
    far.clipRect.width += 1e-3f;
    EXPECT_TRUE(CanCanvasRecordsBatch(clipped, near));
    EXPECT_FALSE(CanCanvasRecordsBatch(clipped, far));
}

TEST_F(CanvasBatchBuilderTest, GridDepthOfDisjointAndOverlappingRecords)
{
    SharedMeshData* quad = Quad();
    const CanvasBatchRecord a = Record(quad, 0, 0, 100, 100, 1);
    const CanvasBatchRecord apart = Record(quad, 500, 500, 600, 600, 2);
    const CanvasBatchRecord overOther = Record(quad, 50, 50, 150, 150, 2);
    const CanvasBatchRecord overSame = Record(quad, 50, 50, 150, 150, 1);
    const CanvasBatchRecord touching = Record(quad, 100, 0, 200, 100, 2);
    const struct
    {
        const char* name;
        const CanvasBatchRecord* second;
        int32_t depth;
    } cases[] = {
        {"apart", &apart, 0},
        {"overlapping, other material", &overOther, 1},
        {"overlapping, same state", &overSame, 0},
        {"touching edges do not overlap", &touching, 0},
    };
    // Depth also places the record it measures, so each case needs a fresh grid with only a in it.
    // A record over one it cannot batch with goes one deeper, 0 + 1 = 1; over one it can batch
    // with, it shares that depth and stays at 0. Touching rectangles share only the edge x = 100,
    // which is no overlap.
    for (const auto& c : cases)
    {
        CanvasOverlapGrid grid;
        int32_t depth = -1;
        ASSERT_TRUE(grid.Depth(a, depth));
        EXPECT_EQ(depth, 0);
        ASSERT_TRUE(grid.Depth(*c.second, depth));
        EXPECT_EQ(depth, c.depth) << c.name;
    }
}

// The grid keeps each cell by depth to stop at the deepest overlap: on crowded random layouts of three
// materials it gives every depth a plain walk of each cell in placing order gives.
TEST_F(CanvasBatchBuilderTest, GridDepthMatchesAPlainWalkOfEachCell)
{
    SharedMeshData* quad = Quad();
    uint32_t seed = 12345;
    // A small generator with a fixed seed, wrapping at 32 bits, so a failing layout comes back on
    // the next run. The low 8 bits are dropped because they repeat after short periods in this
    // kind of generator.
    const auto next = [&seed](uint32_t range)
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    for (int layout = 0; layout < 20; ++layout)
    {
        std::vector<CanvasBatchRecord> records;
        for (int i = 0; i < 300; ++i)
        {
            const float x = float(next(400)), y = float(next(400));
            // The added 1 keeps each side between 1 and 150 units, so no rectangle is empty.
            records.push_back(
                Record(quad, x, y, x + 1 + float(next(150)), y + 1 + float(next(150)), int32_t(1 + next(3))));
        }
        // The reference: for each cell, the records placed there with their depths, in placing
        // order. It holds pointers into records, which is complete by now and must not grow while
        // they are in use.
        std::map<std::pair<int64_t, int64_t>, std::vector<std::pair<const CanvasBatchRecord*, int32_t>>>
            cells;
        CanvasOverlapGrid grid;
        for (const CanvasBatchRecord& record : records)
        {
            const MinMaxAABB& b = record.canvasBounds;
            // The lower edge rounds down and the upper edge rounds up as an exclusive end, so a
            // record that ends exactly on a cell border does not enter the next cell.
            const auto x0 = int64_t(std::floor(b.m_Min.x / kCanvasGridCellSize));
            const auto x1 = int64_t(std::ceil(b.m_Max.x / kCanvasGridCellSize));
            const auto y0 = int64_t(std::floor(b.m_Min.y / kCanvasGridCellSize));
            const auto y1 = int64_t(std::ceil(b.m_Max.y / kCanvasGridCellSize));
            int32_t expected = 0;
            for (int64_t cx = x0; cx < x1; ++cx)
                for (int64_t cy = y0; cy < y1; ++cy)
                {
                    // Only the deepest overlapping record of a cell decides. The strict comparison
                    // lets the earliest placed win a tie: with two overlaps at depth 2, the first
                    // one settles whether this record gets 2 or 3.
                    const std::pair<const CanvasBatchRecord*, int32_t>* deepest = nullptr;
                    for (const auto& placed : cells[{cx, cy}])
                        if (CanvasEntriesOverlap(placed.first->overlapMin, placed.first->overlapMax,
                                                 record.overlapMin, record.overlapMax) &&
                            (deepest == nullptr || placed.second > deepest->second))
                            deepest = &placed;
                    if (deepest != nullptr)
                        expected = std::max(expected, CanCanvasRecordsBatch(*deepest->first, record)
                                                          ? deepest->second
                                                          : deepest->second + 1);
                }
            // Placing waits until all cells have been walked, since the stored depth must be the
            // maximum over them and not the value one cell gave.
            for (int64_t cx = x0; cx < x1; ++cx)
                for (int64_t cy = y0; cy < y1; ++cy)
                    cells[{cx, cy}].push_back({&record, expected});
            int32_t depth = -1;
            ASSERT_TRUE(grid.Depth(record, depth));
            ASSERT_EQ(depth, expected) << "layout " << layout;
        }
    }
}

TEST_F(CanvasBatchBuilderTest, HugeOrNonFiniteBoundsLeaveTheGrid)
{
    SharedMeshData* quad = Quad();
    const float inf = std::numeric_limits<float>::infinity();
    for (const MinMaxAABB& bounds :
         {MinMaxAABB{{0, 0, 0}, {1e9f, 1e9f, 0}}, MinMaxAABB{{-inf, 0, 0}, {10, 10, 0}},
          MinMaxAABB{{0, 0, 0}, {NAN, 10, 0}}, MinMaxAABB{{0, 0, 0}, {120.0f * 100, 120.0f * 100, 0}},
          // Small but past what a cell index holds.
          MinMaxAABB{{1e30f, 1e30f, 0}, {1e30f, 1e30f, 0}}, MinMaxAABB{{-1e30f, 0, 0}, {-1e30f, 10, 0}}})
    {
        CanvasBatchRecord record = Record(quad, 0, 0, 10, 10, 1);
        // Only canvasBounds is replaced. The overlap rectangle is still the small one from Record,
        // so the refusal has to come from canvasBounds.
        record.canvasBounds = bounds;
        CanvasOverlapGrid grid;
        int32_t depth = -1;
        EXPECT_FALSE(grid.Depth(record, depth));
    }
    // Such a record is ordered like a rotated one: after everything before it.
    std::vector<CanvasBatchRecord> records = {
        Record(quad, 0, 0, 10, 10, 1), Record(quad, 0, 0, 1e9f, 1e9f, 1), Record(quad, 20, 20, 30, 30, 1)};
    // Leaving the grid affects the order, not the merging: all three records have equal state and
    // remain neighbours, so they still share one draw call.
    const CanvasBatchOutput output = Build(records);
    EXPECT_EQ(output.batches.size(), 1u);
    EXPECT_EQ(output.drawCalls.size(), 1u);
}

TEST_F(CanvasBatchBuilderTest, TextsBatchAcrossAnImageThatOverlapsOneOfThem)
{
    SharedMeshData* quad = Quad();
    const int32_t textMaterial = 1, imageMaterial = 2;
    // Hierarchy: text 1, image (over text 1 only), text 2.
    const std::vector<CanvasBatchRecord> records = {Record(quad, 0, 0, 100, 20, textMaterial, 7),
                                                    Record(quad, 50, 0, 150, 40, imageMaterial, 8),
                                                    Record(quad, 0, 200, 100, 220, textMaterial, 7)};
    // Text 1 gets depth 0. The image crosses it in x 50 to 100 and y 0 to 20 and cannot batch with
    // it, so it gets depth 1. Text 2 touches neither and gets depth 0, which brings it next to
    // text 1 and ahead of the image.
    EXPECT_EQ(Order(Sorted(records)), (std::vector<int32_t>{0, 2, 1}));
    const CanvasBatchOutput output = Build(records);
    ASSERT_EQ(output.batches.size(), 2u);
    ASSERT_EQ(output.drawCalls.size(), 2u);
    EXPECT_EQ(output.batches[0].material, textMaterial);
    // Two quads make 8 vertices and 12 indices. At 2 bytes an index, the image's indices start at
    // byte 24 and its vertices at 8.
    EXPECT_EQ(output.drawCalls[0].range.vertexCount, 8u);
    EXPECT_EQ(output.drawCalls[0].range.indexCount, 12u);
    EXPECT_EQ(output.drawCalls[1].range.firstIndexByte, 24u);
    EXPECT_EQ(output.drawCalls[1].range.baseVertex, 8u);
}

TEST_F(CanvasBatchBuilderTest, ARotatedElementEndsBatchingAcrossIt)
{
    SharedMeshData* quad = Quad();
    std::vector<CanvasBatchRecord> records = {Record(quad, 0, 0, 10, 10, 1), Record(quad, 500, 0, 510, 10, 2),
                                              Record(quad, 200, 0, 210, 10, 1)};
    // With the middle record not flat, the last one may not move ahead of it. The materials stay
    // in the order 1, 2, 1, where no neighbours match, so there are three calls.
    records[1].flat = false;
    EXPECT_EQ(Order(Sorted(records)), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Build(records).drawCalls.size(), 3u);
    records[1].flat = true;
    EXPECT_EQ(Build(records).drawCalls.size(), 2u) << "disjoint: the two of material 1 share a call";
}

TEST_F(CanvasBatchBuilderTest, DrawCallsCloseBeforePassing65535Vertices)
{
    SharedMeshData* big = Quad(16000);  // 64,000 vertices
    SharedMeshData* small = Quad(1000); // 4,000 vertices
    // Together they have 68,000 vertices, more than a 16-bit index can reach. The state is equal,
    // so it stays one batch, but the second mesh opens a new draw call whose base vertex is
    // 64,000.
    std::vector<CanvasBatchRecord> records = {Record(big, 0, 0, 10, 10, 1), Record(small, 20, 0, 30, 10, 1)};
    const CanvasBatchOutput output = Build(records);
    ASSERT_EQ(output.batches.size(), 1u);
    ASSERT_EQ(output.drawCalls.size(), 2u);
    EXPECT_EQ(output.drawCalls[0].range.vertexCount, 64000u);
    EXPECT_EQ(output.drawCalls[1].range.baseVertex, 64000u);
    EXPECT_EQ(output.batches[0].drawCallCount, 2);
}

TEST_F(CanvasBatchBuilderTest, PrepareKeepsOnlyVisibleRecords)
{
    SharedMeshData* quad = Quad();
    // Builds an entry that passes the filter, then applies one change. The bounds are worked out
    // again afterwards because the change may have edited localBounds, as the zero width case
    // does.
    auto entryWith = [&](void (*change)(CanvasRenderEntry&))
    {
        CanvasRenderEntry entry;
        entry.SetMeshData(quad);
        entry.subMeshCount = 1;
        entry.subMeshes[0] = quad->subMeshes[0];
        entry.materials[0] = 3;
        entry.localBounds = MinMaxAABB{{0, 0, 0}, {10, 10, 0}};
        entry.UpdateCanvasBounds();
        change(entry);
        entry.UpdateCanvasBounds();
        return entry;
    };
    // The screen count applies when empty bounds are culled, the world count when they are not.
    // Zero width is the one case where the two differ.
    const struct
    {
        const char* name;
        void (*change)(CanvasRenderEntry&);
        int32_t screenKept, worldKept;
    } cases[] = {
        {"visible", [](CanvasRenderEntry&) {}, 1, 1},
        {"zero width", [](CanvasRenderEntry& e) { e.localBounds.m_Max.x = 0; }, 0, 1},
        {"culled", [](CanvasRenderEntry& e) { e.cull = true; }, 0, 0},
        {"group alpha 0", [](CanvasRenderEntry& e) { e.groupAlpha = 0; }, 0, 0},
        {"colour alpha 0", [](CanvasRenderEntry& e) { e.color.a = 0; }, 0, 0},
        {"destroyed material", [](CanvasRenderEntry& e) { e.materials[0] = 0; }, 0, 0},
        {"no sub-mesh", [](CanvasRenderEntry& e) { e.subMeshCount = 0; }, 0, 0},
        {"placeholder", [](CanvasRenderEntry& e) { e.nestedCanvas = true; }, 1, 1},
    };
    for (const auto& c : cases)
    {
        CanvasRenderEntry entry = entryWith(c.change);
        CanvasBatchRecord out[kMaxCanvasSubMeshes];
        for (bool cullEmpty : {true, false})
        {
            const int32_t kept = PrepareCanvasBatchRecords(entry, cullEmpty, &AnyMaterial, nullptr, out);
            EXPECT_EQ(kept, cullEmpty ? c.screenKept : c.worldKept) << c.name;
            // A kept record comes with a reference to its mesh data that the caller must release;
            // the check passes over a record that has none.
            for (int32_t i = 0; i < kept; ++i)
                if (out[i].meshData != nullptr)
                    out[i].meshData->Release();
        }
        entry.SetMeshData(nullptr);
    }
}

TEST_F(CanvasBatchBuilderTest, GeometryMatchesAReference)
{
    SharedMeshData* plain = Quad();
    SharedMeshData* colored = Quad(1, true);
    std::vector<CanvasBatchRecord> records = {Record(plain, 0, 0, 1, 1, 1), Record(colored, 5, 5, 6, 6, 1)};
    // The matrix and colour are set on the first record alone, so its vertices show the transform
    // and the tint, while the second shows the mesh's own colours.
    records[0].matrix.SetTranslate(Vector3f(10, 20, 0));
    records[0].color = ColorRGBAf(1, 0.5f, 1, 1);
    for (bool linear : {false, true})
    {
        const CanvasBatchOutput output = Build(records, linear);
        ASSERT_EQ(output.drawCalls.size(), 1u);
        std::vector<uint8_t> vertices(output.vertexCount * kCanvasVertexStride);
        std::vector<uint16_t> indices(output.indexCount);
        GenerateCanvasBatchGeometry(output.items.data(), int32_t(output.items.size()), linear,
                                    vertices.data(), indices.data());
        // Copies floats out of the byte buffer by vertex and byte offset: position at 0, normal at
        // 12, tangent at 44. The colour bytes at 24 are read directly below.
        auto floats = [&](uint32_t vertex, uint32_t offset, int n)
        {
            std::vector<float> v(static_cast<size_t>(n));
            std::memcpy(v.data(), &vertices[vertex * kCanvasVertexStride + offset],
                        sizeof(float) * size_t(n));
            return v;
        };
        // Vertex 1 of the quad is (0, 1, 0), and the translation by (10, 20, 0) takes it to (10,
        // 21, 0).
        EXPECT_EQ(floats(1, 0, 3), (std::vector<float>{10, 21, 0})) << "position through the matrix";
        EXPECT_EQ(floats(0, 12, 3), (std::vector<float>{0, 0, -1})) << "normal without channel";
        EXPECT_EQ(floats(0, 44, 4), (std::vector<float>{1, 0, 0, -1})) << "tangent without channel";
        const uint8_t* white = &vertices[24];
        // In gamma space 0.5 becomes 0.5 x 255 + 0.5 = 128. In linear space the conversion comes
        // first and the rounding to a byte after it.
        const uint8_t expectedGreen = linear ? uint8_t(CanvasGammaToLinear(0.5f) * 255.0f + 0.5f) : 128;
        EXPECT_EQ(white[0], 255);
        EXPECT_EQ(white[1], expectedGreen) << "record colour times white";
        // Vertex 4 is the first of the coloured quad. Its red byte 128 is kept in gamma space and
        // becomes about 0.216 x 255 = 55 in linear space.
        const uint8_t* fromBytes = &vertices[4 * kCanvasVertexStride + 24];
        EXPECT_NEAR(fromBytes[0], linear ? 0.216f * 255.0f : 128.0f, 1.0f) << "colour byte 128";
        EXPECT_EQ(std::vector<uint16_t>(indices.begin() + 6, indices.end()),
                  (std::vector<uint16_t>{4, 5, 6, 6, 7, 4}))
            << "the second element's indices follow the first's vertices";
    }
}
// An item outside its mesh data (as no checked mesh gives) keeps its place: zero vertices, indices on its
// first vertex, and the items after it where their draw call expects them.
TEST_F(CanvasBatchBuilderTest, AnItemOutsideItsMeshDataKeepsItsPlace)
{
    SharedMeshData* data = Quad();
    std::vector<CanvasBatchRecord> records;
    for (int i = 0; i < 3; ++i)
        records.push_back(Record(data, float(i) * 2, 0, float(i) * 2 + 1, 1, 1));
    CanvasBatchOutput output = Build(records);
    ASSERT_EQ(output.items.size(), 3u);
    ASSERT_EQ(output.drawCalls.size(), 1u);
    // The mesh has 4 vertices and the item needs 4, so starting at 2 would run to 6 and past the
    // end.
    output.items[1].firstVertex = 2;
    // The fill is neither zero nor an expected index, so a vertex byte or index that was left
    // unwritten shows up in the comparisons below.
    std::vector<uint8_t> vertices(size_t(output.vertexCount) * kCanvasVertexStride, 0xee);
    std::vector<uint16_t> indices(output.indexCount, 0xeeee);
    GenerateCanvasBatchGeometry(output.items.data(), 3, false, vertices.data(), indices.data());
    // Six equal indices make two triangles without area, so the item draws nothing. Vertex 4 is
    // where its place in the draw call begins.
    EXPECT_EQ(std::vector<uint16_t>(indices.begin() + 6, indices.begin() + 12), std::vector<uint16_t>(6, 4));
    EXPECT_EQ(std::vector<uint8_t>(vertices.begin() + 4 * kCanvasVertexStride,
                                   vertices.begin() + 8 * kCanvasVertexStride),
              std::vector<uint8_t>(4 * kCanvasVertexStride, 0));
    EXPECT_EQ(std::vector<uint16_t>(indices.begin() + 12, indices.end()),
              (std::vector<uint16_t>{8, 9, 10, 10, 11, 8}))
        << "the item after the bad one stays at its vertices";
    // The zero here has to be written by the call, as the buffer was filled with 0xee. The
    // record's bounds start at x = 4, but they only steer sorting and do not move the vertices.
    float x = 0;
    std::memcpy(&x, &vertices[8 * kCanvasVertexStride], sizeof(x));
    EXPECT_EQ(x, 0.0f) << "the third quad's first vertex, at the origin of its mesh";
}
} // namespace

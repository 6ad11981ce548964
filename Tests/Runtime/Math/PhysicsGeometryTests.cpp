/*
 * Checks vertex welding and the bounds queries on segment records. Small helpers build the
 * engine's arrays in temporary memory and convert index arrays to std::vector for comparison. The
 * welding tests look at the vertices, the indices and the remap together, because the three must
 * stay consistent on success and unchanged when input is refused. The segment tests go through
 * SegmentRecord, which reproduces the raw byte layout that the queries read.
 */
#include "Runtime/Math/PhysicsGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
dynamic_array<Vector3f> Vertices(std::initializer_list<Vector3f> values)
{
    return dynamic_array<Vector3f>(values, kMemTempAlloc);
}

dynamic_array<uint16_t> Indices(std::initializer_list<uint16_t> values)
{
    return dynamic_array<uint16_t>(values, kMemTempAlloc);
}

std::vector<uint16_t> AsVector(const dynamic_array<uint16_t>& a)
{
    return std::vector<uint16_t>(a.begin(), a.end());
}

// Gives the adjacent float, the smallest difference that must still keep two vertices apart.
float NextFloatUp(float f)
{
    return std::nextafter(f, std::numeric_limits<float>::infinity());
}

// A segment record as the ray queries lay it out: 32 bytes, points at 4 and 16.
struct SegmentRecord
{
    uint8_t bytes[32];
    SegmentRecord(const Vector3f& start, const Vector3f& end)
    {
        // Bytes 0 to 3 and 28 to 31 keep this filler, so a query reading at a wrong offset gets
        // junk and not convenient zeros.
        std::memset(bytes, 0xAB, sizeof(bytes));
        std::memcpy(bytes + 4, &start, 12);
        std::memcpy(bytes + 16, &end, 12);
    }
};
// The tests pass arrays of records, so the size must match the step the queries use from one
// segment to the next.
static_assert(sizeof(SegmentRecord) == kSegmentRecordSize);

} // namespace

TEST(WeldVertices, MergesEqualPositionsAndRewritesIndices)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(0, 0, 1);
    dynamic_array<Vector3f> vertices = Vertices({a, b, c, c, b, d});
    // Each vertex is indexed once and in order, which is why the expected indices and remap are
    // the same list. The first copy of a position survives and the survivors keep their order: old
    // vertices 3 and 4 map to 2 and 1, and d moves from 5 to 3.
    dynamic_array<uint16_t> indices = Indices({0, 1, 2, 3, 4, 5}), remap(kMemTempAlloc);
    ASSERT_TRUE(WeldVertices(vertices, indices, remap));
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices[0], a);
    EXPECT_EQ(vertices[1], b);
    EXPECT_EQ(vertices[2], c);
    EXPECT_EQ(vertices[3], d);
    EXPECT_EQ(AsVector(indices), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(AsVector(remap), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
}

TEST(WeldVertices, ComparesPositionsAsFloats)
{
    struct Case
    {
        Vector3f first, second;
        bool merged;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Equality is that of floats, not of bytes: 0 and -0 merge although their bits differ, while a
    // NaN does not equal itself and keeps identical vertices apart.
    const Case cases[] = {
        {{0, 1, 2}, {-0.0f, 1, 2}, true},
        {{3, -0.0f, 0}, {3, 0, -0.0f}, true},
        {{1, 1, 1}, {NextFloatUp(1), 1, 1}, false},
        {{1, nan, 1}, {1, nan, 1}, false},
        {{5, 6, 7}, {5, 6, 7}, true},
    };
    for (const Case& c : cases)
    {
        dynamic_array<Vector3f> vertices = Vertices({c.first, Vector3f(9, 9, 9), c.second});
        // The indices run backwards so that they differ from the remap. When vertex 2 merges into
        // 0, {2, 1, 0} becomes {0, 1, 0}.
        dynamic_array<uint16_t> indices = Indices({2, 1, 0}), remap(kMemTempAlloc);
        EXPECT_EQ(WeldVertices(vertices, indices, remap), c.merged) << c.first.x << " " << c.second.x;
        EXPECT_EQ(vertices.size(), c.merged ? 2u : 3u);
        EXPECT_EQ(AsVector(indices),
                  c.merged ? (std::vector<uint16_t>{0, 1, 0}) : (std::vector<uint16_t>{2, 1, 0}));
        EXPECT_EQ(AsVector(remap),
                  c.merged ? (std::vector<uint16_t>{0, 1, 0}) : (std::vector<uint16_t>{0, 1, 2}));
    }
}

TEST(WeldVertices, DistinctAndEmptyMeshesAreLeftAlone)
{
    dynamic_array<Vector3f> vertices = Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    dynamic_array<uint16_t> indices = Indices({2, 1, 0, 0}), remap(kMemTempAlloc);
    // False means that nothing was merged, but the remap is still filled, here with the identity.
    EXPECT_FALSE(WeldVertices(vertices, indices, remap));
    EXPECT_EQ(vertices.size(), 3u);
    EXPECT_EQ(AsVector(indices), (std::vector<uint16_t>{2, 1, 0, 0}));
    EXPECT_EQ(AsVector(remap), (std::vector<uint16_t>{0, 1, 2}));

    dynamic_array<Vector3f> none(kMemTempAlloc);
    dynamic_array<uint16_t> noIndices(kMemTempAlloc);
    // remap still holds three entries from the call above, so this also shows that old content is
    // dropped.
    EXPECT_FALSE(WeldVertices(none, noIndices, remap));
    EXPECT_TRUE(remap.empty());
}

TEST(WeldVertices, SixteenBitLimitsAreRefusedWithoutChange)
{
    // 65,536 vertices fit the 16-bit indices; the last one repeats the first.
    dynamic_array<Vector3f> largest(kMemTempAlloc);
    // Floats hold integers up to 65535 exactly, so these positions are distinct until the last is
    // overwritten.
    for (size_t i = 0; i < kMaxWeldVertices; ++i)
        largest.push_back(Vector3f(float(i), 0, 0));
    largest.back() = largest.front();
    dynamic_array<uint16_t> indices = Indices({65535, 65534, 0}), remap(kMemTempAlloc);
    ASSERT_TRUE(WeldVertices(largest, indices, remap));
    EXPECT_EQ(largest.size(), kMaxWeldVertices - 1);
    // Index 65535 pointed at the repeated vertex and now refers to 0. Vertex 65534 had no
    // duplicate before it and keeps its number.
    EXPECT_EQ(AsVector(indices), (std::vector<uint16_t>{0, 65534, 0}));

    // One more vertex could not be indexed: false, and nothing is touched.
    dynamic_array<Vector3f> tooMany(kMaxWeldVertices + 1, Vector3f(1, 2, 3), kMemTempAlloc);
    // The vertices are all equal and would weld if they were accepted, and the remap has content
    // of its own, so a partial run would leave a trace.
    dynamic_array<uint16_t> tooManyIndices = Indices({0, 1, 2}), untouched = Indices({7, 7});
    EXPECT_FALSE(WeldVertices(tooMany, tooManyIndices, untouched));
    EXPECT_EQ(tooMany.size(), kMaxWeldVertices + 1);
    EXPECT_EQ(AsVector(tooManyIndices), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(AsVector(untouched), (std::vector<uint16_t>{7, 7}));

    // An index beyond the vertices would read past the remap.
    dynamic_array<Vector3f> small = Vertices({{0, 0, 0}, {0, 0, 0}});
    // Two vertices allow indices 0 and 1. The vertices are duplicates, so their unchanged count
    // shows that the index 2 is refused before any welding.
    dynamic_array<uint16_t> badIndices = Indices({0, 2}), badRemap = Indices({9});
    EXPECT_FALSE(WeldVertices(small, badIndices, badRemap));
    EXPECT_EQ(small.size(), 2u);
    EXPECT_EQ(AsVector(badIndices), (std::vector<uint16_t>{0, 2}));
    EXPECT_EQ(AsVector(badRemap), (std::vector<uint16_t>{9}));
}

TEST(SegmentBounds, HoldEveryEndPoint)
{
    const SegmentRecord segments[] = {{{0, 0, 0}, {1, 2, 3}}, {{-1, 5, 0}, {0, 0, -2}}};
    // The minimum and maximum are taken per axis over the four end points, so a corner need not be
    // one of them: y = 5 and z = 3 come from different segments.
    const MinMaxAABB bounds = CalculateSegmentsBounds(segments, 2);
    EXPECT_EQ(bounds.m_Min, Vector3f(-1, 0, -2));
    EXPECT_EQ(bounds.m_Max, Vector3f(1, 5, 3));
    const float inf = std::numeric_limits<float>::infinity();
    // Without segments the box is inverted, minimum above maximum, so growing it by a first point
    // would yield just that point.
    const MinMaxAABB empty = CalculateSegmentsBounds(segments, 0);
    EXPECT_EQ(empty.m_Min, Vector3f(inf, inf, inf));
    EXPECT_EQ(empty.m_Max, Vector3f(-inf, -inf, -inf));
}

TEST(SegmentBounds, OverlapTestsTheSegmentsOwnBox)
{
    // The segment's box spans (1, 1, 1) to (3, 2, 1) whichever way it runs.
    const AABB apart{{10, 10, 10}, {1, 1, 1}};
    struct Case
    {
        AABB box;
        bool overlaps;
    };
    // A box is a centre and half sizes: centre 4 with half size 1 begins at x = 3 and touches,
    // 4.001 begins at 3.001 and misses. In z, centre 2 reaches down to the segment's plane at 1,
    // while 2.5 stops at 1.5. Touching counts as overlap.
    const Case cases[] = {
        {{{2, 1.5f, 1}, {0.1f, 0.1f, 0.1f}}, true}, // inside
        {{{4, 1.5f, 1}, {1, 1, 1}}, true},          // touching the x = 3 face
        {{{4.001f, 1.5f, 1}, {1, 1, 1}}, false},    // just past it
        {{{2, 1.5f, 2}, {5, 5, 1}}, true},          // touching in z with zero thickness
        {{{2, 1.5f, 2.5f}, {5, 5, 1}}, false},
    };
    for (const Case& c : cases)
        for (const SegmentRecord& segment :
             {SegmentRecord({1, 1, 1}, {3, 2, 1}), SegmentRecord({3, 2, 1}, {1, 1, 1})})
        {
            // The distant box comes first, so a hit requires going on to the second one. With a
            // count of 1 the second box must be ignored and the answer is false.
            const AABB boxes[] = {apart, c.box};
            EXPECT_EQ(SegmentOverlapsAnyBounds(&segment, boxes, 2), c.overlaps)
                << c.box.m_Center.x << " " << c.box.m_Center.z;
            EXPECT_FALSE(SegmentOverlapsAnyBounds(&segment, boxes, 1));
        }
}

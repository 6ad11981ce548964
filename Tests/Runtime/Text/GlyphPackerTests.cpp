#include "Runtime/Text/GlyphPacker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using TextRenderingPrivate::GlyphPacker;
using TextRenderingPrivate::PackPoint;
using TextRenderingPrivate::PackRect;

namespace
{
std::vector<std::pair<int32_t, int32_t>> Candidates(const GlyphPacker& packer)
{
    std::vector<std::pair<int32_t, int32_t>> points;
    for (const PackPoint& p : packer.GetCandidates())
        points.emplace_back(p.x, p.y);
    return points;
}

TEST(GlyphPacker, CandidatesRunBySumThenXFromTheCursorAndEqualCornersAreKeptOnce)
{
    GlyphPacker packer;
    PackRect placed;
    ASSERT_TRUE(packer.Place(10, 10, 128, placed));
    EXPECT_EQ(placed.x, 0);
    EXPECT_EQ(placed.y, 0);
    EXPECT_EQ(Candidates(packer), (std::vector<std::pair<int32_t, int32_t>>{{0, 10}, {10, 0}}));
    // (0, 10) comes before (10, 0): equal sums, the smaller x first.
    ASSERT_TRUE(packer.Place(10, 4, 128, placed));
    EXPECT_EQ(placed.x, 0);
    EXPECT_EQ(placed.y, 10);
    // The search goes on from the candidate after the one used.
    ASSERT_TRUE(packer.Place(4, 10, 128, placed));
    EXPECT_EQ(placed.x, 10);
    EXPECT_EQ(placed.y, 0);
    EXPECT_EQ(Candidates(packer), (std::vector<std::pair<int32_t, int32_t>>{{0, 14}, {14, 0}, {10, 10}}))
        << "the corner both rectangles offer is kept once";
}

TEST(GlyphPacker, FreeMeansInsideTheAreaAndOverNoPlacedRectangle)
{
    GlyphPacker packer;
    PackRect placed;
    ASSERT_TRUE(packer.Place(8, 8, 64, placed));
    EXPECT_TRUE(packer.IsFree(PackRect{60, 60, 4, 4}, 64));
    EXPECT_FALSE(packer.IsFree(PackRect{61, 60, 4, 4}, 64)) << "past the area";
    EXPECT_FALSE(packer.IsFree(PackRect{-1, 9, 1, 1}, 64));
    EXPECT_FALSE(packer.IsFree(PackRect{7, 7, 2, 2}, 64));
    EXPECT_TRUE(packer.IsFree(PackRect{8, 0, 2, 2}, 64)) << "touching edges do not overlap";
}

TEST(GlyphPacker, AFullAreaRefusesAndEveryPlacedRectangleStaysInsideAndApart)
{
    GlyphPacker packer;
    PackRect placed;
    int32_t count = 0;
    while (packer.Place(3 + count % 5, 2 + count % 7, 64, placed))
        ++count;
    EXPECT_GT(count, 50);
    const auto& rects = packer.GetPlaced();
    for (size_t i = 0; i < rects.size(); ++i)
    {
        EXPECT_GE(rects[i].x, 0);
        EXPECT_LE(rects[i].x + rects[i].width, 64);
        EXPECT_LE(rects[i].y + rects[i].height, 64);
        for (size_t j = i + 1; j < rects.size(); ++j)
        {
            const PackRect& a = rects[i];
            const PackRect& b = rects[j];
            EXPECT_FALSE(a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                         b.y < a.y + a.height)
                << i << " overlaps " << j;
        }
    }
}
} // namespace

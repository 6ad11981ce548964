/*
 * Checks a packer that places rectangles in a square area at corner points left by earlier ones.
 * Small layouts are traced by hand first. After that, random rectangles compare the packer's
 * overlap test with a plain scan, and its whole sequence of placements with ReferencePacker, which
 * keeps the same candidate order and cursor but uses simple loops. The random engines have fixed
 * seeds, so a failure comes back on the next run.
 */
#include "Runtime/Text/GlyphPacker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

using TextRenderingPrivate::GlyphPacker;
using TextRenderingPrivate::PackPoint;
using TextRenderingPrivate::PackRect;

namespace
{
// Keeps the packer's own order, which the test below compares along with the points themselves.
std::vector<std::pair<int32_t, int32_t>> Candidates(const GlyphPacker& packer)
{
    std::vector<std::pair<int32_t, int32_t>> points;
    for (const PackPoint& p : packer.GetCandidates())
        points.emplace_back(p.x, p.y);
    return points;
}

// The first rectangle uses up (0, 0) and offers (10, 0) and (0, 10). The second, at (0, 10),
// offers (10, 10) and (0, 14). The third, at (10, 0), offers (14, 0) and (10, 10) again, so three
// points remain, with sums 14, 14 and 20.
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
    // 60 + 4 = 64 just reaches the far edge, which still counts as inside; 61 + 4 = 65 does not.
    EXPECT_TRUE(packer.IsFree(PackRect{60, 60, 4, 4}, 64));
    EXPECT_FALSE(packer.IsFree(PackRect{61, 60, 4, 4}, 64)) << "past the area";
    // Overlaps nothing, so only the check for negative coordinates can refuse it.
    EXPECT_FALSE(packer.IsFree(PackRect{-1, 9, 1, 1}, 64));
    EXPECT_FALSE(packer.IsFree(PackRect{7, 7, 2, 2}, 64));
    EXPECT_TRUE(packer.IsFree(PackRect{8, 0, 2, 2}, 64)) << "touching edges do not overlap";
}

TEST(GlyphPacker, AFullAreaRefusesAndEveryPlacedRectangleStaysInsideAndApart)
{
    GlyphPacker packer;
    PackRect placed;
    int32_t count = 0;
    // Widths run through 3 to 7 and heights through 2 to 8. The cycles of 5 and 7 share no factor,
    // so 35 different shapes come before a repeat. The count grows only on success, and the first
    // refusal ends the loop.
    while (packer.Place(3 + count % 5, 2 + count % 7, 64, placed))
        ++count;
    // Keeps the checks below from passing on a nearly empty list. The shapes average 25 pixels, so
    // at most about 163 could fill the 4096.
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

// Freedom is read through the cell index: every query, empty extents and rectangles spanning many
// cells included, answers as a scan of all placed rectangles would, across the grid's growth.
TEST(GlyphPacker, FreedomThroughTheCellIndexMatchesAScanOfEveryPlacedRectangle)
{
    std::mt19937 random(7);
    for (const int32_t area : {16, 100, 512})
    {
        GlyphPacker packer;
        PackRect placed;
        for (int32_t n = 0; n < 400; ++n)
        {
            // Zero sides are made common on purpose, at least a third of the widths and a fifth of
            // the heights, because empty rectangles are easily lost in an index of cells.
            const int32_t width = int32_t(random() % 3 == 0 ? 0 : random() % 40);
            const int32_t height = int32_t(random() % 5 == 0 ? 0 : random() % 40);
            // The result is ignored: refusals are expected, as for a width of 39 in an area of 16.
            packer.Place(width, height, area, placed);
        }
        ASSERT_FALSE(packer.GetPlaced().empty());
        for (int32_t q = 0; q < 4000; ++q)
        {
            // Corners run from -4 to area + 3, so queries cross all four borders. Braced values
            // are evaluated left to right, which keeps the random draws in a fixed order.
            const PackRect r{int32_t(random() % uint32_t(area + 8)) - 4,
                             int32_t(random() % uint32_t(area + 8)) - 4, int32_t(random() % 70),
                             int32_t(random() % 70)};
            // The strict comparisons below settle empty queries too: one of width 0 at x = 5 still
            // collides with a span from 0 to 10, since 5 < 10 and 0 < 5, but at x = 0 it does not.
            bool expected = r.x >= 0 && r.y >= 0 && r.x + r.width <= area && r.y + r.height <= area;
            for (const PackRect& p : packer.GetPlaced())
                expected = expected && !(r.x < p.x + p.width && r.y < p.y + p.height && p.x < r.x + r.width &&
                                         p.y < r.y + r.height);
            ASSERT_EQ(packer.IsFree(r, area), expected)
                << "area " << area << " query " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        }
    }
}

// The plain form of the packer: every test a scan of all placed rectangles, every slide a pixel at
// a time. The packer must place exactly as it does (for rectangles of some area: an empty one may
// rest on a placed edge, where the packer's slide stops and a pixel-wise one would pass).
struct ReferencePacker
{
    std::vector<PackRect> placed;
    std::set<PackPoint, TextRenderingPrivate::PackPointOrder> candidates{PackPoint{0, 0}};
    // Points into candidates, so it has to be declared after that set, and a copy of this struct
    // would keep an iterator into the original's set.
    std::set<PackPoint, TextRenderingPrivate::PackPointOrder>::iterator cursor = candidates.begin();

    bool Free(const PackRect& r, int32_t area) const
    {
        if (r.x < 0 || r.y < 0 || r.x + r.width > area || r.y + r.height > area)
            return false;
        return std::none_of(placed.begin(), placed.end(),
                            [&](const PackRect& p) {
                                return r.x < p.x + p.width && r.y < p.y + p.height && p.x < r.x + r.width &&
                                       p.y < r.y + r.height;
                            });
    }
    // Takes the first free candidate from the cursor on, slides the rectangle left and then up,
    // and replaces the candidate with two new corners. On failure the cursor and both containers
    // stay as they were.
    bool PlaceFrom(int32_t w, int32_t h, int32_t area, PackRect& out)
    {
        for (auto it = cursor; it != candidates.end(); ++it)
        {
            PackRect r{it->x, it->y, w, h};
            if (!Free(r, area))
                continue;
            // The step is taken first and kept only if the moved rectangle is free. Sliding stops
            // at 1, never 0: from x = 5 it gets to 1 at best, and a rectangle at 0 or 1 stays put.
            for (PackRect moved = r; moved.x > 1 && (--moved.x, Free(moved, area));)
                r.x = moved.x;
            // Starts from the position already moved left, so swapping the two slides could give
            // another place.
            for (PackRect moved = r; moved.y > 1 && (--moved.y, Free(moved, area));)
                r.y = moved.y;
            placed.push_back(r);
            // The erase returns the next candidate, or the end if there is none. Inserting into a
            // set leaves iterators valid, so the cursor survives the two lines below.
            cursor = candidates.erase(it);
            // Corners come from the slid position, not from the candidate. One that sorts before
            // the cursor is not tried until the search starts over.
            candidates.insert(PackPoint{r.x + w, r.y});
            candidates.insert(PackPoint{r.x, r.y + h});
            out = r;
            return true;
        }
        return false;
    }
    // After the very first placement the cursor is at the end, so the second rectangle is already
    // found by the restart from the first candidate. If the search began at the first candidate, a
    // second pass would only repeat it.
    bool Place(int32_t w, int32_t h, int32_t area, PackRect& out)
    {
        const bool fromFirst = cursor == candidates.begin();
        if (PlaceFrom(w, h, area, out))
            return true;
        if (fromFirst)
            return false;
        cursor = candidates.begin();
        return PlaceFrom(w, h, area, out);
    }
};

TEST(GlyphPacker, PlacesAsThePlainScanOfEveryRectangleAndPixelWould)
{
    std::mt19937 random(11);
    for (const int32_t area : {16, 64, 300, 1024})
    {
        GlyphPacker packer;
        ReferencePacker reference;
        for (int32_t n = 0; n < 600; ++n)
        {
            // Sides start at 1 because empty rectangles are outside the comparison. Each fiftieth
            // rectangle may be up to 90 wide, the others up to 24.
            const int32_t width = int32_t(1 + random() % (n % 50 == 0 ? 90 : 24));
            const int32_t height = int32_t(1 + random() % 30);
            PackRect got, want;
            const bool placed = packer.Place(width, height, area, got);
            ASSERT_EQ(placed, reference.Place(width, height, area, want))
                << "area " << area << " rectangle " << n;
            if (!placed)
                continue;
            // Stops at the first difference, since later placements build on this one and would
            // differ as well.
            ASSERT_TRUE(got.x == want.x && got.y == want.y)
                << "area " << area << " rectangle " << n << ": " << got.x << "," << got.y << " not " << want.x
                << "," << want.y;
        }
    }
}
} // namespace

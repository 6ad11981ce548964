/*
 * Feeds hand-made charts to PackRealtimeGICharts and checks sizes, spacing, scale-offsets and
 * refusals without a mesh or a scene. Chart builds the input, and Overlap tests the spacing of the
 * placements that come back. Placements are matched to charts by index, so the expected sizes
 * stand in the order of the charts.
 */
#include "Tools/OrvelBuild/RealtimeGIPacking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
RealtimeGIChart Chart(double worldArea, float u0, float v0, float u1, float v1)
{
    RealtimeGIChart chart;
    chart.worldArea = worldArea;
    // The chart is taken to fill its uv2 rectangle, so the area is simply width times height;
    // equal corners give 0, which the refusal test uses.
    chart.uvArea = double(u1 - u0) * (v1 - v0);
    chart.uvMin[0] = u0;
    chart.uvMin[1] = v0;
    chart.uvMax[0] = u1;
    chart.uvMax[1] = v1;
    return chart;
}

bool Overlap(const RealtimeGIPlacement& a, const RealtimeGIPlacement& b, int32_t gutter)
{
    // Both directions are widened by the gutter, and a gap of exactly the gutter passes: a width
    // of 32 at x 0 and a neighbour at x 34 do not overlap with a gutter of 2.
    return a.x < b.x + b.width + gutter && b.x < a.x + a.width + gutter && a.y < b.y + b.height + gutter &&
           b.y < a.y + a.height + gutter;
}
} // namespace

// Each renderer's rectangle is its world area at the texel density, in whole 2 x 2 blocks, inside the
// square, apart from every other by a block, and its scale-offset takes its uv2 corners onto the
// centres of the rectangle's corner texels.
TEST(RealtimeGIPackingTest, RectanglesFollowWorldAreaStayApartAndMapUVCornersToTexelCentres)
{
    struct Case
    {
        const char* what;
        std::vector<RealtimeGIChart> charts;
        double texelsPerUnit;
        std::vector<std::pair<int32_t, int32_t>> sizes;
    };
    // A side is the uv2 extent times sqrt(world area / uv2 area) times the density, rounded up to
    // an even number. The wall gives sqrt(8) * 8 = 22.6, so 24; the wide chart gives sqrt(8 / 0.5)
    // * 4 = 16 by half of that, 8.
    const Case cases[] = {
        {"a 4 x 4 floor and a 4 x 2 wall on unit uv2",
         {Chart(16, 0, 0, 1, 1), Chart(8, 0, 0, 1, 1)},
         8,
         {{32, 32}, {24, 24}}},
        {"a wide chart keeps its uv2 aspect", {Chart(8, 0, 0, 1, 0.5f)}, 4, {{16, 8}}},
        {"a sub-rectangle of uv2", {Chart(1, 0.25f, 0.5f, 0.75f, 1.0f)}, 10, {{10, 10}}},
        {"a tiny chart still gets a block", {Chart(1e-6, 0, 0, 1, 1)}, 1, {{2, 2}}},
        {"many equal charts wrap into rows", std::vector<RealtimeGIChart>(9, Chart(1, 0, 0, 1, 1)), 6,
         std::vector<std::pair<int32_t, int32_t>>(9, {6, 6})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RealtimeGIPacking packing;
        std::string error;
        ASSERT_TRUE(PackRealtimeGICharts(c.charts, c.texelsPerUnit, packing, error)) << error;
        ASSERT_EQ(packing.placements.size(), c.charts.size());
        EXPECT_EQ(packing.size % 2, 0);
        for (size_t i = 0; i < c.charts.size(); ++i)
        {
            const RealtimeGIPlacement& p = packing.placements[i];
            EXPECT_EQ(std::make_pair(p.width, p.height), c.sizes[i]) << i;
            EXPECT_EQ(p.x % 2, 0);
            EXPECT_EQ(p.y % 2, 0);
            EXPECT_LE(p.x + p.width, packing.size);
            EXPECT_LE(p.y + p.height, packing.size);
            // Looking only at earlier placements covers each pair once.
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(Overlap(p, packing.placements[j], 2)) << i << " and " << j;
            const RealtimeGIChart& chart = c.charts[i];
            // The first two values scale u and v and the last two shift them. Multiplying by the
            // side turns the result into texels, where a centre lies at a half: a 32 wide
            // rectangle at 0 runs from 0.5 to 31.5.
            const float* st = p.scaleOffset;
            const float side = float(packing.size);
            EXPECT_NEAR((chart.uvMin[0] * st[0] + st[2]) * side, p.x + 0.5f, 1e-3f);
            EXPECT_NEAR((chart.uvMin[1] * st[1] + st[3]) * side, p.y + 0.5f, 1e-3f);
            EXPECT_NEAR((chart.uvMax[0] * st[0] + st[2]) * side, p.x + p.width - 0.5f, 1e-3f);
            EXPECT_NEAR((chart.uvMax[1] * st[1] + st[3]) * side, p.y + p.height - 0.5f, 1e-3f);
        }
    }
}

// The square is no larger than a row of the rectangles needs: the sample's two charts fit in one row of 58.
TEST(RealtimeGIPackingTest, TheSquareIsTheSmallestEvenSideTheRowsFitIn)
{
    RealtimeGIPacking packing;
    std::string error;
    ASSERT_TRUE(PackRealtimeGICharts({Chart(16, 0, 0, 1, 1), Chart(8, 0, 0, 1, 1)}, 8, packing, error));
    // 32 + 2 + 24: the gutter is counted between the charts but not after the last one.
    EXPECT_EQ(packing.size, 58);
    EXPECT_EQ(packing.placements[0].x, 0);
    EXPECT_EQ(packing.placements[1].x, 34);
}

TEST(RealtimeGIPackingTest, ChartsWithoutAreaOrTooLargeAreRefusedByIndex)
{
    struct Case
    {
        const char* what;
        std::vector<RealtimeGIChart> charts;
        double texelsPerUnit;
        const char* error;
    };
    // NaN compares false with every number, so it needs a case of its own beside zero area. In the
    // last case each chart is 2000 texels a side: two fit across with their gutter (4002) and two
    // down, so the fifth goes past 4096 although no single chart does.
    const Case cases[] = {
        {"no world area",
         {Chart(1, 0, 0, 1, 1), Chart(0, 0, 0, 1, 1)},
         1,
         "renderer 1 has no area in the world"},
        {"uv2 all in one point", {Chart(1, 0.5f, 0.5f, 0.5f, 0.5f)}, 1, "renderer 0 has no area in uv2"},
        {"NaN area", {Chart(NAN, 0, 0, 1, 1)}, 1, "renderer 0 has no area in the world"},
        {"one chart past the limit",
         {Chart(1e6, 0, 0, 1, 1)},
         8,
         "renderer 0 needs more than 4096 texels a side"},
        {"many charts past the limit",
         std::vector<RealtimeGIChart>(5, Chart(4000.0 * 4000.0 / 4, 0, 0, 1, 1)), 1,
         "the renderers need more than 4096 texels a side"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RealtimeGIPacking packing;
        std::string error;
        EXPECT_FALSE(PackRealtimeGICharts(c.charts, c.texelsPerUnit, packing, error));
        EXPECT_EQ(error, c.error);
        // A refusal has to leave the size at 0, even when an earlier chart in the list was valid.
        EXPECT_EQ(packing.size, 0);
    }
}

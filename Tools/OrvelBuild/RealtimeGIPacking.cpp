/*
 * Turns each chart's areas into a rectangle of whole blocks, tries larger and larger squares until
 * the rows fit, and derives each chart's UV transform from the side that held them. Widths and
 * heights are settled before the search, because LayOut writes only positions and can run again
 * over the same placements. The transforms come last, since they divide by the final side. The
 * packing is reset at the start and filled only on success, so a failed call leaves it empty.
 */
#include "Tools/OrvelBuild/RealtimeGIPacking.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
constexpr int32_t kBlock = 2;
constexpr int32_t kGutter = kBlock;

// Rounds up to a multiple of kBlock, with one block as the least: 5.0 texels become 6, 4.001 stay
// 4 and 0.1 becomes 2.
int32_t WholeBlocks(double texels)
{
    // A hair over a whole block is float noise of the transform, not another block.
    return std::max(kBlock, int32_t(std::ceil(texels / kBlock - 1e-3)) * kBlock);
}

// Rows of rectangles, tallest first, in a square of the given side; false when they do not fit.
bool LayOut(const std::vector<size_t>& order, std::vector<RealtimeGIPlacement>& placed, int32_t side)
{
    int32_t x = 0, y = 0, rowHeight = 0;
    for (size_t index : order)
    {
        RealtimeGIPlacement& p = placed[index];
        // A rectangle that is too wide even at the start of a row is not wrapped again; the check
        // below rejects it. No gutter is needed at the square's edge: with a side of 10, two
        // rectangles 4 wide lie at 0 and 6.
        if (x > 0 && x + p.width > side)
        {
            x = 0;
            y += rowHeight + kGutter;
            rowHeight = 0;
        }
        if (x + p.width > side || y + p.height > side)
            return false;
        p.x = x;
        p.y = y;
        x += p.width + kGutter;
        rowHeight = std::max(rowHeight, p.height);
    }
    return true;
}
} // namespace

bool PackRealtimeGICharts(const std::vector<RealtimeGIChart>& charts, double texelsPerUnit,
                          RealtimeGIPacking& packing, std::string& error)
{
    packing = RealtimeGIPacking();
    std::vector<RealtimeGIPlacement> placed(charts.size());
    double texels = 0;
    for (size_t i = 0; i < charts.size(); ++i)
    {
        const RealtimeGIChart& chart = charts[i];
        const double du = double(chart.uvMax[0]) - chart.uvMin[0];
        const double dv = double(chart.uvMax[1]) - chart.uvMin[1];
        // Written as negated comparisons so that a NaN fails too.
        if (!(chart.worldArea > 0) || !(chart.uvArea > 0) || !(du > 0) || !(dv > 0))
        {
            error = "renderer " + std::to_string(i) + " has no area " +
                    (chart.worldArea > 0 ? "in uv2" : "in the world");
            return false;
        }
        // The root of the area ratio is world length per UV length. A world area of 4 over a UV
        // area of 0.25 gives 4, so at 10 texels per unit a chart 0.5 wide in uv2 gets 20 texels.
        const double perUV = texelsPerUnit * std::sqrt(chart.worldArea / chart.uvArea);
        const double width = perUV * du, height = perUV * dv;
        // Must come before WholeBlocks, whose cast to int32_t needs a finite value in range; NaN
        // and infinity end here.
        if (!(width <= kMaxRealtimeGISize) || !(height <= kMaxRealtimeGISize))
        {
            error = "renderer " + std::to_string(i) + " needs more than " +
                    std::to_string(kMaxRealtimeGISize) + " texels a side";
            return false;
        }
        placed[i].width = WholeBlocks(width);
        placed[i].height = WholeBlocks(height);
        texels += double(placed[i].width + kGutter) * (placed[i].height + kGutter);
    }
    std::vector<size_t> order(charts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Stable, so charts of equal height keep their order and the same input gives the same layout.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return placed[a].height > placed[b].height; });
    // The search starts at the root of the total area, gutters included. With no charts that is
    // one block, and the empty layout fits at once.
    int32_t side = WholeBlocks(std::sqrt(texels));
    for (const RealtimeGIPlacement& p : placed)
        side = std::max({side, p.width, p.height});
    while (!LayOut(order, placed, side))
    {
        side += kBlock;
        if (side > kMaxRealtimeGISize)
        {
            error = "the renderers need more than " + std::to_string(kMaxRealtimeGISize) + " texels a side";
            return false;
        }
    }
    for (size_t i = 0; i < charts.size(); ++i)
    {
        RealtimeGIPlacement& p = placed[i];
        const RealtimeGIChart& chart = charts[i];
        // uvMin lands on the centre of the first texel, uvMax on the centre of the last.
        const double su = (p.width - 1.0) / side / (double(chart.uvMax[0]) - chart.uvMin[0]);
        const double sv = (p.height - 1.0) / side / (double(chart.uvMax[1]) - chart.uvMin[1]);
        p.scaleOffset[0] = float(su);
        p.scaleOffset[1] = float(sv);
        // For uv2 from 0 to 1, x 2, width 4 and side 8, the scale is 3/8 and the offset 2.5/8, so
        // uvMax lands on 5.5/8, the centre of texel 5.
        p.scaleOffset[2] = float((p.x + 0.5) / side - su * chart.uvMin[0]);
        p.scaleOffset[3] = float((p.y + 0.5) / side - sv * chart.uvMin[1]);
    }
    packing.size = side;
    packing.placements = std::move(placed);
    return true;
}

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where each renderer of a real-time GI system lies in the system's square
// output: a renderer's real-time UVs (uv2) are scaled so that a unit of its
// world surface covers texelsPerUnit texels a side, rounded up to whole
// pairs of texels (the solver works in 2 x 2 blocks), and the rectangles are
// laid out in rows, tallest first, with a gutter of one block between them.
// A renderer's scale-offset maps its uv2 bounds onto the centres of its
// rectangle's edge texels, so bilinear filtering never reads the gutter.
struct RealtimeGIChart
{
    double worldArea = 0; // summed over its triangles
    double uvArea = 0;    // of the same triangles in uv2
    float uvMin[2] = {0, 0};
    float uvMax[2] = {0, 0};
};

struct RealtimeGIPlacement
{
    int32_t x = 0, y = 0, width = 0, height = 0; // texels of the system's output
    float scaleOffset[4] = {1, 1, 0, 0};         // uv2 -> the system's [0, 1]^2
};

struct RealtimeGIPacking
{
    int32_t size = 0;                            // the system's output is size x size texels, even
    std::vector<RealtimeGIPlacement> placements; // one per chart, in chart order
};

constexpr int32_t kMaxRealtimeGISize = 4096;

// False with a reason naming the chart by its index when a chart has no
// area in the world or in uv2, or the system would need more than
// kMaxRealtimeGISize texels a side.
bool PackRealtimeGICharts(const std::vector<RealtimeGIChart>& charts, double texelsPerUnit,
                          RealtimeGIPacking& packing, std::string& error);

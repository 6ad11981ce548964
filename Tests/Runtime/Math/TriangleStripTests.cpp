/*
 * Runs one table of strips through counting, conversion into a buffer and appending to a list. The
 * buffer needs three indices for each counted triangle.
 */
#include "Runtime/Math/TriangleStrip.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TriangleStrip, ConvertsWithAlternatingWindingAndDropsDegenerates)
{
    struct Case
    {
        std::vector<uint16_t> strip;
        std::vector<uint16_t> triangles;
    };
    // A triangle is dropped when two of its indices are equal, adjacent or not, but its position
    // still counts for the winding. In 0 1 2 2 3 4, positions 1 and 2 go, and position 3 swaps its
    // first two indices: 3 2 4.
    const Case cases[] = {
        {{}, {}},
        {{0, 1}, {}},
        {{0, 1, 2}, {0, 1, 2}},
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 2, 3, 4}, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
        // The two positions with the repeated 2 join runs; position 3 is odd.
        {{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {{5, 5, 5, 5}, {}},
        {{1, 2, 1, 2, 3}, {1, 2, 3}},
        {{65535, 0, 1, 65535}, {65535, 0, 1, 1, 0, 65535}},
    };
    for (const Case& c : cases)
    {
        const int n = static_cast<int>(c.strip.size());
        const int count = CountTrianglesInStrip(c.strip.data(), n);
        ASSERT_EQ(count * 3, static_cast<int>(c.triangles.size())) << n;
        std::vector<uint16_t> out(c.triangles.size() + 1, 0xBEEF);
        ConvertStripToTriangles(c.strip.data(), n, out.data());
        EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.end() - 1), c.triangles);
        EXPECT_EQ(out.back(), 0xBEEF); // nothing written past the triangles

        dynamic_array<int32_t> list(kMemTempAlloc);
        // An element already in the list must survive, so the triangles start at index 1.
        list.push_back(-7);
        ASSERT_TRUE(AppendStripAsTriangles(c.strip.data(), n, list));
        ASSERT_EQ(list.size(), c.triangles.size() + 1);
        EXPECT_EQ(list[0], -7);
        for (size_t i = 0; i < c.triangles.size(); ++i)
            EXPECT_EQ(list[i + 1], c.triangles[i]);
    }
}

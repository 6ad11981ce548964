/*
 * Checks the 64-bit keys that order shadow casters, the depth value that goes into them, and the
 * sort that may run on jobs. The fields sit from the highest bit down by importance, so comparing
 * two keys as plain numbers gives the drawing order.
 */
#include "Runtime/Lighting/ShadowCasterSort.h"

#include "Runtime/Camera/RenderLoops/ParallelIntroSort.h"
#include "Runtime/Core/Jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
TEST(ShadowCasterSort, KeysPutTwoSidedCastersLastAndGroupByMaterialRendererAndDepth)
{
    // The inputs are wider than their fields: 0x12345 keeps 0x2345, and 0x7FFF ends up as 0x3FFF
    // in the 14 depth bits.
    const uint64_t key = MakeShadowCasterSortKey(true, 0xFFFFFFFFu, 0x12345u, 0x7FFFu);
    EXPECT_EQ(key >> 63, 1u);
    EXPECT_EQ((key >> 32) & 0x7FFFFFFFu, 0x7FFFFFFFu);
    EXPECT_EQ((key >> 16) & 0xFFFFu, 0x2345u) << "the renderer's low 16 bits";
    EXPECT_EQ((key >> 14) & 3u, 0u) << "two zero bits";
    EXPECT_EQ(key & 0x3FFFu, 0x3FFFu);
    EXPECT_LT(MakeShadowCasterSortKey(false, 9, 9, 9), MakeShadowCasterSortKey(true, 0, 0, 0));
    EXPECT_LT(MakeShadowCasterSortKey(false, 1, 9, 9), MakeShadowCasterSortKey(false, 2, 0, 0));
    EXPECT_LT(MakeShadowCasterSortKey(false, 1, 1, 9), MakeShadowCasterSortKey(false, 1, 2, 0));

    // Clip z from -1 at the near plane (1) to 1 at the far plane (11), along -z.
    Matrix4x4f projection;
    // Clip z below 0 becomes depth 0, and the rest is scaled to 16383 and cut off. At z = -8.5
    // clip z is 0.5, and 0.5 * 16383 = 8191.5 gives 8191.
    projection.SetOrtho(-10, 10, -10, 10, 1, 11);
    const struct
    {
        float z;
        uint32_t depth;
    } cases[] = {{5, 0}, {-1, 0}, {-6, 0}, {-8.5f, 8191}, {-11, 16383}, {-50, 16383}};
    for (const auto& c : cases)
        EXPECT_EQ(ShadowCasterSortDepth(projection, Vector3f(0, 0, c.z)), c.depth) << c.z;
}

TEST(ShadowCasterSort, ListsOfAnyLengthEndSortedAndOnlyLongOnesFork)
{
    EXPECT_EQ(ParallelSortSlotLimit(63), 0) << "63 records run without a job";
    EXPECT_EQ(ParallelSortSlotLimit(1024), 4) << "1024 may use four";
    std::mt19937_64 random(122);
    for (const size_t count : {size_t(0), size_t(1), size_t(31), size_t(63), size_t(1024), size_t(5000)})
    {
        std::vector<ShadowCasterSortRecord> records(count);
        // Keys below 97 give many duplicates in the long lists. The pass is twice the caster, so a
        // record torn apart by a swap is noticed.
        for (size_t i = 0; i < count; ++i)
            records[i] = ShadowCasterSortRecord{random() % 97, int32_t(i), int64_t(i) * 2};
        JobFence fence = SortShadowCasterKeys(records.data(), records.size());
        SyncFence(fence);
        EXPECT_TRUE(std::is_sorted(records.begin(), records.end(),
                                   [](const auto& a, const auto& b) { return a.key < b.key; }))
            << count;
        for (const ShadowCasterSortRecord& record : records)
            EXPECT_EQ(record.pass, int64_t(record.caster) * 2) << "records move whole";
    }
}
} // namespace

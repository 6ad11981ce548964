/*
 * Checks a map from texture IDs to record pointers by replacing, refusing and erasing entries,
 * then by long churn mirrored in a std::unordered_map that serves as the reference. Two further
 * tests look at the spread of the ID hash and at the one global instance. The records are made-up
 * addresses that are compared and never read through. The fixture's m_Capture shows whether a call
 * logged something.
 */
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace
{
// Gives a distinct non-null pointer for each small n from 0 up, 16 bytes apart: n = 2 gives
// 0x1020. Nothing lives there, so the result must not be dereferenced.
void* Record(int32_t n)
{
    return reinterpret_cast<void*>(uintptr_t(0x1000) + uintptr_t(n) * 16);
}

class TextureIdMapTest : public LogTest
{
};

TEST_F(TextureIdMapTest, FindsWhatWasRegisteredAndNothingElse)
{
    TextureIdMap map;
    EXPECT_EQ(map.Find(TextureID(0)), nullptr);
    EXPECT_EQ(map.Find(TextureID(5)), nullptr);
    EXPECT_TRUE(map.Set(TextureID(5), Record(1)));
    EXPECT_TRUE(map.Set(TextureID(5), Record(2)));
    // The second Set for ID 5 replaces the record rather than adding an entry.
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_EQ(map.Find(TextureID(5)), Record(2));
    EXPECT_EQ(map.Find(TextureID(0)), nullptr);
    EXPECT_EQ(map.Find(TextureID(-1)), nullptr);
    EXPECT_EQ(map.Find(TextureID(-2)), nullptr);
    map.Erase(TextureID(6));
    map.Erase(TextureID(5));
    EXPECT_EQ(map.Find(TextureID(5)), nullptr);
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_TRUE(m_Capture.entries.empty());
}

TEST_F(TextureIdMapTest, TheMarkerIDsAndNullRecordsAreRefused)
{
    TextureIdMap map;
    EXPECT_FALSE(map.Set(TextureID(-1), Record(1)));
    EXPECT_FALSE(map.Set(TextureID(-2), Record(1)));
    EXPECT_FALSE(map.Set(TextureID(3), nullptr));
    map.Erase(TextureID(-1));
    map.Erase(TextureID(-2));
    EXPECT_EQ(map.Size(), 0u);
    // Three entries match the three refused Set calls, so erasing the marker IDs is expected to be
    // silent.
    EXPECT_EQ(m_Capture.entries.size(), 3u);
}

// IDs that agree in their low bits land near each other in a power-of-two
// table unless the hash mixes the high bits in; erasing leaves markers the
// probes must step over.
TEST_F(TextureIdMapTest, ChurnWithIDsSharingTheirLowBitsKeepsEveryLiveEntry)
{
    struct Case
    {
        int32_t stride;
        int32_t count;
    };
    // With a stride of 1 << 16 the low 16 bits of an ID hold just the round. The largest ID, 1000
    // * (1 << 20) + 2 = 1048576002, still fits int32_t; keep that in mind when raising a count.
    const Case cases[] = {{1, 2000}, {1 << 10, 2000}, {1 << 16, 2000}, {1 << 20, 1000}};
    for (const Case& c : cases)
    {
        TextureIdMap map;
        std::unordered_map<int32_t, void*> expected;
        for (int32_t round = 0; round < 3; ++round)
        {
            for (int32_t i = 1; i <= c.count; ++i)
            {
                const int32_t id = i * c.stride + round;
                map.Set(TextureID(id), Record(i + round));
                expected[id] = Record(i + round);
            }
            // Erase two of every three.
            for (int32_t i = 1; i <= c.count; ++i)
            {
                if (i % 3 == 0)
                    continue;
                const int32_t id = i * c.stride + round;
                map.Erase(TextureID(id));
                expected.erase(id);
            }
        }
        ASSERT_EQ(map.Size(), expected.size()) << c.stride;
        for (const auto& [id, record] : expected)
            ASSERT_EQ(map.Find(TextureID(id)), record) << "stride " << c.stride << " id " << id;
        // These i are not multiples of 3, so round 0 erased them. With stride 1 the rounds
        // overlap: ID 4 comes back in round 1 as i = 3 and is kept, then round 2 erases it as i =
        // 2.
        for (int32_t i = 1; i <= c.count; i += 3)
            ASSERT_EQ(map.Find(TextureID(i * c.stride)), nullptr) << c.stride;
        // Shrinks back after the erasures instead of keeping the peak size.
        for (const auto& [id, record] : expected)
            map.Erase(TextureID(id));
        // The bucket count is read after one more insertion, so the map may put off shrinking
        // until then.
        map.Set(TextureID(1), Record(1));
        EXPECT_LE(map.BucketCount(), 64u) << c.stride;
    }
}

TEST(TextureIdMapHash, MixesHighBitsIntoTheLowOnes)
{
    std::vector<bool> buckets(1024);
    int32_t distinct = 0;
    for (int32_t i = 0; i < 512; ++i)
    {
        // The low 16 bits of i << 16 are zero, so a hash that kept the low bits would put all 512
        // keys in bucket 0.
        const size_t bucket = TextureIDHash()(i << 16) & 1023;
        distinct += buckets[bucket] ? 0 : 1;
        buckets[bucket] = true;
    }
    // An even random spread of 512 keys over 1024 buckets fills about 403 of them, so 300 leaves
    // room for chance.
    EXPECT_GT(distinct, 300);
}

TEST(TextureIdMapGlobal, IsMadeOnceAndKept)
{
    CreateTextureIdMap();
    TextureIdMap* map = GetTextureIdMap();
    ASSERT_NE(map, nullptr);
    CreateTextureIdMap();
    EXPECT_EQ(GetTextureIdMap(), map);
}
} // namespace

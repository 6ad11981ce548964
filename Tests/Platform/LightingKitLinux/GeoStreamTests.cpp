/*
 * Pins the position rules of the in-memory stream: a short read marks it failed, and a write
 * overwrites in place or grows the bytes.
 */
#include "Platform/LightingKitLinux/GeoStream.h"

#include <gtest/gtest.h>

namespace
{
using namespace lkit;

TEST(KitMemoryGeoStreamTest, ReadsWholeElementsAndFailsPastTheEnd)
{
    MemoryGeoStream stream(std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7});
    uint16_t values[4] = {};
    EXPECT_EQ(stream.GetBytesLeft(), 7);
    EXPECT_EQ(stream.Read(values, 2, 2), 2u);
    // Bytes 3 and 4, low byte first, make 0x0403.
    EXPECT_EQ(values[1], 0x0403);
    EXPECT_TRUE(stream.IsOk());
    // Three bytes left: one whole element of two, and the stream fails.
    EXPECT_EQ(stream.Read(values, 2, 2), 1u);
    EXPECT_FALSE(stream.IsOk());
    EXPECT_EQ(stream.GetBytesLeft(), 1);
    // A seek past the end succeeds and leaves 0 bytes, not a negative count.
    EXPECT_TRUE(stream.SetPosition(100));
    EXPECT_EQ(stream.GetBytesLeft(), 0);
    EXPECT_TRUE(stream.IsAtEnd());
    EXPECT_FALSE(stream.SetPosition(-1));
}

TEST(KitMemoryGeoStreamTest, WritesGrowAndOverwriteAtThePosition)
{
    MemoryGeoStream stream;
    const uint32_t word = 0x11223344u;
    EXPECT_EQ(stream.Write(&word, 4, 1), 1u);
    ASSERT_TRUE(stream.SetPosition(2));
    const uint8_t byte = 0xEE;
    EXPECT_EQ(stream.Write(&byte, 1, 1), 1u);
    EXPECT_EQ(stream.GetBytes(), (std::vector<uint8_t>{0x44, 0x33, 0xEE, 0x11}));
    // Position 6 lies two past the 4 bytes held, so the gap is filled and the size becomes 7.
    ASSERT_TRUE(stream.SetPosition(6));
    EXPECT_EQ(stream.Write(&byte, 1, 1), 1u);
    EXPECT_EQ(stream.GetBytes().size(), 7u);
    EXPECT_EQ(stream.GetBytes()[4], 0);
}
} // namespace

/*
 * Checks how a gradient is stored and read back: its defaults, its exact byte layout and type
 * tree, and the repair of key counts on reading. A sample with a recognisable value in every slot
 * is written to bytes, then read by the direct reader and by the tolerant one that follows a type
 * tree, in both byte orders where order matters. The last test feeds the tolerant reader a smaller
 * layout, to show that fields absent from the data keep what the object already held.
 */
#include "Runtime/Math/Gradient.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

namespace
{
GradientNEW SampleGradient()
{
    GradientNEW g;
    for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
    {
        // Every channel and time depends on the index, so a swapped slot or channel shows up. Slot
        // 1, for example, holds 11, 21, 31, 41 with colour time 1001 and alpha time 59000.
        g.m_Keys[i] = ColorRGBA32(uint8_t(10 + i), uint8_t(20 + i), uint8_t(30 + i), uint8_t(40 + i));
        g.m_ColorTimes[i] = uint16_t(1000 * i + 1);
        g.m_AlphaTimes[i] = uint16_t(60000 - 1000 * i);
    }
    // The counts differ from each other, so mixing them up is noticed; slots past them are filled
    // too, since storage includes all eight.
    g.m_NumColorKeys = 5;
    g.m_NumAlphaKeys = 3;
    return g;
}

void ExpectSameGradient(const GradientNEW& a, const GradientNEW& b)
{
    // Compares unused slots as well, because the layout stores them whatever the counts say.
    for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
    {
        EXPECT_EQ(a.m_Keys[i], b.m_Keys[i]) << "key " << i;
        EXPECT_EQ(a.m_ColorTimes[i], b.m_ColorTimes[i]) << "colour time " << i;
        EXPECT_EQ(a.m_AlphaTimes[i], b.m_AlphaTimes[i]) << "alpha time " << i;
    }
    EXPECT_EQ(a.m_NumColorKeys, b.m_NumColorKeys);
    EXPECT_EQ(a.m_NumAlphaKeys, b.m_NumAlphaKeys);
}
} // namespace

TEST(GradientSerialize, NewGradientsAreOpaqueWhiteAtBothEnds)
{
    GradientNEW g;
    EXPECT_EQ(g.m_Keys[0], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(g.m_Keys[1], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(g.m_Keys[2], ColorRGBA32(0, 0, 0, 0));
    EXPECT_EQ(g.m_ColorTimes[0], 0);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
}

TEST(GradientSerialize, WritesThePackedLayout)
{
    GradientNEW g = SampleGradient();
    dynamic_array<uint8_t> bytes = WriteToBytes(g);
    ASSERT_EQ(bytes.size(), 68u); // 32 + 16 + 16 + 2, aligned to 4
    EXPECT_EQ(bytes[4], 11);      // key1.r: colour bytes in order r, g, b, a
    EXPECT_EQ(bytes[7], 41);
    EXPECT_EQ(bytes[32 + 2], 1001 & 0xFF); // ctime1, little-endian
    // Alpha times start at 48, after 32 bytes of colours and 16 of colour times. 60000 is 0xEA60,
    // so its high byte 0xEA comes second.
    EXPECT_EQ(bytes[48 + 1], 60000 >> 8);  // atime0
    EXPECT_EQ(bytes[64], 5);
    EXPECT_EQ(bytes[65], 3);

    TypeTree tree;
    GenerateTypeTree(g, "GradientNEW", tree, 0);
    TypeTreeIterator key = tree.Root().FirstChild();
    EXPECT_STREQ(key.Name(), "key0");
    EXPECT_STREQ(key.TypeName(), "ColorRGBA");
    EXPECT_EQ(key.GetNode().m_Version, 2);
    EXPECT_EQ(key.GetNode().m_MetaFlag & 1u, 1u);
    EXPECT_STREQ(key.FirstChild().Name(), "rgba");
    EXPECT_STREQ(key.FirstChild().TypeName(), "unsigned int");
    EXPECT_EQ(key.FirstChild().GetNode().m_ByteSize, 4);
    EXPECT_EQ(key.FirstChild().GetNode().m_MetaFlag & 1u, 1u);
    TypeTreeIterator last = tree.Root().LastChild();
    EXPECT_STREQ(last.Name(), "m_NumAlphaKeys");
    EXPECT_STREQ(last.TypeName(), "UInt8");
    EXPECT_NE(last.GetNode().m_MetaFlag & kAlignBytesFlag, 0u);
    // The tree's size leaves out the two padding bytes that bring the written data to 68.
    EXPECT_EQ(tree.Root().GetNode().m_ByteSize, 66);
}

TEST(GradientSerialize, EveryReadPassGivesTheWrittenGradient)
{
    GradientNEW original = SampleGradient();
    dynamic_array<uint8_t> bytes = WriteToBytes(original);
    TypeTree tree;
    GenerateTypeTree(original, "GradientNEW", tree, 0);
    dynamic_array<uint8_t> swapped = bytes;
    // Turns the bytes into the opposite byte order, leaf by leaf as the tree describes them.
    // Colour time 1001 is 0x03E9, so offset 34 changes from 0xE9 to 0x03.
    ASSERT_EQ(ReverseByTree(tree.Root(), swapped, 0), 68u);
    EXPECT_EQ(swapped[4], 11) << "the colour bytes keep their order";
    EXPECT_EQ(swapped[32 + 2], 1001 >> 8) << "the times are reversed";

    GradientNEW read, readSwapped, tolerant, tolerantSwapped;
    uint64_t end = 0;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(read, bytes, &end));
    // The reader has to end past the padding, or whatever is stored next would be read two bytes
    // early.
    EXPECT_EQ(end, 68u);
    ASSERT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(readSwapped, swapped));
    ASSERT_TRUE(ReadTolerantFromBytes(tolerant, "GradientNEW", tree, bytes));
    ASSERT_TRUE(ReadTolerantFromBytes(tolerantSwapped, "GradientNEW", tree, swapped, kSwapEndianess));
    for (const GradientNEW* copy : {&read, &readSwapped, &tolerant, &tolerantSwapped})
        ExpectSameGradient(*copy, original);
}

TEST(GradientSerialize, ReadsRepairKeyCounts)
{
    struct Case
    {
        uint8_t colorKeys, alphaKeys, expectedColor, expectedAlpha;
    };
    // Reading brings each count into the range 2 to 8 on its own: 1 and 0 become 2, 200 and 9
    // become 8, and 3 and 4 stay.
    for (const Case& c : {Case{1, 3, 2, 3}, Case{0, 0, 2, 2}, Case{4, 1, 4, 2}, Case{200, 9, 8, 8}})
    {
        GradientNEW stored = SampleGradient();
        stored.m_NumColorKeys = c.colorKeys;
        stored.m_NumAlphaKeys = c.alphaKeys;
        dynamic_array<uint8_t> bytes = WriteToBytes(stored);
        EXPECT_EQ(bytes[64], c.colorKeys); // written as it is
        TypeTree tree;
        GenerateTypeTree(stored, "GradientNEW", tree, 0);
        GradientNEW fast, tolerant;
        ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(fast, bytes));
        ASSERT_TRUE(ReadTolerantFromBytes(tolerant, "GradientNEW", tree, bytes));
        for (const GradientNEW* g : {&fast, &tolerant})
        {
            EXPECT_EQ(g->m_NumColorKeys, c.expectedColor);
            EXPECT_EQ(g->m_NumAlphaKeys, c.expectedAlpha);
            const ColorRGBA32 second = g->m_Keys[1];
            // With fewer than two colour keys, the first key's red, green and blue are copied to
            // the second and the times span 0 to 65535. Alpha is repaired separately: for counts 1
            // and 3 the second key ends with red 10 but keeps alpha 41.
            if (c.colorKeys < 2)
            {
                EXPECT_EQ(second.r, 10);
                EXPECT_EQ(second.b, 30);
                EXPECT_EQ(g->m_ColorTimes[0], 0);
                EXPECT_EQ(g->m_ColorTimes[1], 65535);
            }
            else
                EXPECT_EQ(second.r, 11);
            if (c.alphaKeys < 2)
            {
                EXPECT_EQ(second.a, 40);
                EXPECT_EQ(g->m_AlphaTimes[1], 65535);
            }
            else
            {
                EXPECT_EQ(second.a, 41);
                EXPECT_EQ(g->m_AlphaTimes[1], 59000);
            }
        }
    }
}

namespace
{
// An older layout that stored only the first key, one time and the counts.
struct StoredSubset
{
    ColorRGBA32 key0{1, 2, 3, 4};
    uint16_t ctime0 = 77;
    // Both counts are at least 2, so the repair on reading doesn't run. With a lower colour count
    // it would overwrite the second key and reset the time 77 to 0.
    uint8_t m_NumColorKeys = 3, m_NumAlphaKeys = 2;
    static const char* GetTypeString() { return "GradientNEW"; }
    template <typename F> void Transfer(F& transfer)
    {
        // The names match the gradient's own fields, which is how the tolerant reader pairs them
        // although their offsets differ.
        transfer.Transfer(key0, "key0", 1);
        transfer.Transfer(ctime0, "ctime0", 1);
        transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", 1);
        transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", 1);
        transfer.Align();
    }
};
} // namespace

TEST(GradientSerialize, TolerantReadKeepsFieldsThatWereNotStored)
{
    StoredSubset stored;
    dynamic_array<uint8_t> bytes = WriteToBytes(stored);
    TypeTree tree;
    GenerateTypeTree(stored, "GradientNEW", tree, 0);
    // Filled first, so a field missing from the stored tree can be seen to keep its sample value
    // and not a default.
    GradientNEW g = SampleGradient();
    ASSERT_TRUE(ReadTolerantFromBytes(g, "GradientNEW", tree, bytes));
    EXPECT_EQ(g.m_Keys[0], ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(g.m_ColorTimes[0], 77);
    EXPECT_EQ(g.m_NumColorKeys, 3);
    EXPECT_EQ(g.m_Keys[1], SampleGradient().m_Keys[1]);
    EXPECT_EQ(g.m_AlphaTimes[4], SampleGradient().m_AlphaTimes[4]);
}

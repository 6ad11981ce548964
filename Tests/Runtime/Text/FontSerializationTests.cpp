/*
 * Checks what a font writes and how stored fonts of versions 1 to 4 are read. Older data is
 * imitated by plain structs that transfer the stored fields under their stored names. ReadStored
 * makes a type tree and bytes from such a struct and passes both to the tolerant reader, which
 * fills a real font. The tests then look at the converted size, line spacing, advances, kerning
 * and grid cells, while writing is checked by byte counts and a round trip.
 */
#include "Runtime/Transfer/TypeTree.h"
#include "Tests/Runtime/Text/FontTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <cstring>
#include <limits>

using TextRenderingPrivate::CharacterInfo;
using TextRenderingPrivate::Font;
using TextRenderingPrivate::GridKerning;
using TextRenderingPrivate::KerningPair;

namespace
{
// A character record of the first version: the advance was the quad's width.
struct StoredCharacterV1
{
    uint32_t index = 0;
    Rectf vert;
    float width = 0.0f;
    // This name goes into the generated type tree, so the old record is presented under the stored
    // type's name and not under that of this struct.
    static const char* GetTypeString() { return "CharacterInfo"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(index, "index");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(width, "width");
    }
};

// One kerning entry in its stored form. A plain vector of these keeps the order it is given, so a
// test can store entries out of order.
struct StoredKerning
{
    KerningPair first;
    float second = 0.0f;
    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// An older font: the fields these tests need, at a chosen version.
struct StoredFont
{
    // The grid test relies on this default; the other tests set a version of their own.
    int16_t version = 3;
    float m_LineSpacing = 0.5f;
    // The fraction is there to show that reading cuts it off: 13.7 has to become 13, where
    // rounding would give 14.
    float m_FontSize = 13.7f;
    std::vector<StoredCharacterV1> m_CharacterRects;
    std::vector<StoredKerning> m_KerningValues; // as stored, in any order
    bool m_GridFont = false;
    int32_t m_FontCountX = 0;
    int32_t m_FontCountY = 0;
    std::vector<GridKerning> m_PerCharacterKerning;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
        transfer.Transfer(m_KerningValues, "m_KerningValues");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_GridFont, "m_GridFont");
        // The bool takes one byte, so padding is needed to start the counts on a four-byte
        // boundary.
        transfer.Align();
        transfer.Transfer(m_FontCountX, "m_FontCountX");
        transfer.Transfer(m_FontCountY, "m_FontCountY");
        transfer.Transfer(m_PerCharacterKerning, "m_PerCharacterKerning");
    }
};

class FontSerialization : public FontTest
{
protected:
    // The tree and the bytes must come from the same object, because its version is a runtime
    // value that is recorded while the tree is generated.
    Font* ReadStored(StoredFont& stored)
    {
        TypeTree tree(kMemTypeTree);
        GenerateTypeTree(stored, "Font", tree, 0);
        Font* font = NewFont();
        EXPECT_TRUE(ReadTolerantFromBytes(*font, "Font", tree, WriteToBytes(stored)));
        return font;
    }
    size_t WrittenSize(Font& font) { return WriteObjectBytes(font).size(); }
};

TEST_F(FontSerialization, TheWritePassStoresTheLayoutOfVersionFour)
{
    Font* font = NewFont();
    font->SetName("Fonty");
    font->m_FontSize = 16;
    const size_t empty = WrittenSize(*font);
    // m_Name: 4 + 5 bytes + 3 of padding.
    EXPECT_EQ(WrittenSize(*font) - WrittenSize(*NewFont()), 8u);
    font->m_CharacterRects.resize(3);
    EXPECT_EQ(WrittenSize(*font), empty + 3 * 44) << "three records of 44 bytes";
    font->m_ConvertCase = Font::kDynamicConvertCase;
    // The three records are still in memory here. Only their count is written, now as 0, which
    // takes the same space as the count of an empty list.
    EXPECT_EQ(WrittenSize(*font), empty) << "a dynamic font stores its records as count 0";

    TypeTree tree(kMemTypeTree);
    GenerateObjectTypeTree(*font, tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 4);
    // The size is stored as a float although the font holds a whole number, so the stored type is
    // checked apart from the value.
    EXPECT_STREQ(TypeTree::FindChildByPath(tree.Root(), "m_FontSize").TypeName(), "float");
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*font);
    Font* read = NewFont();
    ReadObjectBytes<BinaryStreamReader>(*read, bytes);
    EXPECT_EQ(read->m_FontSize, 16);
    EXPECT_TRUE(read->m_CharacterRects.empty()) << "a dynamic font's stored records are dropped";
    EXPECT_STREQ(read->GetName(), "Fonty");
}

TEST_F(FontSerialization, OlderVersionsConvertSizesSpacingAndAdvances)
{
    const struct
    {
        int16_t version;
        float lineSpacing;
    } cases[] = {{1, 1.5f}, {2, 0.5f}, {4, 0.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        StoredFont stored;
        stored.version = c.version;
        stored.m_CharacterRects.resize(1);
        stored.m_CharacterRects[0].index = 'A';
        // The quad is 7 wide and the stored width is 5, so the result shows which one was used.
        // The record keeps its own version 1 even inside a version 4 font, so 7 is expected in all
        // three cases.
        stored.m_CharacterRects[0].vert = Rectf{0, 0, 7, -9};
        stored.m_CharacterRects[0].width = 5;
        Font* font = ReadStored(stored);
        EXPECT_EQ(font->m_FontSize, 13) << "a stored 13.7 reads as 13";
        EXPECT_EQ(font->m_LineSpacing, c.lineSpacing) << "version 1 adds a line";
        ASSERT_EQ(font->m_CharacterRects.size(), 1u);
        // The old "width" reads as "advance", then an old record's advance is its quad's width.
        EXPECT_EQ(font->m_CharacterRects[0].advance, 7.0f);
    }
}

// No conversion may take a float beyond int32 to an integer: such sizes read as 0.
TEST_F(FontSerialization, StoredSizesBeyondAnIntegerReadAsZero)
{
    // The last value is 2^31, one more than the largest int32. That largest int32 has no exact
    // float and rounds up to the same number, so a plain "greater than" test against it would let
    // 2^31 through. NaN fails every ordered comparison and needs a check that rejects it as well.
    for (const float stored : {1.13e24f, -3e9f, std::numeric_limits<float>::quiet_NaN(), 2147483648.0f})
    {
        SCOPED_TRACE(stored);
        StoredFont old;
        old.version = 4;
        old.m_FontSize = stored;
        EXPECT_EQ(ReadStored(old)->m_FontSize, 0);
    }
    StoredFont old;
    old.version = 4;
    // A negative size within the range is kept and not replaced by 0.
    old.m_FontSize = -12.9f;
    EXPECT_EQ(ReadStored(old)->m_FontSize, -12) << "truncated toward zero";
}

TEST_F(FontSerialization, StoredKerningOutOfOrderIsSortedForTheLookups)
{
    StoredFont stored;
    stored.version = 4;
    stored.m_KerningValues = {{{'B', 'A'}, 2.0f}, {{'A', 'V'}, 1.0f}, {{'A', 'B'}, 3.0f}};
    Font* font = ReadStored(stored);
    // Copied in iteration order without sorting, so the checks see the order the font itself
    // keeps: by first character, then by second, which puts A-B before A-V before B-A.
    std::vector<std::pair<KerningPair, float>> read(font->m_KerningValues.begin(),
                                                    font->m_KerningValues.end());
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].first, (KerningPair{'A', 'B'}));
    EXPECT_EQ(read[1].first, (KerningPair{'A', 'V'}));
    EXPECT_EQ(read[2].first, (KerningPair{'B', 'A'}));
}

TEST_F(FontSerialization, AVersionThreeGridBecomesOneRecordPerCellAndBadCountsAddNone)
{
    StoredFont stored;
    stored.m_GridFont = true;
    stored.m_FontCountX = 16;
    stored.m_FontCountY = 16;
    // Character 17 is listed twice to show that the later entry wins. Characters without an entry,
    // such as 3 below, get an advance of 1.
    stored.m_PerCharacterKerning = {{17, 0.25f}, {17, 0.5f}};
    Font* font = ReadStored(stored);
    ASSERT_EQ(font->m_CharacterRects.size(), 256u);
    // 17 = 1 * 16 + 1, so this is column 1 of row 1. Rows count down from the top while v grows
    // upward, so both the row's offset and the cell's height come off 1: 1 - 1/16 - 1/16 = 0.875.
    const CharacterInfo& cell = font->m_CharacterRects[17];
    EXPECT_EQ(cell.index, 17u);
    EXPECT_FLOAT_EQ(cell.uv.x, 1.0f / 16);
    EXPECT_FLOAT_EQ(cell.uv.y, 1.0f - 1.0f / 16 - 1.0f / 16);
    EXPECT_FLOAT_EQ(cell.uv.width, 1.0f / 16);
    EXPECT_EQ(cell.vert, (Rectf{0, 0, 1, -1}));
    EXPECT_EQ(cell.advance, 0.5f) << "the last kerning entry of the character";
    EXPECT_EQ(font->m_CharacterRects[3].advance, 1.0f);
    EXPECT_EQ(font->m_PixelScale, -16.0f);

    // Zero divides, huge or negative counts overflow or allocate without bound.
    for (const auto& counts :
         {std::pair{0, 16}, std::pair{16, -1}, std::pair{257, 1}, std::pair{1 << 20, 1 << 20}})
    {
        SCOPED_TRACE(testing::Message() << counts.first << " x " << counts.second);
        m_Log.entries.clear();
        // 257 x 1 is one cell more than the 256 accepted above, and 2^20 x 2^20 is 2^40, which
        // does not fit in 32 bits.
        stored.m_FontCountX = counts.first;
        stored.m_FontCountY = counts.second;
        Font* bad = ReadStored(stored);
        EXPECT_TRUE(bad->m_CharacterRects.empty());
        EXPECT_EQ(bad->m_PixelScale, 0.1f) << "the scale stays";
        EXPECT_EQ(Errors().size(), 1u);
    }
}
} // namespace

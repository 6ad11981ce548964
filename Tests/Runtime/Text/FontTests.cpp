/*
 * Checks how a font answers questions about single characters and what loading does with its
 * stored values. A test fills the font's fields or adds records, in most cases calls AfterLoad,
 * and then compares the advances, presence and rectangles the font reports. The order matters:
 * AfterLoad rewrites indices, scales, spacing and names, so stored values have to be in place
 * before it runs. Fonts come from the fixture, which destroys them at tear-down, and logged errors
 * pile up in the fixture's log until a test clears them.
 */
#include "Tests/Runtime/Text/FontTestSupport.h"

#include <algorithm>

using TextRenderingPrivate::CharacterInfo;
using TextRenderingPrivate::Font;

namespace
{
// Compared whole with the logged text, so the font's message and this string have to change
// together.
constexpr const char* kOverride = "Font size and style overrides are only supported for dynamic fonts.";

// The advance doubles as uv.x, so either value tells which record answered. Size and style keep
// the defaults of CharacterInfo.
CharacterInfo Record(uint32_t index, float advance)
{
    CharacterInfo info;
    info.index = index;
    info.advance = advance;
    info.uv = Rectf{advance, 0.0f, 1.0f, 1.0f};
    return info;
}

class FontLookup : public FontTest
{
protected:
    // The conversion is 0 for none, 1 for upper-casing and 2 for lower-casing. Records are
    // assigned before AfterLoad because loading works on the stored table.
    Font* StaticFont(std::initializer_list<CharacterInfo> records, int32_t convertCase = 0)
    {
        Font* font = NewFont();
        font->m_ConvertCase = convertCase;
        font->m_CharacterRects.assign(records.begin(), records.end());
        font->AfterLoad(1);
        return font;
    }
};

// Case conversion works on one byte: 0x141 keeps 0x41, which is 'A', while 0xE9 read as a signed
// byte is -23 and equals no record's index. Codes 65 and 300 take different lookups, a direct one
// where a later duplicate replaces an earlier one and a sorted one where the first duplicate is
// found.
TEST_F(FontLookup, StaticLookupsConvertCaseAndChooseAmongEqualRecords)
{
    const struct
    {
        const char* what;
        int32_t convertCase;
        std::initializer_list<CharacterInfo> records;
        uint32_t code;
        float advance; // 0: absent
    } cases[] = {
        {"upper-casing answers 'a' with 'A'", 1, {Record('A', 5)}, 'a', 5},
        {"upper-casing reduces 0x141 to its low byte", 1, {Record(0x41, 6)}, 0x141, 6},
        {"lower-casing answers 'B' with 'b'", 2, {Record('b', 7)}, 'B', 7},
        {"bytes above 127 become negative and match nothing", 1, {Record(0xE9, 8)}, 0xE9, 0},
        {"no conversion keeps the full code", 0, {Record(0x141, 9)}, 0x141, 9},
        {"of two direct records the later wins", 0, {Record(65, 1), Record(65, 2)}, 65, 2},
        {"of two sorted records the earlier wins", 0, {Record(300, 1), Record(300, 2)}, 300, 1},
        {"an absent character", 0, {Record(65, 1)}, 66, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Font* font = StaticFont(c.records, c.convertCase);
        EXPECT_EQ(font->GetCharacterAdvance(c.code, 0, 0), c.advance);
        // An expected advance of 0 stands for absence in both checks, so no case here may hold a
        // record whose real advance is 0.
        EXPECT_EQ(font->HasCharacterInTexture(c.code, 0, 0), c.advance != 0.0f);
    }
}

TEST_F(FontLookup, AnIndexOfMinusOneTakesItsPositionAndAZeroAdvanceDirectRecordIsAbsent)
{
    std::vector<CharacterInfo> records(8);
    for (uint32_t i = 0; i < 7; ++i)
        records[i] = Record(100 + i, 1);
    // 0xFFFFFFFF is -1 as a signed number. The record sits at position 7, behind codes 100 to 106,
    // so loading has to turn its index into 7.
    records[7] = Record(0xFFFFFFFFu, 3);
    Font* font = NewFont();
    font->m_CharacterRects.assign(records.begin(), records.end());
    font->m_CharacterRects.push_back(Record('z', 0));
    font->AfterLoad(1);
    EXPECT_EQ(font->m_CharacterRects[7].index, 7u);
    EXPECT_EQ(font->GetCharacterAdvance(7, 0, 0), 3.0f);
    EXPECT_FALSE(font->HasCharacterInTexture('z', 0, 0)) << "a zero advance reads as absent";
    Rectf vert, uv;
    bool flipped = true;
    font->GetCharacterInfo('z', 0, 0, vert, uv, flipped);
    EXPECT_EQ(uv, (Rectf{0, 0, 1, 1})) << "GetCharacterInfo answers the direct record as it is";
}

// Tracking multiplies the advance: 4 * 1.5 = 6, where adding it would give 5.5. A refused override
// still gets the answer for the font's own size and style; it only logs an error.
TEST_F(FontLookup, AStaticFontRefusesSizeAndStyleOverridesAndTracksAdvances)
{
    Font* font = StaticFont({Record('A', 4)});
    font->m_FontSize = 16;
    font->m_Tracking = 1.5f;
    // Cleared after loading, so the counts below cover the lookups alone.
    m_Log.entries.clear();
    EXPECT_EQ(font->GetCharacterAdvance('A', 16, 0), 6.0f) << "the font size is size 0";
    EXPECT_TRUE(m_Log.entries.empty());
    EXPECT_EQ(font->GetCharacterAdvance('A', 12, 0), 6.0f);
    EXPECT_EQ(Errors(), (std::vector<std::string>{kOverride}));
    EXPECT_TRUE(font->HasCharacterInTexture('A', 0, 1));
    // One error for the size 12 above and one for style 1 here; reading the log does not empty it.
    EXPECT_EQ(Errors().size(), 2u);
}

// A record is found by code, size and style together, so 'B' at size 20 with style 2 does not
// answer for style 0. Sizes above 500 are looked up as 500. Records are added directly and
// AfterLoad is not called, so no face or texture is needed.
TEST_F(FontLookup, DynamicFontsFindSizedRecordsAndAnswerEveryPrintableCharacter)
{
    Font* font = NewFont();
    font->m_ConvertCase = Font::kDynamicConvertCase;
    font->m_FontSize = 16;
    font->AddCharacterInfo(Rectf(), Rectf(), 'A', false, 500, 0, 7);
    font->AddCharacterInfo(Rectf(), Rectf(), 'B', false, 16, 0, 8);
    font->AddCharacterInfo(Rectf(), Rectf(), 'B', false, 20, 2, 9);
    EXPECT_EQ(font->GetCharacterAdvance('A', 501, 0), 7.0f) << "501 finds the record of 500";
    EXPECT_EQ(font->GetCharacterAdvance('B', 0, 0), 8.0f) << "stored at the font size: size 0";
    EXPECT_EQ(font->GetCharacterAdvance('B', 20, 2), 9.0f);
    EXPECT_EQ(font->GetCharacterAdvance('B', 20, 0), 0.0f);
    EXPECT_TRUE(font->HasCharacter(32));
    EXPECT_TRUE(font->HasCharacter(0x4E00)) << "without looking at any face";
    EXPECT_FALSE(font->HasCharacter(9));
    EXPECT_FALSE(font->HasCharacter(10));
}

TEST_F(FontLookup, ALegacyGridScaleBecomesPixelsOfItsTexturesWidth)
{
    // Width 0 stands for a texture that never gets its InitTexture call.
    for (const int32_t width : {256, 0})
    {
        SCOPED_TRACE(width);
        Font* font = NewFont();
        Texture2D* texture = NewTexture();
        if (width != 0)
        {
            ASSERT_TRUE(texture->InitTexture(width, 4, kTexFormatAlpha8, 0));
        }
        font->m_Texture = PPtr<Texture>(texture->GetInstanceID());
        // A negative scale counts grid cells across the texture: -16 over 256 pixels gives 16 /
        // 256 = 0.0625. Dividing by that turns the advance of 1 into 16 and the line spacing of 2
        // into 32. These are powers of two, so the exact float comparisons hold.
        font->m_PixelScale = -16.0f;
        font->m_LineSpacing = 2.0f;
        font->m_CharacterRects.push_back(Record('A', 1.0f));
        font->AfterLoad(1);
        // A texture without data width is no texture: scale 1, never a division by zero.
        const float scale = width != 0 ? 0.0625f : 1.0f;
        EXPECT_EQ(font->m_PixelScale, scale);
        EXPECT_EQ(font->m_CharacterRects[0].vert, (Rectf{0, 0, 1 / scale, -1 / scale}));
        EXPECT_EQ(font->GetCharacterAdvance('A', 0, 0), 1 / scale);
        EXPECT_EQ(font->m_LineSpacing, 2 / scale);
    }
}

// The packing adds spacing and twice the padding to bitmap sides in int32: a loaded dynamic font
// with values those sums cannot hold logs them and uses the defaults.
TEST_F(FontLookup, ADynamicFontsStoredSpacingAndPaddingAreCheckedAtLoad)
{
    // Negative spacing is accepted but negative padding is not. Padding of 1 << 30 doubles to
    // 2^31, one more than int32 can hold.
    const struct
    {
        int32_t spacing, padding;
        bool refused;
    } cases[] = {{1, 0, false},      {-3, 2, false}, {1024, 1024, false},
                 {1 << 30, 0, true}, {1, -1, true},  {1, 1 << 30, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.spacing << ", " << c.padding);
        Font* font = NewFont();
        font->SetName("Packed");
        font->m_ConvertCase = Font::kDynamicConvertCase;
        // A dynamic font without names logs an error of its own, which would upset the count
        // below.
        font->m_FontNames.emplace_back("Arial");
        font->m_CharacterSpacing = c.spacing;
        font->m_CharacterPadding = c.padding;
        m_Log.entries.clear();
        font->AfterLoad(1);
        EXPECT_EQ(font->m_CharacterSpacing, c.refused ? 1 : c.spacing);
        EXPECT_EQ(font->m_CharacterPadding, c.refused ? 0 : c.padding);
        EXPECT_EQ(Errors().size(), c.refused ? 1u : 0u);
    }
}

TEST_F(FontLookup, ADynamicFontWithoutNamesIsNamedArial)
{
    Font* font = NewFont();
    font->m_ConvertCase = Font::kDynamicConvertCase;
    font->AfterLoad(1);
    EXPECT_EQ(Errors().front(), "Font does not contain font names!");
    // Stops the test on an empty list, since back() needs at least one element.
    ASSERT_FALSE(font->m_FontNames.empty());
    EXPECT_EQ(font->m_FontNames.back(), "Arial");
}
} // namespace

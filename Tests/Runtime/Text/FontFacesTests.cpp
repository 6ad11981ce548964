/*
 * Checks how a font's names and styles are turned into FreeType faces: from the font's own data,
 * through the system lookup, and through its fallback fonts. The lookup tests install a recording
 * platform, so the questions it receives and their order can be compared as a list. That list is
 * shared by the whole file, and the fixture empties it before each test. The last test needs no
 * font and checks the load flags and the error for each rendering mode.
 */
#include "Runtime/Text/FreeTypeLibrary.h"
#include "Tests/Runtime/Text/FontTestSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H

using TextRenderingPrivate::Font;
using TextRenderingPrivate::FontFaceKey;

namespace
{
// A platform that records what it is asked and answers from a small table.
struct AskedFont
{
    std::string family;
    bool bold, italic;
    bool operator==(const AskedFont&) const = default;
};
std::vector<AskedFont> s_Asked;

SystemFontInfo RecordingFind(const char* family, bool bold, bool italic)
{
    // The name is copied into a std::string, so the record stays valid whatever happens to the
    // caller's pointer.
    s_Asked.push_back({family, bold, italic});
    SystemFontInfo info;
    // "Foo" is substituted by DejaVu Sans (regular); "DejaVu Sans" is found as itself.
    if (std::string(family) == "Foo" || std::string(family) == "DejaVu Sans")
    {
        info.familyName = "DejaVu Sans";
        // Italic is recorded but does not affect the answer, which depends on bold alone.
        info.filePath = bold ? kDejaVuSansBold : kDejaVuSans;
        info.bold = bold;
    }
    return info;
}
const char* const* PlatformNames()
{
    // The closing nullptr is the only mark of the list's end, as no count is passed along. The
    // array is static so that the returned pointer outlives the call.
    static const char* const kNames[] = {"Platform One", "Platform Two", nullptr};
    return kNames;
}
constexpr TextRenderingPrivate::SystemFontLookup kRecording = {&RecordingFind, &PlatformNames};

class FontFaces : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        s_Asked.clear();
    }
};

TEST_F(FontFaces, StyledFontDataIsMappedUnderItsStyleAndPlain)
{
    Font* font = NewDynamicFont(16, kDejaVuSansBold);
    EXPECT_EQ(font->m_FontNames, (std::vector<String>{String("DejaVu Sans"), String("Arial")}));
    // One piece of bold data gives two keys: style 1, which it really has, and style 0, so a plain
    // request for the family finds it too.
    EXPECT_EQ(font->GetFaceMap().size(), 2u);
    EXPECT_EQ(font->GetFaceMap().count(FontFaceKey{String("DejaVu Sans"), 1}), 1u);
    EXPECT_EQ(font->GetFaceMap().count(FontFaceKey{String("DejaVu Sans"), 0}), 1u);
    EXPECT_NE(font->m_Ascent, 0.0f);
}

TEST_F(FontFaces, CorruptDataIsLoggedWithTheFontsNameAndTheFontHasNoFaceOfItsOwn)
{
    Font* font = NewFont();
    font->SetName("Junk");
    font->m_ConvertCase = Font::kDynamicConvertCase;
    font->m_FontSize = 16;
    const char junk[] = "not a font at all, just bytes";
    font->m_FontData.assign(junk, junk + sizeof(junk));
    font->m_FontNames.emplace_back("Arial");
    // The name and the data must be set before this call, which tries the data and puts the font's
    // name in the error.
    font->AfterLoad(1);
    EXPECT_EQ(Errors().front(), "Failed to load font 'Junk' from memory: invalid stream operation");
    EXPECT_TRUE(font->GetFaceMap().empty());
    TextRenderingPrivate::GlyphBitmap glyph;
    EXPECT_EQ(font->RenderGlyphBitmap('A', 16, 1.0f, 0, glyph), nullptr)
        << "no face and no built-in font here";
}

TEST_F(FontFaces, TheSystemIsAskedOnceAndSubstitutesShareTheFoundLocation)
{
    TextRenderingPrivate::SetSystemFontLookup(&kRecording);
    Font* first = NewFont();
    // A second font shows that the remembered answer is shared: kept per font, "Missing" would be
    // recorded twice.
    Font* second = NewFont();
    EXPECT_EQ(TextRenderingPrivate::FindFace(*first, FontFaceKey{String("Missing"), 0}), nullptr);
    EXPECT_EQ(TextRenderingPrivate::FindFace(*second, FontFaceKey{String("Missing"), 0}), nullptr);
    EXPECT_EQ(s_Asked, (std::vector<AskedFont>{{"Missing", false, false}}))
        << "a missing family is asked once";

    s_Asked.clear();
    FT_Face foo = TextRenderingPrivate::FindFace(*first, FontFaceKey{String("Foo"), 0});
    ASSERT_NE(foo, nullptr);
    EXPECT_STREQ(foo->family_name, "DejaVu Sans") << "Foo is recorded at DejaVu Sans's location";
    FT_Face bold = TextRenderingPrivate::FindFace(*second, FontFaceKey{String("DejaVu Sans"), 1});
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->style_flags & FT_STYLE_FLAG_BOLD);
    // Style 1 reaches the platform as bold. The regular location already found through "Foo" does
    // not answer it, so a second question is expected.
    EXPECT_EQ(s_Asked, (std::vector<AskedFont>{{"Foo", false, false}, {"DejaVu Sans", true, false}}));
}

TEST_F(FontFaces, NamesAreTriedWithTheirStyleWordsThenTheSystemsFallbacksOnce)
{
    TextRenderingPrivate::SetSystemFontLookup(&kRecording);
    Font* font = NewFont();
    font->m_FontNames = {String("Bar Bold Italic")};
    EXPECT_EQ(TextRenderingPrivate::FindFaceForCharacter(*font, 0, 'A'), nullptr);
    // Style 0 is requested, but words in the name count too: the full name goes first, then "Bar"
    // with the bold and italic taken from the words, then "Bar" plain.
    std::vector<AskedFont> expected = {
        {"Bar Bold Italic", false, false}, {"Bar", true, true}, {"Bar", false, false}};
    // Six fixed names, the two from the platform and "LastResort" make the 9 checked below.
    for (const char* name : {"Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim",
                             "MS Gothic", "Platform One", "Platform Two", "LastResort"})
        expected.push_back({name, false, false});
    EXPECT_EQ(s_Asked, expected);
    const auto& names = TextRenderingPrivate::GetOSFallbackFontNames();
    EXPECT_EQ(names.size(), 9u) << "filled once";
    EXPECT_EQ(names.back(), "LastResort");
}

TEST_F(FontFaces, AFallbackFontsFacesServeButNotItsOwnFallbacks)
{
    Font* deepest = NewDynamicFont(16, kDejaVuSansBold);
    Font* fallback = NewFont();
    fallback->m_FallbackFonts.emplace_back(deepest->GetInstanceID());
    Font* font = NewFont();
    font->m_FallbackFonts.emplace_back(fallback->GetInstanceID());
    // The bold face is two steps away, behind the fallback's own fallback, and the search goes
    // only one step. Once deepest is listed directly, its very face is returned.
    EXPECT_EQ(TextRenderingPrivate::FindFace(*font, FontFaceKey{String("DejaVu Sans"), 1}), nullptr);
    font->m_FallbackFonts.emplace_back(deepest->GetInstanceID());
    EXPECT_EQ(TextRenderingPrivate::FindFace(*font, FontFaceKey{String("DejaVu Sans"), 1}),
              deepest->GetFaceMap().at(FontFaceKey{String("DejaVu Sans"), 1}));
}

TEST_F(FontFaces, RenderingModesChooseTheLoadFlags)
{
    // Mode 7 is outside the known 0 to 3: it gets the flags of mode 0 and logs an error.
    const struct
    {
        int32_t mode;
        int32_t flags;
        bool error;
    } cases[] = {{0, FT_LOAD_NO_HINTING, false},
                 {1, FT_LOAD_DEFAULT, false},
                 {2, FT_LOAD_TARGET_MONO, false},
                 {3, FT_LOAD_NO_HINTING, false},
                 {7, FT_LOAD_NO_HINTING, true}};
    for (const auto& c : cases)
    {
        // Emptied for each case, so that an error logged for one mode is not counted for the next.
        m_Log.entries.clear();
        EXPECT_EQ(TextRenderingPrivate::GetFreeTypeLoadFlags(c.mode), c.flags) << c.mode;
        EXPECT_EQ(Errors(), c.error ? std::vector<std::string>{"Unknown font rendering mode."}
                                    : std::vector<std::string>());
    }
}
} // namespace

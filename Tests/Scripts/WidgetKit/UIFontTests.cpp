/*
 * Exercises font components from bare redirect chains up to fonts drawing from an atlas whose
 * changes must reach labels. Fonts that need no scene are built directly on the plain fixture,
 * while the rest sit on scene objects beside one shared atlas. Reads and writes on a redirected
 * font go to the end of its chain, so several tests change one font and look at another. Label
 * rebuilds are observed through an installed recorder that puts a predicate to the listed fonts,
 * so a test fills the font list and sizes the counters before it triggers a change.
 */
#include "Tests/Scripts/WidgetKit/AtlasFixture.h"
#include "Tests/Scripts/WidgetKit/StaticEngineFont.h"
#include "Tests/Scripts/WidgetKit/WidgetKitFixture.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/LabelRebuilds.h"
#include "Scripts/WidgetKit/Core/UIFont.h"

#include <array>
#include <vector>

namespace
{
using calvex::Ref;
using WidgetKit::UIFont;

using UIFonts = WidgetKitFixture;

Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}

TEST_F(UIFonts, RedirectsChainButNeverCloseACycle)
{
    std::array<Ref<UIFont>, 3> fonts{calvex::New<UIFont>(), calvex::New<UIFont>(), calvex::New<UIFont>()};
    UIFont& a = *fonts[0];
    UIFont& b = *fonts[1];
    UIFont& c = *fonts[2];

    // Redirecting a font to itself succeeds but stores null, so the shortest possible cycle does
    // not arise.
    EXPECT_TRUE(a.SetRedirect(fonts[0]));
    EXPECT_TRUE(a.redirect.IsNull()) << "itself stands for null";

    ASSERT_TRUE(a.SetRedirect(fonts[1]));
    EXPECT_TRUE(a.fontData.IsNull()) << "a redirected font keeps no data of its own";
    EXPECT_EQ(a.End(), &b);
    // With a -> b already set, b -> a is accepted by clearing a's redirect first. The newer
    // request wins, and a becomes the end of the chain.
    ASSERT_TRUE(b.SetRedirect(fonts[0]));
    EXPECT_TRUE(a.redirect.IsNull()) << "the two-font cycle is broken at the other end";
    EXPECT_EQ(b.End(), &a);

    ASSERT_TRUE(a.SetRedirect(fonts[2]));
    // The chain is now b -> a -> c, so the end is found across two links. Membership runs one way:
    // c is in b's chain, but b is not in c's.
    EXPECT_EQ(b.End(), &c);
    EXPECT_TRUE(b.IsInChain(&c));
    EXPECT_FALSE(c.IsInChain(&b));
    EXPECT_FALSE(b.IsInChain(nullptr));
    // Unlike the two-font case, a longer cycle is refused: the call returns false, c keeps its
    // null redirect and one error is logged.
    EXPECT_FALSE(c.SetRedirect(fonts[1])) << "c -> b -> a -> c";
    EXPECT_TRUE(c.redirect.IsNull());
    EXPECT_EQ(LogsContaining(WidgetKit::kFontRedirectCycleError).size(), 1u);

    // Stored data may hold a cycle anyway: readers stop at the first font met twice.
    c.redirect = fonts[1];
    // From b the walk goes b -> a -> c and would return to b, so c counts as the end.
    EXPECT_EQ(b.End(), &c);
    EXPECT_TRUE(a.IsInChain(&b));
    // No expectation follows because returning at all is the check: the notification has to stop
    // on a cyclic chain too.
    a.NotifyChanged();
    c.redirect = nullptr;
}

TEST_F(UIFonts, AChangedSymbolSequenceIsMeasuredAgain)
{
    Ref<UIFont> font = calvex::New<UIFont>();
    // The second argument asks for a missing symbol to be created; with false the look-up returns
    // an existing symbol or null.
    Ref<WidgetKit::FontSymbol> smile = font->LookUpSymbol(Text(":)"), true);
    EXPECT_EQ(font->LookUpSymbol(Text(":)"), false).Get(), smile.Get());
    EXPECT_EQ(smile->GetLength(), 2);
    // Marked valid by hand so that the sequence change has a flag to clear. The length goes from 2
    // to 3 on the same symbol object, and the old sequence no longer finds it.
    smile->valid = true;
    font->ChangeSymbolSequence(Text(":)"), Text(":-)"));
    EXPECT_EQ(smile->GetLength(), 3);
    EXPECT_FALSE(smile->valid);
    EXPECT_TRUE(font->LookUpSymbol(Text(":)"), false).IsNull());
}
} // namespace

namespace
{
using WidgetKit::FontSymbol;
using WidgetKit::LabelRebuilds;
using WidgetKit::UIAtlas;

// An array compares as one value, so a single expectation covers the four parts of a rectangle.
std::array<float, 4> Numbers(OrvelEngine::Rect r)
{
    return {r.x, r.y, r.width, r.height};
}
const std::array<float, 4> kWhole{0, 0, 1, 1};

// Fonts on scene objects over an atlas of a 64 x 32 texture whose sprite "Sans" (a 16 x 8 sheet at
// (8, 4) with a margin of 2 trimmed at the left and 1 at the top) holds the glyphs, and a sprite
// "smile". A rebuild recorder stands in for the labels: one label per font listed in labelFonts.
class UIFontAssets : public AtlasFixture
{
protected:
    // The recorder is a static function with no fixture argument, so s_Self has to be set before
    // it is installed.
    void SetUp() override
    {
        AtlasFixture::SetUp();
        atlas = Atlas("Pictures");
        atlas->material = MaterialOf(64, 32);
        Ref<WidgetKit::UISpriteData> sheet = AddRecord(atlas, "Sans", 16, 8);
        sheet->x = 8;
        sheet->y = 4;
        // The arguments run left, bottom, right, top: 2 is the left margin and 1 the top one. The
        // smile below has 1 at the left and 2 at the right.
        sheet->SetPadding(2, 0, 0, 1);
        Ref<WidgetKit::UISpriteData> smile = AddRecord(atlas, "smile", 6, 4);
        smile->x = 32;
        smile->SetPadding(1, 0, 2, 0);
        s_Self = this;
        LabelRebuilds::Install(&RecordRebuilds);
    }
    void TearDown() override
    {
        // The recorder goes first, because it dereferences s_Self and a rebuild after the next
        // line would find null there.
        LabelRebuilds::Install(nullptr);
        s_Self = nullptr;
        AtlasFixture::TearDown();
    }

    // Makes a font named after its object with one glyph 'A' of 16 x 8 at the table's origin.
    // Trimmed by the sheet's margins of 2 and 1, that glyph keeps 16 - 2 = 14 columns and 8 - 1 =
    // 7 rows, and its offsets grow by the same 2 and 1.
    Ref<UIFont> Font(const char* name)
    {
        Ref<UIFont> font = AddKit<UIFont>(Object(name), "UIFont");
        Ref<WidgetKit::BitmapGlyph> glyph = font->fontData->GetGlyph(u'A', true);
        glyph->width = 16;
        glyph->height = 8;
        font->fontData->size = 12;
        font->fontData->textureWidth = font->fontData->textureHeight = 18;
        return font;
    }

    // Counts per position in labelFonts, so rebuilds must be at least as long as that list. While
    // the list is empty, nothing is recorded.
    static void RecordRebuilds(const LabelRebuilds::UsesFont& uses)
    {
        for (size_t i = 0; i < s_Self->labelFonts.size(); ++i)
            if (uses(s_Self->labelFonts[i]))
                ++s_Self->rebuilds[i];
    }

    Ref<UIAtlas> atlas;
    std::vector<Ref<UIFont>> labelFonts;
    std::vector<int> rebuilds;
    static UIFontAssets* s_Self;
};
UIFontAssets* UIFontAssets::s_Self = nullptr;

TEST_F(UIFontAssets, AnAtlasFontFindsItsSheetSpriteAndTrimsItsGlyphsToIt)
{
    Ref<UIFont> font = Font("Sans");
    font->fontData->spriteName = Text("Sans");
    EXPECT_EQ(Numbers(font->GetGlyphArea()), kWhole) << "no atlas yet";
    font->SetAtlas(atlas);
    EXPECT_EQ(font->GetMaterial().Get(), atlas->material.Get());
    ASSERT_FALSE(font->GetGlyphSprite().IsNull());
    // The sheet with its padding: x 6 .. 24, rows 3 .. 12 of 32, so v from 1 - 12/32 to 1 - 3/32.
    const OrvelEngine::Rect area = font->GetGlyphArea();
    EXPECT_FLOAT_EQ(area.x, 6.0f / 64);
    EXPECT_FLOAT_EQ(area.width, 18.0f / 64);
    EXPECT_FLOAT_EQ(area.y, 1.0f - 12.0f / 32);
    EXPECT_FLOAT_EQ(area.height, 9.0f / 32);
    // The glyph at the sheet's corner loses the two trimmed columns and the trimmed row.
    const Ref<WidgetKit::BitmapGlyph> glyph = font->fontData->GetGlyph(u'A');
    EXPECT_EQ(glyph->x, 2);
    EXPECT_EQ(glyph->y, 1);
    EXPECT_EQ(glyph->width, 14);
    EXPECT_EQ(glyph->height, 7);
    EXPECT_EQ(glyph->offsetX, 2);
    EXPECT_EQ(glyph->offsetY, 1);

    font->SetGlyphArea(OrvelEngine::Rect{0, 0, 0.5f, 0.5f});
    EXPECT_EQ(Numbers(font->GetGlyphArea()), Numbers(area)) << "an atlas sprite decides the area";
}

TEST_F(UIFontAssets, TheSheetSpriteFallsBackToTheFontsNameAndAnUnknownNameIsCleared)
{
    Ref<UIFont> named = Font("Sans");
    // The atlas has no sprite of this name, so the look-up goes on to the name of the font's
    // object, "Sans".
    named->fontData->spriteName = Text("Old sheet");
    named->SetAtlas(atlas);
    ASSERT_FALSE(named->GetGlyphSprite().IsNull());
    EXPECT_EQ(Utf8(named->GetGlyphSprite()->name), "Sans");

    // Here both the stored name and the object's name are unknown to the atlas, so the sprite name
    // itself is set to null and the glyph area stays whole.
    Ref<UIFont> lost = Font("Serif");
    lost->fontData->spriteName = Text("Serif sheet");
    lost->SetAtlas(atlas);
    EXPECT_TRUE(lost->GetGlyphSprite().IsNull());
    EXPECT_TRUE(lost->GetSpriteName().IsNull()) << "the next look-ups do not search again";
    EXPECT_EQ(Numbers(lost->GetGlyphArea()), kWhole);
}

TEST_F(UIFontAssets, ARedirectedFontReadsAndWritesTheChainsEnd)
{
    Ref<UIFont> a = Font("A"), b = Font("B");
    ASSERT_TRUE(a->SetRedirect(b));
    EXPECT_EQ(a->GetDefaultSize(), 12) << "B's glyph table size";
    // Taking the table from b alone moves a's answers to the fallbacks: the size comes from the
    // engine font size, and the texture width is 1.
    b->fontData = nullptr;
    EXPECT_EQ(a->GetDefaultSize(), 16) << "B's engine font size without a table";
    EXPECT_EQ(a->GetTexWidth(), 1);
    // Setters follow the chain as getters do: the size and the material land on b, and a's own
    // material stays null.
    a->SetDefaultSize(20);
    EXPECT_EQ(b->engineFontSize, 20);
    a->SetMaterial(atlas->material);
    EXPECT_EQ(b->material.Get(), atlas->material.Get());
    EXPECT_TRUE(a->material.IsNull());
    EXPECT_FALSE(a->IsPremultipliedAlphaShader()) << "no shader";
    EXPECT_FALSE(a->IsPackedFontShader());
}

TEST_F(UIFontAssets, EngineFontWrappersOfOneFamilyAreRelated)
{
    // Two separate engine font objects share a family name, so the relation between a and b rests
    // on the name and not on the object.
    StaticEngineFont sans("DejaVu Sans"), sansAgain("DejaVu Sans"), serif("DejaVu Serif");
    Ref<UIFont> a = Font("A"), b = Font("B"), c = Font("C"), d = Font("D");
    a->SetEngineFont(sans.Get());
    b->SetEngineFont(sansAgain.Get());
    c->SetEngineFont(serif.Get());
    EXPECT_TRUE(a->WrapsEngineFont());
    EXPECT_EQ(a->GetDefaultSize(), 16);
    EXPECT_TRUE(UIFont::AreRelated(a, b));
    EXPECT_FALSE(UIFont::AreRelated(a, c));
    EXPECT_FALSE(UIFont::AreRelated(a, nullptr));
    ASSERT_TRUE(d->SetRedirect(c));
    EXPECT_TRUE(UIFont::AreRelated(c, d)) << "one in the other's chain";

    labelFonts = {b, c, d};
    rebuilds.assign(3, 0);
    // a is not in the list itself. The label using b is counted because both wrap the same family;
    // c wraps another family, and d ends at c.
    a->SetEngineFontStyle(1);
    EXPECT_EQ(rebuilds, (std::vector<int>{1, 0, 0})) << "a label of the other wrapper rebuilds";
    // The counters add up over both changes: c and d each gain one here, while b keeps the one
    // from before.
    c->NotifyChanged();
    EXPECT_EQ(rebuilds, (std::vector<int>{1, 1, 1}));
}

TEST_F(UIFontAssets, SymbolsMatchInListOrderOnlyWhereTheAtlasDrawsThem)
{
    Ref<UIFont> font = Font("Sans");
    font->DefineSymbol(Text("AB"), Text("smile"));
    font->DefineSymbol(Text("ABB"), Text("smile"));
    font->DefineSymbol(Text(":("), Text("frown"));
    EXPECT_TRUE(font->FindSymbolAt(u"ABB", 0).IsNull()) << "no atlas";
    font->SetAtlas(atlas);
    // At index 1 both "AB" and "ABB" match, and "AB" was defined first.
    const Ref<FontSymbol> first = font->FindSymbolAt(u"xABB", 1);
    ASSERT_FALSE(first.IsNull());
    EXPECT_EQ(Utf8(first->sequence), "AB") << "list order decides, not length";
    // The advance includes the trimmed margins: 1 + 6 + 2 = 9.
    EXPECT_EQ(first->advance, 9);
    EXPECT_EQ(first->offsetX, 1);
    // The sprite starts at x 32 of 64, hence 0.5. It takes the top 4 of 32 rows, so its lower edge
    // in v is 1 - 4/32 = 0.875.
    EXPECT_FLOAT_EQ(first->uvRect.x, 0.5f);
    EXPECT_FLOAT_EQ(first->uvRect.y, 1.0f - 4.0f / 32);
    EXPECT_TRUE(font->FindSymbolAt(u"xA", 1).IsNull()) << "longer than the rest";
    EXPECT_TRUE(font->FindSymbolAt(u":(", 0).IsNull()) << "no such sprite";

    EXPECT_TRUE(font->ReferencesSprite(Text("smile")));
    EXPECT_FALSE(font->ReferencesSprite(Text("")));
    font->DeleteSymbol(Text("AB"));
    // Deleting an unknown sequence changes nothing, so 3 - 1 = 2 symbols remain below.
    font->DeleteSymbol(Text("missing"));
    EXPECT_EQ(Utf8(font->FindSymbolAt(u"ABB", 0)->sequence), "ABB");
    EXPECT_EQ(font->GetSymbolList()->Count(), 2);
}

TEST_F(UIFontAssets, AnAtlasChangeReachesItsFontsAndTheirLabels)
{
    Ref<UIFont> font = Font("Sans"), other = Font("Other");
    font->fontData->spriteName = Text("Sans");
    font->SetAtlas(atlas);
    const Ref<WidgetKit::UISpriteData> before = font->GetGlyphSprite();
    labelFonts = {font, other};
    rebuilds.assign(2, 0);

    // A new record replaces the old one, so comparing pointers shows whether the font kept its
    // former sprite.
    Ref<WidgetKit::UISpriteData> moved = calvex::New<WidgetKit::UISpriteData>();
    moved->CopyFrom(before);
    moved->x = 40;
    // "Sans" was the first record added in SetUp, hence index 0. The list is written directly, so
    // the index is rebuilt before the notification makes fonts look their sprites up by name.
    atlas->sprites->At(0) = moved;
    atlas->RebuildSpriteIndex();
    atlas->NotifyChanged();
    EXPECT_EQ(font->GetGlyphSprite().Get(), moved.Get()) << "the font looked its sheet up again";
    // The new x of 40 less the left margin of 2 gives 38.
    EXPECT_FLOAT_EQ(font->GetGlyphArea().x, 38.0f / 64);
    EXPECT_GE(rebuilds[0], 1);
    EXPECT_EQ(rebuilds[1], 0) << "a font of no atlas is left alone";
}
} // namespace

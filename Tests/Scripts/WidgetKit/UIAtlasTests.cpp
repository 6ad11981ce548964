/*
 * Exercises an atlas's sprite records: finding them by name, listing and sorting them, following
 * redirects to another atlas, and converting records of an older layout. The helpers add records
 * with a chosen x, which then tells which record a lookup returned, and turn name lists into plain
 * strings. Lookups go through a name index that the atlas repairs when it is out of date. With a
 * redirect set, calls on one atlas read and write the atlas at the end of its chain, so several
 * tests compare the fields directly to see where a value landed.
 */
#include "Tests/Scripts/WidgetKit/AtlasFixture.h"

#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Rect;
using WidgetKit::UIAtlas;
using WidgetKit::UISpriteData;

class UIAtlasLookups : public AtlasFixture
{
protected:
    static Ref<UISpriteData> Add(const Ref<UIAtlas>& atlas, const char* name, int32_t x = 0)
    {
        Ref<UISpriteData> record = AddRecord(atlas, name);
        record->x = x;
        return record;
    }
    static std::vector<std::string> Names(const Ref<WidgetKit::BufferList<Ref<calvex::String>>>& list)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < list->Size(); ++i)
            names.push_back(Utf8(list->Get(i)));
        return names;
    }
};

TEST_F(UIAtlasLookups, NamesResolveThroughTheIndexAndTheLaterOfTwoEqualNamesWins)
{
    Ref<UIAtlas> atlas = Atlas("Atlas");
    Add(atlas, "window", 1);
    Add(atlas, "button", 2);
    Ref<UISpriteData> later = Add(atlas, "window", 3);
    EXPECT_TRUE(atlas->FindSprite(Text("")).IsNull());
    EXPECT_TRUE(atlas->FindSprite(Ref<calvex::String>()).IsNull());
    EXPECT_EQ(atlas->FindSprite(Text("window")).Get(), later.Get());
    EXPECT_EQ(atlas->FindSprite(Text("button"))->x, 2);
    EXPECT_TRUE(atlas->FindSprite(Text("missing")).IsNull());
    // A record renamed without changing the count is found by the scan, which repairs the index.
    atlas->sprites->At(1)->name = Text("knob");
    EXPECT_EQ(atlas->FindSprite(Text("knob"))->x, 2);
    // The entry now points at position 1, where the renamed record sits, so a later lookup need
    // not scan.
    EXPECT_EQ(atlas->spriteIndex.at(u"knob"), 1);
}

TEST_F(UIAtlasLookups, NameListsMatchExactlyIgnoringCaseOrByEveryPiece)
{
    Ref<UIAtlas> atlas = Atlas("Atlas");
    // The record with an empty name is there to be left out: no list below contains it.
    for (const char* name : {"button", "ButtonBig", "", "window big"})
        Add(atlas, name);
    // "Button" equals "button" apart from case, and that match comes back alone, although
    // "ButtonBig" contains it too. Otherwise the text is split at spaces and a name must contain
    // each piece, in any order and case: "big bu" finds "ButtonBig" but not "window big", which
    // lacks "bu".
    struct Case
    {
        const char* match;
        std::vector<std::string> names;
    } cases[] = {
        {"", {"button", "ButtonBig", "window big"}}, {"Button", {"button"}}, {"big bu", {"ButtonBig"}},
        {"  BIG  ", {"ButtonBig", "window big"}},    {"none", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.match);
        EXPECT_EQ(Names(atlas->ListSpriteNames(Text(c.match))), c.names);
    }
    EXPECT_EQ(Names(atlas->ListSpriteNames()), cases[0].names);
    EXPECT_EQ(Utf8(atlas->PickSpriteByPrefix(Text("button"))), "button") << "an exact name wins";
    // The prefix is case-sensitive: "button" comes first in the atlas but does not start with
    // "Butt".
    EXPECT_EQ(Utf8(atlas->PickSpriteByPrefix(Text("Butt"))), "ButtonBig");
    EXPECT_TRUE(atlas->PickSpriteByPrefix(Text("x")).IsNull());
}

TEST_F(UIAtlasLookups, PixelScaleIsClampedAndSortingOrdersByName)
{
    Ref<UIAtlas> atlas = Atlas("Atlas");
    // The accepted range is 0.25 to 4: 10 is stored as 4, 0.1 as 0.25, and 2 is kept.
    for (const auto& [value, stored] : {std::pair{10.0f, 4.0f}, {0.1f, 0.25f}, {2.0f, 2.0f}})
    {
        atlas->SetPixelScale(value);
        EXPECT_EQ(atlas->GetPixelScale(), stored) << value;
    }
    Add(atlas, "coin_2");
    Add(atlas, "coin_10");
    Add(atlas, "coin_1");
    atlas->SortByName();
    // Names compare character by character, not by number, so "coin_10" comes before "coin_2".
    EXPECT_EQ(Names(atlas->ListSpriteNames()), (std::vector<std::string>{"coin_1", "coin_10", "coin_2"}));
}

TEST_F(UIAtlasLookups, RedirectsLeadEveryPropertyToTheChainsEndAndNeverCloseACycle)
{
    Ref<UIAtlas> a = Atlas("A"), b = Atlas("B"), c = Atlas("C");
    Add(c, "gem", 7);
    a->SetRedirect(a);
    EXPECT_TRUE(a->GetRedirect().IsNull()) << "an atlas is not its own redirect";
    a->SetRedirect(b);
    b->SetRedirect(c);
    EXPECT_EQ(a->FindSprite(Text("gem"))->x, 7);
    a->SetPixelScale(3.0f);
    // The setter on a wrote through b to c, while a's own field keeps its default of 1.
    EXPECT_EQ(c->pixelScale, 3.0f);
    EXPECT_EQ(a->pixelScale, 1.0f);
    EXPECT_TRUE(UIAtlas::AreRelated(a, c));
    EXPECT_TRUE(UIAtlas::AreRelated(c, a));
    EXPECT_FALSE(UIAtlas::AreRelated(a, Ref<UIAtlas>()));
    // Being in a chain has a direction, unlike being related: a leads to c, but c has no redirect
    // and so leads nowhere.
    EXPECT_FALSE(c->IsInChain(a));

    // c -> a would make a -> b -> c -> a: refused with an error, the chain unchanged.
    {
        ScopedLogCapture log;
        c->SetRedirect(a);
        EXPECT_EQ(log.Messages(kLogTypeError).size(), 1u);
    }
    EXPECT_TRUE(c->GetRedirect().IsNull());
    // A direct pair is undone the other way: b -> a clears a's redirect to b first.
    a->SetRedirect(Ref<UIAtlas>());
    // Clearing b's redirect to c as well leaves a plain pair, so what follows is not a case of the
    // longer cycle refused above.
    b->SetRedirect(Ref<UIAtlas>());
    a->SetRedirect(b);
    b->SetRedirect(a);
    EXPECT_TRUE(a->GetRedirect().IsNull());
    EXPECT_EQ(b->GetRedirect().Get(), a.Get());

    // Stored data may still hold a longer cycle: reads stop at the first atlas met twice.
    b->redirect = nullptr;
    // Writing the fields directly goes around the check in SetRedirect, which would refuse to
    // close this loop.
    a->redirect = b;
    b->redirect = c;
    c->redirect = a;
    // From a the walk goes to b and c, and c's redirect is a again, already visited, so c counts
    // as the end. The calls below must return instead of circling, and must reach that same c.
    EXPECT_EQ(a->ChainEnd(), c.Get());
    EXPECT_EQ(a->FindSprite(Text("gem"))->x, 7);
    a->NotifyChanged();
    a->SetPixelScale(2.0f);
    EXPECT_EQ(c->pixelScale, 2.0f);
    EXPECT_TRUE(a->IsInChain(c));
}

TEST_F(UIAtlasLookups, LegacyRecordsConvertToPixelRecordsOnFirstUse)
{
    // Both cases describe one sprite and must give equal pixel records. In texture coordinates y
    // is measured from the bottom edge, so a rectangle 30 high whose top is at 20 has y = 1 - (20
    // + 30) / 32.
    struct Case
    {
        UIAtlas::LegacyCoordinates coordinates;
        Rect outer, inner;
    } cases[] = {
        {UIAtlas::LegacyCoordinates::Pixels, {10, 20, 40, 30}, {14, 23, 30, 20}},
        // The same rectangles in a 64 x 32 texture, origin at the bottom.
        {UIAtlas::LegacyCoordinates::TexCoords,
         {10.0f / 64, 1.0f - 50.0f / 32, 40.0f / 64, 30.0f / 32},
         {14.0f / 64, 1.0f - 43.0f / 32, 30.0f / 64, 20.0f / 32}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.coordinates));
        Ref<UIAtlas> atlas = Atlas("Old");
        atlas->legacyCoordinates = c.coordinates;
        Ref<UIAtlas::LegacySprite> old = calvex::New<UIAtlas::LegacySprite>();
        old->name = Text("panel");
        old->outer = c.outer;
        old->inner = c.inner;
        // Padding is a fraction of the outer rectangle's size, widths for left and right and
        // heights for top and bottom.
        old->paddingLeft = 0.1f;     // 4 of 40
        old->paddingTop = 0.5f;      // 15 of 30
        old->paddingRight = 0.0625f; // 2.5 of 40: halves go to even, 2
        atlas->legacySprites->Add(old);
        // The failed lookup must leave the old record in place, because the same lookup has to
        // convert it once the material is set.
        EXPECT_TRUE(atlas->FindSprite(Text("panel")).IsNull()) << "nothing converts without a material";
        atlas->material = MaterialOf(64, 32);
        Ref<UISpriteData> record = atlas->FindSprite(Text("panel"));
        ASSERT_FALSE(record.IsNull());
        EXPECT_EQ(atlas->legacySprites->Count(), 0);
        EXPECT_EQ((std::vector<int32_t>{record->x, record->y, record->width, record->height}),
                  (std::vector<int32_t>{10, 20, 40, 30}));
        // Borders are the gaps between the outer and inner rectangles: left 14 - 10 = 4, right 50
        // - 44 = 6, top 23 - 20 = 3, bottom 50 - 43 = 7.
        EXPECT_EQ((std::vector<int32_t>{record->borderLeft, record->borderRight, record->borderTop,
                                        record->borderBottom}),
                  (std::vector<int32_t>{4, 6, 3, 7}));
        EXPECT_EQ((std::vector<int32_t>{record->paddingLeft, record->paddingRight, record->paddingTop,
                                        record->paddingBottom}),
                  (std::vector<int32_t>{4, 2, 15, 0}));
        EXPECT_FALSE(atlas->ConvertLegacySprites()) << "converted once";
    }
}
} // namespace

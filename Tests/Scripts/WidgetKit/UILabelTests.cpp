/*
 * Builds labels on a small hand-made bitmap font, or on a static engine font, and checks their
 * layout, geometry, hit testing and rebuilding against numbers worked out from the glyph sizes. A
 * label copies its settings into the static fields of WidgetText before it lays out or measures,
 * so that state is shared between labels and is reset after each test. The control hooks are
 * shared too, and the fixture saves and restores them. Later tests start labels inside a panel and
 * follow how a changed font reaches them through the static label list.
 */
#include "Tests/Scripts/WidgetKit/ImageWidgetFixture.h"
#include "Tests/Scripts/WidgetKit/StaticEngineFont.h"

#include "Runtime/Text/Font.h"
#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Color;
using OrvelEngine::Color32;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using WidgetKit::BitmapGlyph;
using WidgetKit::UIFont;
using WidgetKit::UILabel;
using WidgetKit::UIWidget;
using WidgetKit::WidgetText;
using Overflow = UILabel::Overflow;
using EffectMode = UILabel::EffectMode;
using Pivot = UIWidget::Pivot;

Ref<calvex::String> Text(const char16_t* text)
{
    return calvex::String::FromUtf16(text);
}

// Gives null a text of its own, so a comparison can tell a null string from an empty one.
std::string Narrow(const Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string("(null)") : text->ToUtf8();
}

// The start index last passed to the post-fill callback. It lives at file level because the
// callback is a plain function with no fixture to write to; -1 means that it has not run.
int32_t s_PostFillStart = -1;

void RecordPostFill(Ref<UIWidget>, int32_t start, Ref<WidgetKit::BufferList<Vector3>>,
                    Ref<WidgetKit::BufferList<Vector2>>, Ref<WidgetKit::BufferList<Color32>>)
{
    s_PostFillStart = start;
}

// Labels on a bitmap font of size 20 whose letters advance 10 (8 x 10 drawn, 2 right of the pen and
// 3 below the line's top), whose space advances 6 and whose 'V' after 'A' moves 1 closer.
class UILabels : public ImageWidgetFixture
{
protected:
    void SetUp() override
    {
        ImageWidgetFixture::SetUp();
        font = AddKit<UIFont>(Object("Font"), "UIFont");
        font->fontData->size = 20;
        font->fontData->textureWidth = 64;
        font->fontData->textureHeight = 64;
        // Widths in the tests follow from these advances: "abc def" is 6 x 10 + 6 = 66 at size 20.
        // A change here shifts most of the expected numbers below.
        for (char16_t c = u'a'; c <= u'z'; ++c)
            AddGlyph(c, 10);
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            AddGlyph(c, 10);
        AddGlyph(u' ', 6);
        AddGlyph(u'[', 10);
        AddGlyph(u']', 10);
        AddGlyph(u'=', 10);
        AddGlyph(u'/', 10);
        // The kerning is stored on the second letter under the code of the one before it, so the
        // pen stands at 10 - 1 = 9 when 'V' is drawn after 'A'.
        font->fontData->GetGlyph(u'V')->SetKerning(u'A', -1);
        // Copied before the Install below changes the shared hooks, so that TearDown can put back
        // what was there.
        savedHooks = WidgetKit::GetControlHooks();
        // As the kit's registration does; another suite may have installed a recorder of its own since.
        WidgetKit::LabelRebuilds::Install(&UILabel::RebuildLabelsUsing);
    }
    void TearDown() override
    {
        WidgetKit::GetControlHooks() = savedHooks; // the kit's own, as its registration installed them
        ResetTextSettings();                       // labels copy their settings into the shared text layout
        ImageWidgetFixture::TearDown();
    }

    void AddGlyph(char16_t code, int32_t advance)
    {
        // The true asks for the glyph to be created when the font has none of that code. The space
        // gets an advance but no drawn size.
        Ref<BitmapGlyph> glyph = font->fontData->GetGlyph(code, true);
        glyph->width = code == u' ' ? 0 : 8;
        glyph->height = code == u' ' ? 0 : 10;
        glyph->offsetX = 2;
        glyph->offsetY = 3;
        glyph->advance = advance;
    }

    // A label of the font, w x h around the pivot, showing the text.
    Ref<UILabel> Label(const char16_t* text, int32_t w, int32_t h,
                       Overflow method = Overflow::TruncateContent, Pivot pivot = Pivot::TopLeft)
    {
        // The box, the overflow method and the size are written to the fields first, and the text
        // is set last, so the layout that the text brings about works with the final settings.
        Ref<UILabel> label = AddKit<UILabel>(Object("Label"), "UILabel");
        label->pivot = pivot;
        label->width = w;
        label->height = h;
        label->overflowMethod = method;
        label->requestedSize = 20;
        label->SetBitmapFont(font);
        label->SetText(Text(text));
        return label;
    }

    Ref<UIFont> font;
    WidgetKit::ControlHooks savedHooks;
};

TEST_F(UILabels, SetTextChangesOnlyADifferentTextAndStoresNullAsEmpty)
{
    Ref<UILabel> label = Label(u"abc", 100, 20);
    EXPECT_EQ(Narrow(label->GetLaidOutText()), "abc");
    // Building the label has set both flags, so they are cleared to show what the next SetText
    // does by itself.
    label->changed = false;
    label->needsLayout = false;
    label->SetText(Text(u"abc"));
    EXPECT_FALSE(label->changed) << "the same text touches nothing";

    label->SetText(nullptr);
    ASSERT_FALSE(label->GetText().IsNull()) << "null is stored as the empty text";
    EXPECT_EQ(Narrow(label->GetText()), "");
    // Reads the field and not GetLaidOutText, so the getter cannot be what did the layout.
    EXPECT_EQ(Narrow(label->laidOutText), " ") << "reprocessed at once: an empty text wraps as one space";
    label->changed = false;
    label->SetText(nullptr);
    EXPECT_FALSE(label->changed) << "null over the empty text marks nothing";
}

TEST_F(UILabels, OverflowMethodsShrinkCutOrGrow)
{
    struct Case
    {
        // The first five members are the input and the last four the outcome. Cutting keeps "abc
        // ", 36 wide, because 'd' would reach 46 in a box of 40. In the last row "a b" is 26 wide
        // and " c" would make it 42, so three lines result and ExpandHeight also lowers the
        // height, from 100 to 60.
        Overflow method;
        const char16_t* text;
        int32_t w, h;
        const char* laidOut;
        int32_t width, height;
        float scale;
    };
    // "abc def" is 66 wide at 20: two lines of 20 in 40 x 20 only at scale 0.5, one line at 12 (39.6).
    const Case cases[] = {
        {Overflow::ShrinkContent, u"abc def", 40, 20, "abc def", 40, 20, 0.6f},
        {Overflow::ShrinkContent, u"abc def", 40, 40, "abc\ndef", 40, 40, 1.0f},
        {Overflow::TruncateContent, u"abc def", 40, 20, "abc ", 40, 20, 1.0f},
        {Overflow::ExpandBoth, u"abc def", 40, 20, "abc def", 66, 20, 1.0f},
        {Overflow::ExpandBoth, u"abc def\nab", 40, 20, "abc def\nab", 66, 40, 1.0f},
        {Overflow::ExpandHeight, u"abc def", 40, 20, "abc\ndef", 40, 40, 1.0f},
        {Overflow::ExpandHeight, u"a b c d e", 40, 100, "a b\nc d\ne", 40, 60, 1.0f},
    };
    for (const Case& c : cases)
    {
        Ref<UILabel> label = Label(c.text, c.w, c.h, c.method);
        SCOPED_TRACE(Narrow(label->GetText()) + " method " + std::to_string(static_cast<int>(c.method)));
        EXPECT_EQ(Narrow(label->GetLaidOutText()), c.laidOut);
        EXPECT_EQ(label->width, c.width);
        EXPECT_EQ(label->height, c.height);
        EXPECT_FLOAT_EQ(label->layoutScale, c.scale);
    }
}

TEST_F(UILabels, ShrinkingStepsDownByTwoAndKeepsTheSmallestWrapWhenNothingFits)
{
    // At 14 the text is 46.2 wide and needs two lines, 28 high in a box of 20. At 12 it is 39.6
    // wide and fits on one line.
    Ref<UILabel> label = Label(u"abc def", 40, 20, Overflow::ShrinkContent);
    EXPECT_EQ(label->printedFontSize, 20);
    EXPECT_FLOAT_EQ(label->layoutScale, 12.0f / 20.0f) << "20, 18, 16, 14 fail; 12 fits";

    // These 52 letters are still 52 wide at size 2, more than the 40 of the box, so no size fits
    // and the last one tried remains.
    label->SetText(Text(u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"));
    EXPECT_FLOAT_EQ(label->layoutScale, 2.0f / 20.0f) << "the loop ends after trying 2";
}

TEST_F(UILabels, ExpandingRoundsTheExtentAndRaisesOddSizesToEven)
{
    // At 18 of 20 "abc" prints 27 x 18.
    Ref<UILabel> label = Label(u"abc", 10, 10, Overflow::ExpandBoth);
    // The printed width of 27 is odd and becomes 28, while the height of 18 is even and stays.
    label->SetRequestedSize(18);
    EXPECT_EQ(label->width, 28);
    EXPECT_EQ(label->height, 18);
    // Half the width is drawn, so the box must be twice as wide as the text. The division uses the
    // printed 27 and not the rounded 28, which would give 56.
    label->SetDrawRegion(OrvelEngine::Vector4{0, 0, 0.5f, 1});
    label->LayOutText();
    EXPECT_EQ(label->width, 54) << "27 / 0.5";
}

TEST_F(UILabels, SettingsAreClampedAndAnchorsNeverFightTheAutoSize)
{
    Ref<UILabel> label = Label(u"abc", 100, 20, Overflow::ExpandHeight);
    // The requested size is held between 0 and 256, and the line limit below has a floor of 0.
    label->SetRequestedSize(300);
    EXPECT_EQ(label->requestedSize, 256);
    label->SetRequestedSize(-5);
    EXPECT_EQ(label->requestedSize, 0);
    label->SetLineLimit(-3);
    EXPECT_EQ(label->lineLimit, 0);

    // No anchor has been set yet. An axis that the text sizes counts as anchored: the height under
    // ExpandHeight, and the width as well under ExpandBoth.
    EXPECT_FALSE(label->HasHorizontalAnchor());
    EXPECT_TRUE(label->HasVerticalAnchor()) << "the height follows the text";
    label->overflowMethod = Overflow::ExpandBoth;
    EXPECT_TRUE(label->HasHorizontalAnchor());

    Ref<OrvelEngine::GameObject> frame = Object("Frame");
    label->overflowMethod = Overflow::ExpandHeight;
    // Top and bottom anchors would fix the height that ExpandHeight wants to change.
    // ResolveAnchors settles this by turning the label to ShrinkContent.
    label->anchorTop->target = frame->get_transform();
    label->anchorBottom->target = frame->get_transform();
    label->ResolveAnchors();
    EXPECT_EQ(label->overflowMethod, Overflow::ShrinkContent) << "anchored top and bottom";

    Ref<UILabel> both = Label(u"abc", 100, 20, Overflow::ExpandBoth);
    both->anchorTop->target = frame->get_transform();
    both->anchorBottom->target = frame->get_transform();
    both->ResolveAnchors();
    EXPECT_EQ(both->overflowMethod, Overflow::ExpandBoth) << "ExpandBoth gives way only to four anchors";
    // AnchorTo gives the label targets on all four sides, so neither axis is left for the text to
    // size.
    both->AnchorTo(frame);
    both->ResolveAnchors();
    EXPECT_EQ(both->overflowMethod, Overflow::ShrinkContent);
}

// A stored size of 0 would scale every glyph by infinity.
TEST_F(UILabels, AFontDefaultSizeBelowOneScalesByOne)
{
    struct Case
    {
        int32_t stored;
        // In both cases the scale must be 1. With 0 the wrap fails and the fill is empty; with -4
        // the three letters are drawn with 4 vertices each, 12 in all.
        bool wraps; // a size of 0 leaves no line height
        int32_t vertices;
    };
    for (const Case& c : {Case{0, false, 0}, Case{-4, true, 12}})
    {
        SCOPED_TRACE(c.stored);
        font->fontData->size = c.stored;
        Ref<UILabel> label = Label(u"abc", 100, 20);
        label->ApplyLayoutSettings();
        EXPECT_EQ(WidgetText::sizeScale, 1.0f);
        // The 14 letters take 140 at scale 1. The last 10 fill the 100 exactly, so the first 4 are
        // cut.
        EXPECT_EQ(label->OffsetToFit(Text(u"abcdefghijklmn")), 4) << "14 letters of 10 in 100";
        Ref<calvex::String> wrapped;
        EXPECT_EQ(label->WrapInto(Text(u"abc"), wrapped), c.wraps);
        EXPECT_EQ(Fill(*label).Count(), c.vertices);
    }
}

// Shrinking steps down by 2 from the starting size: a stored size of a billion would never end.
TEST_F(UILabels, AStoredSizePastTheLargestStartsAtTheLargest)
{
    // The label asks for 20, yet the printed size starts from the font's stored size, here held to
    // 256.
    font->fontData->size = 1 << 30;
    Ref<UILabel> label = Label(u"abc def", 40, 20, Overflow::ShrinkContent);
    EXPECT_EQ(label->printedFontSize, 256);
    // The smallest int, written as a sum because 2147483648 does not fit an int. Its positive
    // counterpart does not fit either, so negating it would overflow; the size must still come out
    // as 256.
    font->fontData->size = -2147483647 - 1;
    label->LayOutText();
    EXPECT_EQ(label->printedFontSize, 256);
}

TEST_F(UILabels, ThePivotPlacesTheTextBlockByItsPrintedHeight)
{
    Ref<UILabel> label = Label(u"ab", 100, 40, Overflow::TruncateContent, Pivot::Center);
    EXPECT_EQ(label->GetTextExtent().y, 20.0f);
    Ref<WidgetKit::BufferList<Vector3>> verts = WidgetKit::NewBufferList<Vector3>();
    // The list needs a vertex for the offset to act on. The 0 is the index from which vertices are
    // moved, and the returned offset is what the checks read; x is half the width of 100 to the
    // left.
    verts->Add({0, 0, 0});
    const Vector2 offset = label->ApplyPivotOffset(*verts, 0);
    EXPECT_EQ(offset.x, -50.0f);
    EXPECT_EQ(offset.y, 10.0f) << "20 + (20 - 40) x 0.5";

    // Centred in 160: 'a' starts 2 right of the pad, the glyph rows 3 to 13 below the top of 20.
    Ref<UILabel> centred = Label(u"ab", 160, 20, Overflow::TruncateContent, Pivot::Center);
    // Vertex 0 is the lower left corner of the first glyph and vertex 1 the upper left. With the
    // pivot at the centre the box reaches from -80 to 80 across and from -10 to 10 in height.
    const Streams s = Fill(*centred);
    ASSERT_EQ(s.Count(), 8);
    EXPECT_EQ(s.Vertex(0).x, 70.0f + 2.0f - 80.0f) << "pad (160 - 20) / 2";
    EXPECT_EQ(s.Vertex(1).y, 10.0f - 3.0f);
    EXPECT_EQ(s.Vertex(0).y, 10.0f - 13.0f);
}

// A fill lays out and prints with the engine font's glyphs as they are then: a font changed between
// two fills shows its new glyphs at the second, wrapped and grown by them.
TEST_F(UILabels, AnEngineFontLabelTakesTheFontsGlyphsAsTheyAreAtEachFill)
{
    StaticEngineFont engine("DejaVu Sans");
    Ref<UILabel> label = AddKit<UILabel>(Object("Label"), "UILabel");
    label->pivot = Pivot::TopLeft;
    label->width = 40;
    label->height = 16;
    label->overflowMethod = Overflow::ExpandHeight;
    label->SetEngineFont(engine.Get());
    label->SetRequestedSize(16);
    label->SetText(Text(u"AA AA"));
    // Four vertices for each of the four letters and none for the space. The first corner of a
    // letter lies 1 right of the pen, so the fourth letter starts at 9 + 9 + 4 + 9 + 1 = 32.
    const Streams before = Fill(*label);
    ASSERT_EQ(before.Count(), 16) << "9 + 9 + 4 + 9 + 9 fits on one line of 40";
    EXPECT_EQ(before.Vertex(4).x, 10.0f) << "the second 'A' one advance of 9 on";
    EXPECT_EQ(before.Vertex(12).x, 32.0f);
    EXPECT_EQ(label->height, 16);

    // Doubles the advances: "AA" now takes 36 and still fits in 40, but the second word does not
    // fit behind it. The font is changed behind the label's back, so the new layout is asked for
    // by hand.
    engine.Native().m_Tracking = 2.0f;
    label->SetNeedsLayout(true);
    const Streams after = Fill(*label);
    ASSERT_EQ(after.Count(), 16);
    EXPECT_EQ(after.Vertex(4).x, 19.0f) << "advances of 18";
    EXPECT_EQ(after.Vertex(8).x, 1.0f) << "the second word wrapped";
    EXPECT_EQ(after.Vertex(8).y, before.Vertex(0).y - 16.0f);
    EXPECT_EQ(label->height, 32);
}

TEST_F(UILabels, EffectsCopyTheGlyphsUnderTheText)
{
    struct Case
    {
        EffectMode mode;
        // Four ways means the four diagonals, and eight ways adds the four straight directions
        // after them. The order matters, since the copies are compared block by block.
        std::vector<Vector2> offsets; // of the copies, in order, before the text
    };
    const Case cases[] = {
        {EffectMode::None, {}},
        {EffectMode::DropShadow, {{1, -1}}},
        {EffectMode::FourWayOutline, {{1, -1}, {-1, 1}, {1, 1}, {-1, -1}}},
        {EffectMode::EightWayOutline, {{1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {-1, 0}, {1, 0}, {0, 1}, {0, -1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Ref<UILabel> label = Label(u"ab", 100, 20);
        label->effectMode = c.mode;
        label->effectTint = Color{1, 0, 0, 1};
        s_PostFillStart = -1;
        label->onPostFill = UIWidget::PostFillHandler::Bind<&RecordPostFill>().List();
        // A second label without an effect, filled the same way, gives the positions that each
        // copy is measured against.
        const Streams plain = [&]
        {
            Ref<UILabel> text = Label(u"ab", 100, 20);
            return Fill(*text);
        }();
        const Streams s = Fill(*label);
        const int32_t n = plain.Count();
        const int32_t copies = static_cast<int32_t>(c.offsets.size());
        ASSERT_EQ(s.Count(), n * (copies + 1));
        // Block k holds the n vertices of copy k, moved by its offset and tinted red. The
        // untouched glyphs follow after the last block.
        for (int32_t k = 0; k < copies; ++k)
            for (int32_t i = 0; i < n; ++i)
            {
                const Vector3 v = s.Vertex(k * n + i);
                EXPECT_EQ(v.x, plain.Vertex(i).x + c.offsets[static_cast<size_t>(k)].x) << k << " " << i;
                EXPECT_EQ(v.y, plain.Vertex(i).y + c.offsets[static_cast<size_t>(k)].y) << k << " " << i;
                EXPECT_EQ(s.cols->Get(k * n + i).r, 255);
                EXPECT_EQ(s.cols->Get(k * n + i).g, 0);
            }
        for (int32_t i = 0; i < n; ++i)
        {
            EXPECT_EQ(s.Vertex(copies * n + i).x, plain.Vertex(i).x) << "the text last, unmoved";
            EXPECT_EQ(s.cols->Get(copies * n + i).g, 255);
        }
        // The callback gets the start of the last copy and not of the text. For "ab", n is 8, so
        // four copies give 3 x 8 = 24 and a single shadow gives 0.
        EXPECT_EQ(s_PostFillStart, copies == 0 ? 0 : (copies - 1) * n) << "the last copy, then the text";
    }
}

TEST_F(UILabels, APartlyTransparentGlyphGetsAnEquallyTransparentCopy)
{
    Ref<UILabel> label = Label(u"a", 100, 20);
    label->effectTint = Color{0, 0, 1, 1};
    // Keeps the label's own transparency out of the result, so the faded alpha comes from the tint
    // and the glyph alone.
    label->finalAlpha = 1.0f;
    Streams s;
    for (const uint8_t alpha : {uint8_t{128}, uint8_t{255}})
    {
        s.verts->Add({0, 0, 0});
        s.uvs->Add({0, 0});
        s.cols->Add(Color32{10, 20, 30, alpha});
    }
    // Works on vertices 0 to 2 with a shift of (1, -1). The originals are appended at the end, and
    // the range itself becomes the tinted copy, which is why the copies come first and are drawn
    // under the text.
    label->AddEffectPass(*s.verts, *s.uvs, *s.cols, 0, 2, 1, -1);
    ASSERT_EQ(s.Count(), 4);
    const Color32 faded = s.cols->Get(0);
    // The expected alpha goes through the same conversion from float to byte, so the check does
    // not depend on how 128 / 255 is rounded.
    EXPECT_EQ(faded.a, Color32::FromColor(Color{0, 0, 1, 128.0f / 255.0f}).a);
    EXPECT_EQ(faded.b, 255);
    const Color32 opaque = s.cols->Get(1);
    EXPECT_EQ(opaque.r, 0);
    EXPECT_EQ(opaque.b, 255);
    EXPECT_EQ(opaque.a, 255);
    EXPECT_EQ(s.cols->Get(2).r, 10) << "the glyph's own copy keeps its colour";
    EXPECT_EQ(s.Vertex(0).x, 1.0f);
    EXPECT_EQ(s.Vertex(2).x, 0.0f);
}

TEST_F(UILabels, PointsFindTheirCharacterWordAndLink)
{
    Ref<UILabel> av = Label(u"AV", 100, 20);
    // With true a point must lie inside a character's box, and a miss gives 0, the same as a hit
    // on the first character. With false the nearest stop is taken; the one after 'V' lies at 10 -
    // 1 + 10 = 19.
    EXPECT_EQ(av->GetCharacterAtPosition(Vector2{15, -8}, true), 1) << "'V' spans 11 to 21";
    EXPECT_EQ(av->GetCharacterAtPosition(Vector2{5, -8}, true), 0);
    EXPECT_EQ(av->GetCharacterAtPosition(Vector2{50, -8}, true), 0) << "outside every box";
    EXPECT_EQ(av->GetCharacterAtPosition(Vector2{19, -10}, false), 2) << "the stop after 'V'";
    EXPECT_EQ(av->scratchVerts->count, 0) << "queries leave nothing in the scratch lists";
    EXPECT_TRUE(WidgetText::bitmapFont.IsNull()) << "nor a font in the layout";

    // The two ends of a word are found by different rules. From index 5 the search stops at the
    // comma and gives "two". From index 8 the start goes back past the comma to the space, so the
    // result is "two,three". The space at 3 and the indices outside the 13 characters give null.
    Ref<UILabel> words = Label(u"one two,three", 200, 20);
    struct WordCase
    {
        int32_t index;
        const char* word;
    };
    for (const WordCase& c :
         {WordCase{0, "one"}, WordCase{2, "one"}, WordCase{3, "(null)"}, WordCase{5, "two"},
          WordCase{8, "two,three"}, WordCase{5, "two"}, WordCase{-1, "(null)"}, WordCase{13, "(null)"}})
        EXPECT_EQ(Narrow(words->WordAtIndex(c.index)), c.word) << c.index;
    EXPECT_EQ(Narrow(words->WordAtPosition(Vector2{45, -10})), "two");

    // Indices count the characters of the codes as well: "[url=orvel]" takes 4 to 14 and 'h' is
    // 15. Index 4, the opening bracket itself, already belongs to the link, while 28 and 30 lie
    // behind the closing code.
    Ref<UILabel> link = Label(u"see [url=orvel]here[/url] or there", 400, 20);
    struct LinkCase
    {
        int32_t index;
        const char* link;
    };
    for (const LinkCase& c : {LinkCase{15, "orvel"}, LinkCase{4, "orvel"}, LinkCase{0, "(null)"},
                              LinkCase{28, "(null)"}, LinkCase{-1, "(null)"}, LinkCase{30, "(null)"}})
        EXPECT_EQ(Narrow(link->LinkAtIndex(c.index)), c.link) << c.index;
    EXPECT_EQ(Narrow(link->LinkAtPosition(Vector2{40, -10})), "orvel")
        << "'h' at 36 to 46: codes take no room";
    EXPECT_TRUE(link->LinkAtPosition(Vector2{5, -10}).IsNull());
    Ref<UILabel> plain = Label(u"no link in here", 400, 20);
    EXPECT_TRUE(plain->LinkAtIndex(3).IsNull());
}

TEST_F(UILabels, NavigationKeysMoveBetweenLinesAndToTheEnds)
{
    // The line break counts as a character, so 'd', 'e' and 'f' are 4, 5 and 6, and the end of the
    // text is 7.
    Ref<UILabel> label = Label(u"abc\ndef", 100, 40);
    constexpr int32_t kUp = 273, kDown = 274, kHome = 278, kEnd = 279;
    EXPECT_EQ(label->NavigateIndex(1, kDown), 5) << "below 'b' is 'e'";
    EXPECT_EQ(label->NavigateIndex(5, kUp), 1);
    EXPECT_EQ(label->NavigateIndex(1, kUp), 0) << "no line above";
    EXPECT_EQ(label->NavigateIndex(0, kHome), 0);
    EXPECT_EQ(label->NavigateIndex(5, kEnd), 7) << "the text's length";
    EXPECT_EQ(label->NavigateIndex(2, 65), 2) << "any other key keeps the index";
}

TEST_F(UILabels, WrapIntoAndOffsetToFitMeasureInTheLabelsBox)
{
    Ref<UILabel> label = Label(u"x", 40, 20);
    Ref<calvex::String> wrapped;
    // Without a height the wrap is not bound by the label's 20, so two lines succeed. With a
    // height of 0 not even one line fits, and the string passed in is emptied rather than left
    // with the earlier result.
    EXPECT_TRUE(label->WrapInto(Text(u"abc def"), wrapped));
    EXPECT_EQ(Narrow(wrapped), "abc\ndef");
    EXPECT_FALSE(label->WrapInto(Text(u"abc def"), wrapped, 0));
    EXPECT_EQ(Narrow(wrapped), "");
    EXPECT_EQ(label->OffsetToFit(Text(u"abcdef")), 2) << "the last 4 of 10 fit 40";
    // All five characters count 10 each, 50 in a box of 40, so one is cut. Read as a code, "[b]"
    // would leave 20 and nothing to cut.
    EXPECT_EQ(label->OffsetToFit(Text(u"[b]ab")), 1) << "codes count as characters here";
}

TEST_F(UILabels, ControlEventsShowTheCurrentValue)
{
    Ref<UILabel> label = Label(u"x", 100, 20);
    label->ShowCurrentProgress();
    EXPECT_EQ(Narrow(label->GetText()), "x") << "no current progress bar";
    WidgetKit::ControlHooks& hooks = WidgetKit::GetControlHooks();
    // Replaces the shared hook with one that always reports a bar at 0.625; the fixture's TearDown
    // puts the saved hooks back. Two decimals give "0.62", because 0.625 is an exact tie and goes
    // to the even digit.
    hooks.currentProgressValue = [](float& value)
    {
        value = 0.625f;
        return true;
    };
    label->ShowCurrentProgress();
    EXPECT_EQ(Narrow(label->GetText()), "0.62");
    label->ShowCurrentPercent();
    EXPECT_EQ(Narrow(label->GetText()), "62%") << "62.5 rounds to even";
    hooks.currentPopupSelection = [](Ref<calvex::String>& value, bool& localized)
    {
        value = calvex::String::FromUtf16(u"menu.start");
        localized = false;
        return true;
    };
    label->ShowCurrentSelection();
    // A localized list's selection goes through the localization (the popup list's own tests).
    EXPECT_EQ(Narrow(label->GetText()), "menu.start") << "a list of plain texts";
}
} // namespace

namespace
{
// Labels started in a panel.
class UILabelsInPanels : public UILabels
{
protected:
    Ref<UILabel> Started(const Ref<calvex::MObject>& labelFont, const char16_t* text)
    {
        // The panel is made on first use and shared by the labels of a test. Each label's object
        // is its child, which is how the label comes to have a panel.
        if (!panel)
            panel = AddKit<WidgetKit::UIPanel>(Object("Panel"), "UIPanel");
        Ref<UILabel> label = AddKit<UILabel>(Object("Label", panel->GetCachedGameObject()), "UILabel");
        label->SetFont(labelFont);
        label->SetText(Text(text));
        // Start is called by hand once the font and the text are in place, so no frame is needed
        // before the label is used.
        label->Start();
        return label;
    }

    Ref<WidgetKit::UIPanel> panel;
};

TEST_F(UILabelsInPanels, ARebuiltFontTextureRebuildsTheLabelsOfThatFontOnly)
{
    StaticEngineFont rebuilt("DejaVu Sans"), other("DejaVu Serif");
    const auto engine = [](const StaticEngineFont& f) { return Ref<calvex::MObject>(f.Get().Get()); };
    // Two labels share the font that is rebuilt and the third uses another one, so the test shows
    // both that all users of the font are reached and that the rest are left alone.
    Ref<UILabel> first = Started(engine(rebuilt), u"first");
    Ref<UILabel> second = Started(engine(rebuilt), u"second");
    Ref<UILabel> untouched = Started(engine(other), u"other");
    EXPECT_TRUE(first->bitmapFont.IsNull());
    ASSERT_TRUE(first->panel);
    EXPECT_TRUE(UILabel::rebuildHandlerRegistered);
    EXPECT_EQ(first->boundEngineFont.Get(), rebuilt.Get().Get());
    // Starting the labels has marked them changed. Without clearing the flag the checks below
    // would pass before the rebuild.
    for (const Ref<UILabel>& label : {first, second, untouched})
        label->changed = false;
    // Raises the engine's notification directly, as no real texture is rebuilt here.
    OrvelEngine::Font::InvokeTextureRebuilt_Internal(rebuilt.Get());
    EXPECT_TRUE(first->changed) << "attached again, so its geometry is filled anew";
    EXPECT_TRUE(second->changed);
    EXPECT_TRUE(first->panel);
    EXPECT_FALSE(untouched->changed);

    // Disabling also drops the label's hold on its engine font, along with its place in the static
    // list that rebuilds go through.
    untouched->set_enabled(false);
    EXPECT_TRUE(untouched->boundEngineFont.IsNull()) << "a disabled label leaves the list";
    EXPECT_FALSE(UILabel::allLabels->Contains(untouched));
}
} // namespace

namespace
{
TEST_F(UILabelsInPanels, AChangedFontRebuildsTheLabelsOfRelatedFonts)
{
    Ref<UIFont> redirected = AddKit<UIFont>(Object("Redirected"), "UIFont");
    // This font stands in front of the fixture's font, so a label using it has to follow changes
    // of a font that it does not name itself.
    redirected->SetRedirect(font);
    Ref<UIFont> unrelated = AddKit<UIFont>(Object("Unrelated"), "UIFont");
    Ref<UILabel> direct = Started(Ref<calvex::MObject>(font.Get()), u"direct");
    Ref<UILabel> through = Started(Ref<calvex::MObject>(redirected.Get()), u"through");
    Ref<UILabel> other = Started(Ref<calvex::MObject>(unrelated.Get()), u"other");
    // Clears what starting the labels has set, so a flag found afterwards comes from the
    // notification.
    for (const Ref<UILabel>& label : {direct, through, other})
        label->needsLayout = false;
    font->NotifyChanged();
    EXPECT_TRUE(direct->needsLayout);
    EXPECT_TRUE(through->needsLayout) << "its font redirects to the changed one";
    EXPECT_FALSE(other->needsLayout);
    // The rebuild must not replace the redirecting font with the one it leads to.
    EXPECT_EQ(through->bitmapFont.Get(), redirected.Get()) << "set back to the same font";
}
} // namespace

namespace
{
TEST_F(UILabels, AutoAlignmentFollowsThePivotColumn)
{
    struct Case
    {
        Pivot pivot;
        int32_t alignment; // of the text layout: 1 left, 2 centre, 3 right
    };
    for (const Case& c : {Case{Pivot::TopLeft, 1}, Case{Pivot::Left, 1}, Case{Pivot::Right, 3},
                          Case{Pivot::BottomRight, 3}, Case{Pivot::Bottom, 2}, Case{Pivot::Center, 2}})
    {
        Ref<UILabel> label = Label(u"ab", 100, 20, Overflow::TruncateContent, c.pivot);
        // The alignment is read from the shared text layout, so the label's settings have to be
        // written there just before each check.
        label->ApplyLayoutSettings();
        EXPECT_EQ(WidgetText::lineAlignment, c.alignment) << static_cast<int>(c.pivot);
        // Once an alignment is set by hand the pivot no longer decides: Justify gives 4 for each
        // of the pivots listed.
        label->SetTextAlignment(UILabel::TextAlignment::Justify);
        label->ApplyLayoutSettings();
        EXPECT_EQ(WidgetText::lineAlignment, 4) << "a set alignment passes unchanged";
    }
}

TEST_F(UILabels, ALineLimitOnAShrinkingLabelSnapsItToPixels)
{
    Ref<UILabel> label = Label(u"abc def", 41, 20, Overflow::ShrinkContent);
    Ref<OrvelEngine::Transform> t = label->GetCachedTransform();
    // The position and scale are off the pixel grid on purpose. SetLineLimit has to round the
    // position, with 10.5 going to the even 10 and 3.7 to 4, and bring the scale back to 1.
    t->set_localPosition(Vector3{10.5f, 3.7f, 0});
    t->set_localScale(Vector3{2, 2, 1});
    label->SetLineLimit(1);
    EXPECT_EQ(t->get_localPosition().x, 10.0f) << "halves to even";
    EXPECT_EQ(t->get_localPosition().y, 4.0f);
    EXPECT_EQ(t->get_localScale().x, 1.0f);
    // The natural width is 6 x 10 + 6 = 66, so the box of 41 grows until the text fits on its one
    // line at full size. The overflow method must still be ShrinkContent afterwards.
    EXPECT_EQ(label->width, 66) << "widened to the text's natural width, even";
    EXPECT_EQ(label->height, 20);
    EXPECT_EQ(label->overflowMethod, Overflow::ShrinkContent);
}
} // namespace

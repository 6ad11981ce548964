/*
 * Exercises the arithmetic of automatic layout: how options change an entry, how groups measure
 * their children and then place them, and how floats are rounded. A group is measured and placed
 * one axis at a time: CalcWidth fills the minimum and maximum that SetHorizontal then shares out,
 * and CalcHeight and SetVertical do the same for height. Measuring writes its results into the
 * same fields that options set, so a second measure of one group can differ from the first. The
 * fixture's helpers build groups from boxes of known size so that the expected rectangles can be
 * worked out by hand.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Scripts/EngineAPI/GUI/GUILayoutGroup.h"
#include "Scripts/EngineAPI/GUI/GUILayoutUtility.h"
#include "Scripts/EngineAPI/GUI/GUIScrollLayoutGroup.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using calvex::New;
using calvex::Ref;
using OrvelEngine::GUILayoutEntry;
using OrvelEngine::GUILayoutGroup;
using OrvelEngine::GUILayoutOption;
using OrvelEngine::GUILayoutOptions;
using OrvelEngine::GUIStyle;
using Spans = std::vector<std::vector<float>>;

// Groups and entries over hand-made styles; the spacer style and caches are given back after each test.
class GUILayoutGroups : public ScriptFixture
{
protected:
    void TearDown() override
    {
        // The caches go first, while the base fixture's script environment is still up.
        OrvelEngine::GUILayoutUtility::ReleaseCaches();
        ScriptFixture::TearDown();
    }

    // A style with margins (left, right, top, bottom), its stretching off.
    static Ref<GUIStyle> Margined(int32_t left, int32_t right, int32_t top, int32_t bottom)
    {
        const Ref<GUIStyle> style = New<GUIStyle>();
        // Width stretch is switched off so that a margin test sees only margins and no extra
        // weight from the style.
        style->set_stretchWidth(false);
        style->get_margin()->set_left(left);
        style->get_margin()->set_right(right);
        style->get_margin()->set_top(top);
        style->get_margin()->set_bottom(bottom);
        return style;
    }
    // An entry of these sizes without stretch, in style (the empty style when null).
    static Ref<GUILayoutEntry> Box(float minW, float maxW, float minH, float maxH,
                                   Ref<GUIStyle> style = nullptr)
    {
        const Ref<GUILayoutEntry> entry = New<GUILayoutEntry>(style, minW, maxW, minH, maxH);
        // Both weights are cleared whatever the constructor took from the style, so a box stays
        // within its maximum unless a test gives it a weight.
        entry->stretchWidth = entry->stretchHeight = 0;
        return entry;
    }
    static Ref<GUILayoutGroup> Group(bool vertical, std::initializer_list<Ref<GUILayoutEntry>> entries)
    {
        const Ref<GUILayoutGroup> group = GUILayoutGroup::New();
        group->isVertical = vertical;
        for (const Ref<GUILayoutEntry>& entry : entries)
            group->Add(entry);
        return group;
    }
    // x and width of each child, or y and height.
    static Spans Across(GUILayoutGroup& group, bool horizontal)
    {
        Spans spans;
        for (int32_t i = 0; i < group.Count(); ++i)
        {
            const OrvelEngine::Rect r = group.At(i)->rect;
            spans.push_back(horizontal ? std::vector<float>{r.x, r.width}
                                       : std::vector<float>{r.y, r.height});
        }
        return spans;
    }
    // The array keeps the listed order, which matters because options are applied one after
    // another to the same entry.
    static Ref<GUILayoutOptions> Options(std::initializer_list<Ref<GUILayoutOption>> options)
    {
        const Ref<GUILayoutOptions> array = GUILayoutOptions::New(static_cast<int64_t>(options.size()));
        uint32_t i = 0;
        for (const Ref<GUILayoutOption>& option : options)
            array->Elements()[i++] = option;
        return array;
    }
    // The boxed type is part of the option's contract: size kinds are unboxed as float and stretch
    // kinds as an integer, with no conversion between them. That is why Float and Int are separate
    // helpers.
    static Ref<GUILayoutOption> Float(int32_t kind, float value)
    {
        return GUILayoutOption::New(kind, calvex::Boxed<float>::New(value));
    }
    static Ref<GUILayoutOption> Int(int32_t kind, int32_t value)
    {
        return GUILayoutOption::New(kind, calvex::Boxed<int32_t>::New(value));
    }
};

// The minimum and maximum of an axis push each other so that they stay in order. A minimum width
// of 25 on the range 10-20 lifts the maximum too, giving 25-25 with stretch still 1. A maximum of
// 5 pulls the minimum down, giving 5-5, and clears the stretch, as a fixed size does.
TEST_F(GUILayoutGroups, OptionsSetSizesAndStretchInOrder)
{
    struct Case
    {
        const char* name;
        Ref<GUILayoutOption> option;
        std::vector<float> expected; // min w, max w, min h, max h, stretch w, stretch h
    };
    // The entry starts at 10-20 x 30-40 with stretch 1 on both axes.
    const std::vector<Case> cases = {
        {"fixed width", Float(0, 15), {15, 15, 30, 40, 0, 1}},
        {"fixed height", Float(1, 35), {10, 20, 35, 35, 1, 0}},
        {"min width above max", Float(2, 25), {25, 25, 30, 40, 1, 1}},
        {"max width below min", Float(3, 5), {5, 5, 30, 40, 0, 1}},
        {"min height above max", Float(4, 50), {10, 20, 50, 50, 1, 1}},
        {"max height below min", Float(5, 20), {10, 20, 20, 20, 1, 0}},
        {"stretch width", Int(6, 3), {10, 20, 30, 40, 3, 1}},
        {"stretch height", Int(7, 4), {10, 20, 30, 40, 1, 4}},
        {"spacing means nothing to an entry", Int(13, 4), {10, 20, 30, 40, 1, 1}},
        {"unknown kind", Int(9, 4), {10, 20, 30, 40, 1, 1}},
    };
    for (const Case& c : cases)
    {
        // ApplyOptions edits the entry in place, so each case starts from a new one.
        const Ref<GUILayoutEntry> entry = New<GUILayoutEntry>(Ref<GUIStyle>(), 10.0f, 20.0f, 30.0f, 40.0f);
        entry->stretchWidth = entry->stretchHeight = 1;
        entry->ApplyOptions(Options({c.option}));
        EXPECT_EQ((std::vector<float>{entry->minWidth, entry->maxWidth, entry->minHeight, entry->maxHeight,
                                      float(entry->stretchWidth), float(entry->stretchHeight)}),
                  c.expected)
            << c.name;
    }

    const Ref<GUILayoutEntry> entry = Box(10, 20, 30, 40);
    entry->ApplyOptions(nullptr);
    EXPECT_EQ(entry->maxWidth, 20.0f) << "no options change nothing";
    // An integer box is refused for a width, although 5 would convert to a float without loss.
    EXPECT_EQ(
        Raised([&] { entry->ApplyOptions(Options({Int(0, 5)})); }).rfind("System.InvalidCastException", 0),
        0u)
        << "a width must be a float";
    EXPECT_EQ(
        Raised([&] { entry->ApplyOptions(Options({Float(6, 1)})); }).rfind("System.InvalidCastException", 0),
        0u)
        << "a stretch weight must be an integer";

    const Ref<GUILayoutGroup> group = GUILayoutGroup::New();
    // A group takes the spacing kind 13 that a plain entry ignores. The two flags work crosswise:
    // a width option sets m_UserSpecifiedHeight and a height option m_UserSpecifiedWidth, so read
    // them by what sets them and not by name.
    group->ApplyOptions(Options({Float(0, 30), Int(13, 6)}));
    EXPECT_TRUE(group->m_UserSpecifiedHeight) << "a width option marks the height measure";
    EXPECT_FALSE(group->m_UserSpecifiedWidth);
    EXPECT_EQ(group->spacing, 6.0f);
    group->ApplyOptions(Options({Float(5, 30)}));
    EXPECT_TRUE(group->m_UserSpecifiedWidth) << "a height option marks the width measure";
}

TEST_F(GUILayoutGroups, AHorizontalGroupGrowsTogetherThenStretches)
{
    const Ref<GUILayoutGroup> group = Group(false, {Box(10, 30, 5, 5), Box(20, 40, 5, 5)});
    // Measuring must come before placing, since SetHorizontal works from these sums: 10 + 20 = 30
    // and 30 + 40 = 70.
    group->CalcWidth();
    EXPECT_EQ((std::vector<float>{group->minWidth, group->maxWidth}), (std::vector<float>{30, 70}));
    // 50 lies half way from 30 to 70, so each child gets half of its own range: 10 + 10 = 20 and
    // 20 + 10 = 30.
    group->SetHorizontal(0, 50);
    EXPECT_EQ(Across(*group, true), (Spans{{0, 20}, {20, 30}})) << "half way between min and max";

    group->At(1)->stretchWidth = 1;
    // The group is measured again so that it picks up the new weight. At width 100 both children
    // reach their maximums of 30 and 40, and the remaining 30 goes to the only one with a weight,
    // making it 70.
    group->CalcWidth();
    group->SetHorizontal(0, 100);
    EXPECT_EQ(Across(*group, true), (Spans{{0, 30}, {30, 70}}))
        << "the rest beyond max to the stretching one";

    // 12.5 and 13.5 tell the tie rules apart: rounding halves up would give 13 and 14, and
    // rounding to even gives 12 and 14.
    const Ref<GUILayoutGroup> rounded = Group(false, {Box(10, 10, 5, 5)});
    rounded->CalcWidth();
    rounded->SetHorizontal(12.5f, 10);
    EXPECT_EQ(rounded->At(0)->rect.x, 12.0f) << "ties go to the even integer";
    rounded->SetHorizontal(13.5f, 10);
    EXPECT_EQ(rounded->At(0)->rect.x, 14.0f);
}

TEST_F(GUILayoutGroups, NeighbouringMarginsGiveTheLargerGap)
{
    // The right margin 4 of the first box meets the left margin 6 of the second, and the larger
    // one alone forms the gap, so the second box starts at 10 + 6 = 16.
    const Ref<GUILayoutGroup> row =
        Group(false, {Box(10, 10, 5, 5, Margined(0, 4, 0, 0)), Box(20, 20, 5, 5, Margined(6, 0, 0, 0))});
    row->CalcWidth();
    EXPECT_EQ(row->minWidth, 36.0f) << "10 + 6 + 20, not 10 + 4 + 6 + 20";
    row->SetHorizontal(0, 36);
    EXPECT_EQ(Across(*row, true), (Spans{{0, 10}, {16, 20}}));

    // The layout of three labels 23 high with margins of 4 in the unstyled top level.
    const Ref<GUIStyle> label = Margined(4, 4, 4, 4);
    const Ref<GUILayoutGroup> column =
        Group(true, {Box(50, 50, 23, 23, label), Box(70, 70, 23, 23, label), Box(60, 60, 23, 23, label)});
    for (int32_t i = 0; i < 3; ++i)
        column->At(i)->stretchWidth = 1;
    // Both width steps run before the height steps, the order needed once an entry's height
    // depends on the width it was given.
    column->CalcWidth();
    column->SetHorizontal(0, column->maxWidth);
    column->CalcHeight();
    column->SetVertical(0, column->maxHeight);
    EXPECT_EQ(Across(*column, true), (Spans{{0, 70}, {0, 70}, {0, 70}}))
        << "the margins go to the unstyled group: children start at 0 and as wide as the widest";
    // Each label starts 23 + 4 = 27 below the previous one, as the two touching margins of 4 merge
    // into one gap.
    EXPECT_EQ(Across(*column, false), (Spans{{0, 23}, {27, 23}, {54, 23}}));
    EXPECT_EQ((std::vector<int32_t>{column->m_Margin->get_left(), column->m_Margin->get_top(),
                                    column->m_Margin->get_bottom()}),
              (std::vector<int32_t>{4, 4, 4}))
        << "and are handed on";
}

TEST_F(GUILayoutGroups, SpacersTakeNoSpacingWhenMeasuredButPlacementAdvancesByIt)
{
    // A spacer is recognised by carrying this shared style, so the box must use this very object
    // and not a look-alike.
    const Ref<GUIStyle> space = OrvelEngine::GUILayoutUtility::get_spaceStyle();
    const Ref<GUILayoutGroup> row =
        Group(false, {Box(10, 10, 5, 5), Box(20, 20, 5, 5, space), Box(10, 10, 5, 5, Margined(3, 0, 0, 0))});
    row->spacing = 5;
    row->At(1)->stretchWidth = 2;
    row->CalcWidth();
    EXPECT_EQ(row->minWidth, 48.0f) << "10 + 5 + 20 + 3 + 10: one spacing, the margin gap after the spacer";
    // One child of weight 2 gives 2, so the field adds up weights and does not count children.
    EXPECT_EQ(row->m_StretchableCountX, 2) << "a spacer still stretches";
    row->SetHorizontal(0, 48);
    // Placement adds the spacing after the spacer as well: 10 + 5 = 15, then 15 + 20 + 5 + 3 = 43.
    // The measure left that second 5 out, so the row ends 5 past its measured width.
    EXPECT_EQ(Across(*row, true), (Spans{{0, 10}, {15, 20}, {43, 10}})) << "the last one ends at 53, past 48";

    const Ref<GUILayoutGroup> column = Group(true, {Box(10, 10, 10, 10), Box(10, 10, 8, 8, space)});
    column->spacing = 4;
    column->CalcHeight();
    // The spacer adds its 8 but no spacing, so the height is 10 + 8 = 18 and not 22.
    EXPECT_EQ(column->minHeight, 18.0f);
}

TEST_F(GUILayoutGroups, MeasuringRecomputesOnlyUnsetMaximums)
{
    const Ref<GUILayoutGroup> fixedZero = Group(true, {Box(10, 20, 5, 5)});
    fixedZero->At(0)->stretchWidth = 1;
    // Zero stands for "not set" in these fields, so a fixed width of 0 does not pin the group to
    // nothing. Its lasting effect is that it clears the group's own stretch weight.
    fixedZero->ApplyOptions(Options({Float(0, 0)}));
    const Ref<GUILayoutGroup> plain = Group(true, {Box(10, 20, 5, 5)});
    plain->At(0)->stretchWidth = 1;
    fixedZero->CalcWidth();
    plain->CalcWidth();
    EXPECT_EQ((std::vector<float>{fixedZero->minWidth, fixedZero->maxWidth}),
              (std::vector<float>{plain->minWidth, plain->maxWidth}))
        << "a fixed width of 0 measures as no width option";
    // The option left the weight at 0, then the child and the style add 1 each. The plain group
    // starts from 1 and so reaches 3.
    EXPECT_EQ(fixedZero->stretchWidth, 2) << "the child's weight and the empty style's stretch are added";
    EXPECT_EQ(plain->stretchWidth, 3) << "to the empty style's own weight where no option cleared it";

    // Measuring the same group twice is not neutral. The first run left a nonzero maxWidth, which
    // the second run takes for a limit that was set, so the stretch drops to 0.
    plain->CalcWidth();
    EXPECT_EQ(plain->stretchWidth, 0) << "the max width set by the first measure stops the stretch";
}

TEST_F(GUILayoutGroups, StyledGroupsPadAndUnstyledOnesHandMarginsOnUnlessExplicit)
{
    const Ref<GUIStyle> boxed = Margined(0, 0, 0, 0);
    boxed->get_padding()->set_left(5);
    boxed->get_padding()->set_right(5);
    boxed->get_padding()->set_top(1);
    boxed->get_padding()->set_bottom(1);
    const Ref<GUIStyle> child = Margined(2, 2, 2, 2);
    const Ref<GUILayoutGroup> styled = Group(true, {Box(10, 40, 10, 10, child)});
    styled->set_style(boxed);
    // On each edge the larger of padding and child margin counts: 5 + 10 + 5 = 20 across. Placed
    // at 100 with width 30, the child starts at 105 and gets the inner 20, which lies within its
    // 10-40 range.
    styled->CalcWidth();
    EXPECT_EQ(styled->minWidth, 20.0f) << "the padding wins over the smaller margin";
    styled->SetHorizontal(100, 30);
    EXPECT_EQ(Across(*styled, true), (Spans{{105, 20}}));
    styled->CalcHeight();
    styled->SetVertical(0, 30);
    // Here the margin of 2 beats the padding of 1, so the child starts at 2. It keeps its height
    // of 10 because its minimum and maximum are equal and it has no stretch.
    EXPECT_EQ(Across(*styled, false), (Spans{{2, 10}})) << "the margin wins over the smaller padding";

    // Only a height option: padding (here none) kept along x, top and bottom margins handed on; a width
    // option does the reverse.
    const Ref<GUIStyle> wide = Margined(3, 3, 3, 3);
    for (const bool heightOption : {true, false})
    {
        const Ref<GUILayoutGroup> group = Group(true, {Box(10, 10, 10, 10, wide)});
        // The crossed flags show their use here. A height option marks the width measure as
        // explicit, so the left margin handed on is 0 while the top one is still the child's 3. A
        // width option gives 3 and 0.
        group->ApplyOptions(Options({Float(heightOption ? 1 : 0, heightOption ? 50.0f : 40.0f)}));
        group->CalcWidth();
        group->CalcHeight();
        EXPECT_EQ((std::vector<int32_t>{group->m_Margin->get_left(), group->m_Margin->get_top()}),
                  (heightOption ? std::vector<int32_t>{0, 3} : std::vector<int32_t>{3, 0}))
            << (heightOption ? "height option" : "width option");
    }
}

TEST_F(GUILayoutGroups, AScrollGroupMeasuresSmallAndPlacesItsContentsWhole)
{
    const Ref<OrvelEngine::GUIScrollLayoutGroup> scroll = New<OrvelEngine::GUIScrollLayoutGroup>();
    scroll->Add(Box(100, 100, 200, 200));
    scroll->horizontalScrollbar = Margined(0, 0, 1, 0);
    scroll->horizontalScrollbar->set_fixedHeight(15);
    scroll->verticalScrollbar = Margined(1, 0, 0, 0);
    scroll->verticalScrollbar->set_fixedWidth(15);

    scroll->CalcWidth();
    // The group asks its parent for only 32, while calcMinWidth remembers the 100 that its
    // contents need. Placement compares against the second number.
    EXPECT_EQ((std::vector<float>{scroll->minWidth, scroll->calcMinWidth}), (std::vector<float>{32, 100}));
    // 50 is less than 100, so the bar is needed. The visible rectangle stays 50 wide, but the
    // contents are laid out at their full 100.
    scroll->SetHorizontal(0, 50);
    EXPECT_TRUE(scroll->needsHorizontalScrollbar);
    EXPECT_EQ((std::vector<float>{scroll->rect.width, scroll->clientWidth}), (std::vector<float>{50, 100}));
    scroll->CalcHeight();
    // calcMinHeight is exactly the contents' 200; the horizontal bar's height of 15 and margin of
    // 1 are not part of it.
    EXPECT_EQ((std::vector<float>{scroll->minHeight, scroll->calcMinHeight}), (std::vector<float>{32, 200}));
    scroll->SetVertical(0, 100);
    EXPECT_EQ((std::vector<float>{scroll->rect.height, scroll->clientHeight}),
              (std::vector<float>{100, 200}));
    EXPECT_EQ(Across(*scroll, false), (Spans{{0, 200}}));

    // The bar flag is decided anew at each placement. With 150 available for 100, the contents get
    // the whole 150.
    scroll->SetHorizontal(0, 150);
    EXPECT_FALSE(scroll->needsHorizontalScrollbar) << "room enough";
    EXPECT_EQ(scroll->clientWidth, 150.0f);

    scroll->minHeight = 40;
    scroll->maxHeight = 80;
    scroll->stretchHeight = 1;
    scroll->CalcHeight();
    EXPECT_EQ((std::vector<float>{scroll->minHeight, scroll->maxHeight, float(scroll->stretchHeight)}),
              (std::vector<float>{40, 80, 0}))
        << "sizes set on the group win over the scrolling minimum, and a set maximum stops the stretch";

    scroll->allowHorizontalScroll = false;
    // Earlier steps left sizes in these fields, and a nonzero one would count as set by the user,
    // so both go back to 0 before the measure.
    scroll->minWidth = scroll->maxWidth = 0;
    scroll->CalcWidth();
    EXPECT_EQ(scroll->minWidth, 100.0f) << "an axis that does not scroll measures its contents";
}

TEST_F(GUILayoutGroups, GetNextHandsTheEntriesOutInOrderUntilReset)
{
    const Ref<GUILayoutGroup> group = Group(true, {Box(1, 1, 1, 1), Box(2, 2, 2, 2)});
    // Adding entries does not move the cursor, so the first call returns entry 0 without a reset.
    // ResetCursor restarts the walk and keeps the entries.
    EXPECT_EQ(group->GetNext().Get(), group->At(0));
    EXPECT_EQ(group->GetNext().Get(), group->At(1));
    group->ResetCursor();
    EXPECT_EQ(group->GetNext().Get(), group->At(0));
    EXPECT_NE(group->ToString()->ToUtf8().find("GUILayoutEntry"), std::string::npos);
}
} // namespace

namespace
{
TEST(GUILayoutRounding, GivesNearbyintOfTheDoubleBitForBit)
{
    // The list holds ties of both signs, both zeros and the region around 8388608, which is 2 to
    // the 23rd: from there on a float has no fractional bits, and 8388607.5 is the last value
    // below it.
    std::vector<float> values = {2.5f,       3.5f,       -2.5f,       -0.4f, 0.5f,   -0.5f, 1.5f,
                                 8388607.5f, 8388608.0f, 16777217.0f, 1e30f, -1e30f, 0.0f,  -0.0f};
    // Steps of an eighth cover -5000 to 5000. When k is a multiple of 7 the offset is 0 and exact
    // ties survive, as with k = 28, which gives 3.5. Otherwise the value moves slightly off, as
    // with k = 4, which gives about 0.504 and must round to 1.
    for (int32_t k = -40000; k <= 40000; ++k)
        values.push_back(float(k) * 0.125f + float(k % 7) * 1e-3f);
    for (const float v : values)
    {
        // Widening to double is exact and the rounded result fits a float, so the cast back adds
        // no second rounding. nearbyint follows the current rounding mode, which by default sends
        // ties to even.
        const float expected = static_cast<float>(std::nearbyint(static_cast<double>(v)));
        const float got = OrvelEngine::RoundToEven(v);
        // Comparing bytes tells -0.0 from 0.0, which == would treat as equal; -0.4 has to round to
        // -0.0.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof(float)), 0)
            << v << " gives " << got << ", not " << expected;
    }
    // NaN compares unequal even to itself and has many bit patterns, so only its being NaN is
    // checked.
    EXPECT_TRUE(std::isnan(OrvelEngine::RoundToEven(std::nanf(""))));
    EXPECT_EQ(OrvelEngine::RoundToEven(INFINITY), INFINITY);
}
} // namespace

/*
 * Runs tables of cases through the functions that lay out a GUI style: placing image and text in a
 * content rectangle, rounding the style's box to pixels, skipping boxes off the visible rows and
 * choosing the state to draw. In the parameterized tests a case fills a fresh GUIStyle, the
 * function is called once and its result is compared with the case's expected values. The case
 * names become part of the test names, so they must be unique within a suite and made of letters
 * and digits.
 */
#include "Runtime/GUI/GUIStyleLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct ContentCase
{
    const char* name;
    // In the cases 0 puts the image left of the text, 1 puts it above, 2 is image only and 3 is
    // text only. Other values place nothing.
    int32_t imagePosition;
    // Counts through a grid of three by three, row by row: 0 is upper left, 4 the middle and 8
    // lower right.
    int32_t alignment;
    Rectf content;
    Vector2f image;
    Vector2f text;
    Rectf expectedImage;
    // An empty rectangle here or in the image field means that the part is not placed.
    Rectf expectedText;
};

class GUIContentPlacement : public testing::TestWithParam<ContentCase>
{
};
} // namespace

TEST_P(GUIContentPlacement, PlacesImageAndText)
{
    const ContentCase& c = GetParam();
    GUIStyle style;
    style.m_ImagePosition = c.imagePosition;
    style.m_Alignment = c.alignment;
    const GUIContentLayout layout = LayoutGUIContent(style, c.content, c.image, c.text);
    EXPECT_EQ(layout.imageRect, c.expectedImage);
    EXPECT_EQ(layout.textRect, c.expectedText);
}

// An image too high for the content shrinks in proportion: 64 x 64 in a height of 40 becomes 40 x
// 40. Beside an image, text starts one pixel after it, 10 + 20 + 1 = 31, and is centred on the
// image's height, 10 + (20 - 10) / 2 = 15. With the image above, the narrower part is centred on
// the wider, (40 - 20) / 2 = 10, and there is no gap.
INSTANTIATE_TEST_SUITE_P(
    Cases, GUIContentPlacement,
    testing::Values(
        ContentCase{"ImageLeftFitsTheHeight", 0, 0, {0, 0, 100, 40}, {64, 64}, {0, 0}, {0, 0, 40, 40}, {}},
        ContentCase{"MiddleCentreText", 3, 4, {0, 0, 100, 20}, {}, {30, 10}, {}, {35, 5, 30, 10}},
        ContentCase{"ImageLeftOfTextOnePixelApart",
                    0,
                    0,
                    {10, 10, 200, 50},
                    {20, 20},
                    {30, 10},
                    {10, 10, 20, 20},
                    {31, 15, 30, 10}},
        ContentCase{"ImageAboveCentresBoth",
                    1,
                    0,
                    {0, 0, 100, 50},
                    {20, 20},
                    {40, 10},
                    {10, 0, 20, 20},
                    {0, 20, 40, 10}},
        ContentCase{"ImageOnlyNeverGrows", 2, 8, {0, 0, 100, 100}, {16, 16}, {30, 10}, {84, 84, 16, 16}, {}},
        ContentCase{"LowerRightText", 3, 8, {0, 0, 100, 20}, {}, {30, 10}, {}, {70, 10, 30, 10}},
        ContentCase{"UnknownPositionPlacesNothing", 7, 0, {0, 0, 100, 20}, {16, 16}, {30, 10}, {}, {}}),
    [](const testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

TEST(GUIStyleBox, FixedSizesAndPixelRounding)
{
    GUIStyle style;
    style.m_FixedHeight = 20.0f;
    // The width fits rounding the edges and not the size: the right edge 0.4 + 50.2 = 50.6 goes to
    // 51, the left to 0, which gives 51 where rounding 50.2 would give 50. The fixed height
    // replaces the 300.
    EXPECT_EQ(RoundGUIStyleBox(style, Rectf{0.4f, 0.6f, 50.2f, 300.0f}), (Rectf{0.0f, 1.0f, 51.0f, 20.0f}));
    // Zero means not fixed, so the height comes from the box again.
    style.m_FixedHeight = 0.0f;
    style.m_FixedWidth = 10.0f;
    EXPECT_EQ(RoundGUIStyleBox(style, Rectf{-0.6f, 2.5f, 3.0f, 4.0f}), (Rectf{-1.0f, 3.0f, 10.0f, 4.0f}));
}

TEST(GUIStyleBox, BoxesOffTheVisibleRowsAreSkipped)
{
    const Rectf visible{0.0f, 0.0f, 320.0f, 240.0f};
    struct Case
    {
        Rectf box;
        bool off;
    };
    // A box that just touches an edge still counts as visible: -20 + 20 = 0 and y = 240 are kept,
    // while y = 241 is off. Only rows are tested, so x = 5000 does not matter.
    for (const Case& c :
         {Case{{0, -30, 10, 20}, true}, Case{{0, -20, 10, 20}, false}, Case{{0, 240, 10, 20}, false},
          Case{{0, 241, 10, 20}, true}, Case{{5000, 100, 10, 20}, false}})
        EXPECT_EQ(IsGUIBoxOffVisibleRows(c.box, visible), c.off) << c.box.y;
}

namespace
{
struct StateCase
{
    const char* name;
    uint8_t backgrounds; // bit i: state i has a background
    bool enabled, hover, active, on, focus;
    // Index of the chosen state: 0 to 3 are normal, hover, active and focused, and the same
    // sequence starts again at 4 for the "on" states.
    int32_t expected;
};

class GUIStyleStateChoice : public testing::TestWithParam<StateCase>
{
};

// Stands in for the background lookup that the chooser calls through a function pointer; the
// context argument is not needed here.
bool HasBackgroundBit(const GUIStyleState& state, const void*)
{
    return state.m_Background.instanceID != 0;
}
} // namespace

TEST_P(GUIStyleStateChoice, ChoosesAStateWithABackground)
{
    const StateCase& c = GetParam();
    GUIStyle style;
    for (int32_t i = 0; i < GUIStyle::kStateCount; ++i)
        style.m_States[i].m_Background.instanceID = (c.backgrounds >> i) & 1;
    EXPECT_EQ(
        ChooseGUIStyleState(style, c.enabled, c.hover, c.active, c.on, c.focus, &HasBackgroundBit, nullptr),
        c.expected);
}

// The masks say which states can be chosen. 0x0b is binary 1011, so normal, hover and focused have
// backgrounds and focus wins over hover. With 0x03 the focused background is missing and hover is
// taken, even though the mouse is not over it. 0x31 covers normal, on normal and on hover.
INSTANTIATE_TEST_SUITE_P(
    Cases, GUIStyleStateChoice,
    testing::Values(StateCase{"PlainIsNormal", 0xff, true, false, false, false, false, 0},
                    StateCase{"HoverWithBackground", 0x03, true, true, false, false, false, 1},
                    StateCase{"HoverWithoutBackgroundIsNormal", 0x01, true, true, false, false, false, 0},
                    StateCase{"ActiveNeedsHover", 0x07, true, false, true, false, false, 0},
                    StateCase{"HoverAndActive", 0x07, true, true, true, false, false, 2},
                    StateCase{"FocusedBeatsHover", 0x0b, true, true, false, false, true, 3},
                    StateCase{"FocusFallsBackToHover", 0x03, true, false, false, false, true, 1},
                    StateCase{"DisabledIsNormal", 0xff, false, true, true, false, true, 0},
                    StateCase{"OnHover", 0x31, true, true, false, true, false, 5},
                    StateCase{"OnDisabledIsOnNormal", 0xff, false, true, false, true, false, 4},
                    StateCase{"OnWithoutOnNormalIsNormal", 0x01, true, false, false, true, false, 0},
                    StateCase{"NothingHasABackground", 0x00, true, true, true, true, true, 0}),
    [](const testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

/*
 * Checks the size a GUI style computes from already measured image and text sizes, for fixed
 * sizes, padding, constraints and empty content.
 */
#include "Runtime/GUI/GUIStyleMeasure.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct SizeCase
{
    const char* name;
    int32_t imagePosition;
    float fixedWidth, fixedHeight;
    RectOffset padding;
    // A constraint of 0 leaves that axis free.
    Vector2f image, text, constraints;
    bool hasText;
    Vector2f expected;
};

class GUIStyleSize : public testing::TestWithParam<SizeCase>
{
};
} // namespace

TEST_P(GUIStyleSize, MeasuresPartsUnderConstraints)
{
    const SizeCase& c = GetParam();
    GUIStyle style;
    style.m_ImagePosition = c.imagePosition;
    style.m_FixedWidth = c.fixedWidth;
    style.m_FixedHeight = c.fixedHeight;
    style.m_Padding = c.padding;
    // The last argument is the line height, which empty content takes as its height: 12 + 3 + 4 =
    // 19 with the padding.
    const Vector2f size = CalcGUIStyleSizeOfParts(style, c.image, c.text, c.constraints, c.hasText, 12.0f);
    EXPECT_FLOAT_EQ(size.x, c.expected.x);
    EXPECT_FLOAT_EQ(size.y, c.expected.y);
}

// Only the image shrinks, in proportion. Beside text 40 wide, a width limit of 100 leaves it 60,
// so 100 x 50 becomes 60 x 30. With a height limit of 10 it becomes 20 x 10, and the total is
// still 20 high because the text keeps its height. A fixed size is returned without padding added.
INSTANTIATE_TEST_SUITE_P(
    Cases, GUIStyleSize,
    testing::Values(
        SizeCase{"FixedWidthOnly", 3, 100, 0, {2, 3, 1, 1}, {}, {30, 10}, {}, true, {100, 12}},
        SizeCase{"FixedBoth", 0, 10, 20, {2, 3, 1, 1}, {64, 64}, {30, 10}, {}, true, {10, 20}},
        SizeCase{"EmptyContentIsOneLine", 0, 0, 0, {1, 2, 3, 4}, {}, {}, {}, false, {3, 19}},
        SizeCase{"ImageLeftTooWide", 0, 0, 0, {}, {100, 50}, {40, 20}, {100, 0}, true, {100, 30}},
        SizeCase{"ImageLeftTooHigh", 0, 0, 0, {}, {100, 50}, {40, 20}, {0, 25}, true, {90, 25}},
        SizeCase{"ImageLeftBothHeightWins", 0, 0, 0, {}, {100, 50}, {40, 20}, {100, 10}, true, {60, 20}},
        SizeCase{"ImageAboveTooHigh", 1, 0, 0, {}, {100, 50}, {40, 20}, {0, 45}, true, {50, 45}},
        SizeCase{"ImageAboveTooWide", 1, 0, 0, {}, {100, 50}, {40, 20}, {50, 0}, true, {50, 45}},
        SizeCase{"ImageOnlyIgnoresText", 2, 0, 0, {1, 1, 0, 0}, {16, 8}, {40, 20}, {}, false, {18, 8}},
        SizeCase{"TextOnlyPadded", 3, 0, 0, {2, 3, 4, 5}, {16, 8}, {40, 20}, {}, true, {45, 29}},
        SizeCase{"UnknownPositionIsPaddingOnly", 9, 0, 0, {2, 3, 4, 5}, {16, 8}, {40, 20}, {}, true, {5, 9}}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

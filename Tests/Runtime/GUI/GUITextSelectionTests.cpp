/*
 * Checks the rectangles drawn for a text selection, the cursor and the underline of a composition,
 * computed from cursor positions and the line height.
 */
#include "Runtime/GUI/GUITextSelection.h"

#include <gtest/gtest.h>

TEST(GUITextSelection, SelectionRectsPerLine)
{
    struct Case
    {
        const char* name;
        Vector2f start, end;
        // One rectangle per line. The last includes the cursor's pixel, 30 - 10 + 1 = 21, while
        // earlier lines stop at the right edge, 110 - 50 = 60. An end at the left edge gives a
        // last rectangle of height 0.
        std::vector<Rectf> expected;
    };
    // Content from x 10 to 110, line height 20.
    for (const Case& c :
         {Case{"OneLine", {20, 5}, {44, 5}, {{20, 5, 25, 20}}},
          Case{"ThreeLines", {50, 5}, {30, 45}, {{50, 5, 60, 20}, {10, 25, 100, 20}, {10, 45, 21, 20}}},
          Case{"EndAtLeftEdge", {50, 5}, {10, 25}, {{50, 5, 60, 20}, {10, 25, 100, 0}}}})
        EXPECT_EQ(GUISelectionRects(c.start, c.end, 20.0f, 10.0f, 110.0f), c.expected) << c.name;
}

TEST(GUITextSelection, CursorAtTheEndPastTheBoxMovesLeft)
{
    EXPECT_EQ(GUICursorRect({40, 3}, 14.0f, false), (Rectf{40, 3, 1, 14}));
    EXPECT_EQ(GUICursorRect({40, 3}, 14.0f, true), (Rectf{39, 3, 1, 14}));
}

TEST(GUITextSelection, UnderlineThicknessAndPlaceFollowTheLineHeight)
{
    struct Case
    {
        float lineHeight, y, thickness;
    };
    // Thickness is 3% of the line height but at least 1, and the line sits a further 5% above the
    // bottom: 40 - 1.2 - 2 = 36.8.
    for (const Case& c : {Case{20.0f, 18.0f, 1.0f}, Case{40.0f, 36.8f, 1.2f}, Case{10.0f, 8.5f, 1.0f}})
    {
        const std::vector<Rectf> rects =
            GUICompositionUnderlineRects({5, 0}, {25, 0}, c.lineHeight, 0.0f, 100.0f);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_NEAR(rects[0].y, c.y, 1e-4f) << c.lineHeight;
        EXPECT_NEAR(rects[0].height, c.thickness, 1e-4f) << c.lineHeight;
        EXPECT_FLOAT_EQ(rects[0].x, 5.0f);
        EXPECT_FLOAT_EQ(rects[0].width, 21.0f);
    }
}

TEST(GUITextSelection, UnderlineSpansEveryLineOfTheComposition)
{
    const std::vector<Rectf> rects = GUICompositionUnderlineRects({30, 0}, {12, 40}, 20.0f, 10.0f, 100.0f);
    ASSERT_EQ(rects.size(), 3u);
    // Here full lines include the extra pixel too: 100 - 30 + 1 = 71.
    EXPECT_EQ(rects[0], (Rectf{30, 18, 71, 1}));
    EXPECT_EQ(rects[1], (Rectf{10, 38, 91, 1}));
    EXPECT_EQ(rects[2], (Rectf{10, 58, 3, 1}));
    // A position that makes no sense yields one line rather than a loop.
    EXPECT_EQ(GUICompositionUnderlineRects({0, 0}, {0, 1e30f}, 20.0f, 0.0f, 10.0f).size(), 1u);
}

/*
 * Checks how a grid places, snaps, sorts and looks up the children of its object. A test builds a
 * grid with numbered children, sets its fields, runs the layout and compares local positions in
 * transform order. The layout is mostly run directly through Reposition, but the last test lets
 * frames drive it, because the component's enabled state and its springs depend on that path.
 * Table-driven tests build a new grid per case and destroy it at the end of the case.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/WidgetKit/Controls/UIGrid.h"
#include "Scripts/WidgetKit/Tweens/SpringPosition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Transform;
using OrvelEngine::Vector3;
using WidgetKit::UIGrid;

using Positions = std::vector<Vector3>;

// A grid object with children "Child 0", "Child 1", ... at z = 1, 2, ...
// (the layout must keep each child's z).
class Grids : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
    }
    // The children receive their depths here but no layout runs yet, so a test can still change
    // fields or move children first. The cell size is left at its default, which the expected
    // positions show to be 200 x 200.
    Ref<UIGrid> Grid(int32_t children)
    {
        Ref<OrvelEngine::GameObject> object = Object("Grid");
        Ref<UIGrid> grid = AddKit<UIGrid>(object, "UIGrid");
        for (int32_t i = 0; i < children; ++i)
        {
            const std::string name = "Child " + std::to_string(i);
            Object(name.c_str(), object)->get_transform()->set_localPosition(Vector3{0, 0, float(i + 1)});
        }
        return grid;
    }
    static Ref<Transform> ChildOf(const Ref<UIGrid>& grid, int32_t i)
    {
        return grid->get_transform()->GetChild(i);
    }
    // Must not be given more positions than the grid has children. It replaces the z of the
    // children too.
    static void Place(const Ref<UIGrid>& grid, const Positions& positions)
    {
        for (size_t i = 0; i < positions.size(); ++i)
            ChildOf(grid, int32_t(i))->set_localPosition(positions[i]);
    }
    // The x and y of every child in transform order.
    static void ExpectAt(const Ref<UIGrid>& grid, const Positions& expected, const std::string& label)
    {
        // A failed ASSERT leaves this helper and not the calling test. It keeps the loop from
        // asking for children that do not exist.
        ASSERT_EQ(grid->get_transform()->get_childCount(), int32_t(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // Depth is left out of the comparison; the test that cares about z checks it
            // separately.
            const Vector3 p = ChildOf(grid, int32_t(i))->get_localPosition();
            EXPECT_FLOAT_EQ(p.x, expected[i].x) << label << " child " << i;
            EXPECT_FLOAT_EQ(p.y, expected[i].y) << label << " child " << i;
        }
    }
    static std::vector<std::string> Names(const Ref<UIGrid::TransformList>& list)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < list->count; ++i)
            names.push_back(list->Get(i)->get_gameObject()->get_name()->ToUtf8());
        return names;
    }
};

TEST_F(Grids, LaysOutRowsAndColumnsOfCellsKeepingDepth)
{
    struct Case
    {
        UIGrid::Arrangement arrangement;
        int32_t maxPerLine;
        int32_t pivot;
        Positions expected;
    };
    using A = UIGrid::Arrangement;
    // With two per line, child 4 is in column 0 of row 2, at (0, -400); the vertical arrangement
    // swaps the roles of the axes. Zero or a negative count per line means one unbroken line. For
    // pivot 4 the corners span x 0 to 200 and y 0 to -400, so everything moves by (-100, 200). For
    // pivot 8 they span x 0 to 400 and y 0 to -200, so the shift is (-400, 200).
    const Case cases[] = {
        {A::Horizontal, 2, 0, {{0, 0, 0}, {200, 0, 0}, {0, -200, 0}, {200, -200, 0}, {0, -400, 0}}},
        {A::Vertical, 2, 0, {{0, 0, 0}, {0, -200, 0}, {200, 0, 0}, {200, -200, 0}, {400, 0, 0}}},
        {A::Horizontal, 0, 0, {{0, 0, 0}, {200, 0, 0}, {400, 0, 0}, {600, 0, 0}, {800, 0, 0}}},
        {A::Vertical, -3, 0, {{0, 0, 0}, {0, -200, 0}, {0, -400, 0}, {0, -600, 0}, {0, -800, 0}}},
        // Centre: the middle of the cells' corners sits at the grid's origin.
        {A::Horizontal, 2, 4, {{-100, 200, 0}, {100, 200, 0}, {-100, 0, 0}, {100, 0, 0}, {-100, -200, 0}}},
        // Bottom-right of a vertical block three columns wide, two cells tall.
        {A::Vertical, 2, 8, {{-400, 200, 0}, {-400, 0, 0}, {-200, 200, 0}, {-200, 0, 0}, {0, 200, 0}}},
    };
    for (const Case& c : cases)
    {
        Ref<UIGrid> grid = Grid(5);
        grid->arrangement = c.arrangement;
        grid->maxPerLine = c.maxPerLine;
        grid->pivot = c.pivot;
        grid->Reposition();
        const std::string label = "arrangement " + std::to_string(int(c.arrangement)) + " per line " +
                                  std::to_string(c.maxPerLine) + " pivot " + std::to_string(c.pivot);
        ExpectAt(grid, c.expected, label);
        // The children began at z = 1 to 5, and neither the placing nor the pivot shift may change
        // that.
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(ChildOf(grid, i)->get_localPosition().z, float(i + 1)) << label;
        OrvelEngine::Object::DestroyImmediate(grid->get_gameObject());
    }
}

TEST_F(Grids, CentrePivotCentresOneRow)
{
    Ref<UIGrid> grid = Grid(3);
    // Three corners span 0 to 400, so the shift is -200. A single row has no height between
    // corners, so y stays 0.
    grid->pivot = 4;
    grid->Reposition();
    ExpectAt(grid, {{-200, 0, 0}, {0, 0, 0}, {200, 0, 0}}, "centre");
}

TEST_F(Grids, CellSnapRoundsHalvesToEvenAndLeavesAxesWithoutACell)
{
    struct Case
    {
        float cellWidth, cellHeight;
        Positions from, expected;
    };
    // For a cell of 100, 149.9 is 1.499 cells and goes to 100. The halves go to the even count: 50
    // (0.5) to 0, 150 (1.5) to 200, -250 (-2.5) to -200 and -50 (-0.5) to 0. A cell size of zero
    // or less leaves that axis as it was.
    const Case cases[] = {
        {100, 100, {{149.9f, -250, 0}, {50, 50, 0}, {150, -50, 0}}, {{100, -200, 0}, {0, 0, 0}, {200, 0, 0}}},
        {100,
         0,
         {{149.9f, -250, 0}, {50, 50, 0}, {150, -50, 0}},
         {{100, -250, 0}, {0, 50, 0}, {200, -50, 0}}},
        {-5,
         100,
         {{149.9f, -250, 0}, {50, 50, 0}, {150, -50, 0}},
         {{149.9f, -200, 0}, {50, 0, 0}, {150, 0, 0}}},
        // Far beyond the int range the cell count saturates instead of wrapping.
        {1e-30f,
         100,
         {{1, 0, 0}, {-1, 0, 0}, {0, 0, 0}},
         {{2147483648e-30f, 0, 0}, {-2147483648e-30f, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        Ref<UIGrid> grid = Grid(3);
        grid->arrangement = UIGrid::Arrangement::CellSnap;
        // Sorting from top to bottom would put Child 0 last in the first case, since it snaps to y
        // = -200 and the others to 0. The unchanged list order below therefore shows that the
        // sorting was not applied.
        grid->sorting = UIGrid::Sorting::Vertical;
        grid->cellWidth = c.cellWidth;
        grid->cellHeight = c.cellHeight;
        // Snapping starts from where the children already are, so they have to be placed before
        // the layout runs.
        Place(grid, c.from);
        grid->Reposition();
        ExpectAt(grid, c.expected,
                 "cell " + std::to_string(c.cellWidth) + " x " + std::to_string(c.cellHeight));
        EXPECT_EQ(Names(grid->GetChildList()), (std::vector<std::string>{"Child 0", "Child 1", "Child 2"}))
            << "snapping ignores the sorting";
        OrvelEngine::Object::DestroyImmediate(grid->get_gameObject());
    }
}

TEST_F(Grids, HiddenInactiveChildrenKeepTheirPlaceButFollowThePivot)
{
    for (int32_t pivot : {0, 4})
    {
        Ref<UIGrid> grid = Grid(3);
        grid->hideInactive = true;
        grid->pivot = pivot;
        ChildOf(grid, 1)->set_localPosition(Vector3{7, 7, 0});
        // The inactive child takes no cell, so Child 2 moves into the second one at x 200. With
        // the centre pivot the inactive child is still shifted along with the others, from 7 to
        // -93.
        ChildOf(grid, 1)->get_gameObject()->SetActive(false);
        grid->Reposition();
        // Two cells in one row: the centre lies 100 right of the first cell's corner.
        const float shift = pivot == 4 ? 100.0f : 0.0f;
        ExpectAt(grid, {{-shift, 0, 0}, {7 - shift, 7, 0}, {200 - shift, 0, 0}},
                 "pivot " + std::to_string(pivot));
        // The index counts positions in the grid's list and not among the transform's children:
        // the inactive child has none, and Child 2 has 1.
        EXPECT_EQ(grid->GetIndex(ChildOf(grid, 1)), -1);
        EXPECT_EQ(grid->GetIndex(ChildOf(grid, 2)), 1);
        OrvelEngine::Object::DestroyImmediate(grid->get_gameObject());
    }
}

// Reverses the grid's own name order, so a result in this order can only come from the custom
// comparison.
int32_t ByNameDescending(Ref<Transform> a, Ref<Transform> b)
{
    return -UIGrid::SortByName(a, b);
}

TEST_F(Grids, SortsTheChildListByEachOrder)
{
    struct Case
    {
        UIGrid::Sorting sorting;
        bool custom;
        std::vector<std::string> expected;
    };
    using S = UIGrid::Sorting;
    // None keeps the transform order. Alphabetic puts "a" before "A" and both before "b", so it is
    // not an order by character code. Horizontal goes by rising x (-1, 2, 5, 9) and Vertical by
    // falling y (50, 10, -20, -30). Custom without a comparison leaves the order alone, while a
    // value outside the named orders, here 9, uses the comparison that is set.
    const Case cases[] = {
        {S::None, false, {"b", "a", "A", "c"}},       {S::Alphabetic, false, {"a", "A", "b", "c"}},
        {S::Horizontal, false, {"c", "A", "b", "a"}}, {S::Vertical, false, {"a", "b", "A", "c"}},
        {S::Custom, false, {"b", "a", "A", "c"}},     {S(9), true, {"c", "b", "A", "a"}},
    };
    for (const Case& c : cases)
    {
        Ref<UIGrid> grid = Grid(0);
        const char* names[] = {"b", "a", "A", "c"};
        const Positions at = {{5, 10, 0}, {9, 50, 0}, {2, -20, 0}, {-1, -30, 0}};
        for (size_t i = 0; i < 4; ++i)
            Object(names[i], grid->get_gameObject())->get_transform()->set_localPosition(at[i]);
        grid->sorting = c.sorting;
        if (c.custom)
            grid->onCustomSort = UIGrid::Comparison::Bind<&ByNameDescending>().List();
        EXPECT_EQ(Names(grid->GetChildList()), c.expected) << "sorting " << int(c.sorting);
        OrvelEngine::Object::DestroyImmediate(grid->get_gameObject());
    }
}

TEST_F(Grids, TheOlderSortedFlagBecomesAlphabeticOnce)
{
    // The sorting field is left at its default here, which lets the flag turn it into Alphabetic.
    // The second round starts from a chosen order, which the flag must not replace.
    Ref<UIGrid> grid = Grid(2);
    grid->legacySorted = true;
    grid->Reposition();
    EXPECT_EQ(grid->sorting, UIGrid::Sorting::Alphabetic);
    EXPECT_FALSE(grid->legacySorted);
    grid->sorting = UIGrid::Sorting::Vertical;
    grid->legacySorted = true;
    grid->Reposition();
    EXPECT_EQ(grid->sorting, UIGrid::Sorting::Vertical) << "a chosen order stays";
}

TEST_F(Grids, ChildLookupsAndRemovalStayInsideTheList)
{
    Ref<UIGrid> grid = Grid(3);
    grid->Reposition();
    // Both ends of the range: an index equal to the count and a negative one give null.
    EXPECT_TRUE(grid->GetChild(3).IsNull());
    EXPECT_TRUE(grid->GetChild(-1).IsNull());
    EXPECT_EQ(grid->GetChild(2), ChildOf(grid, 2));

    Ref<Transform> stranger = Object("Stranger")->get_transform();
    EXPECT_EQ(grid->GetIndex(stranger), -1);
    EXPECT_FALSE(grid->RemoveChild(stranger));
    ExpectAt(grid, {{0, 0, 0}, {200, 0, 0}, {400, 0, 0}}, "nothing moved");

    // The removed child leaves the list but not the transform, so it stays at (0, 0) while the
    // other two are laid out from the first cell again. Child 1 therefore lands on the same spot.
    EXPECT_TRUE(grid->RemoveChild(ChildOf(grid, 0)));
    ExpectAt(grid, {{0, 0, 0}, {0, 0, 0}, {200, 0, 0}}, "the rest closed up");
    EXPECT_EQ(ChildOf(grid, 0)->get_parent(), grid->get_transform()) << "still a child";

    stranger->set_localPosition(Vector3{55, 55, 3});
    // Adding lays the grid out from its transform's children, so the child removed above counts
    // again. The newcomer has index 3 and x = 3 * 200 = 600.
    grid->AddChild(stranger, true);
    EXPECT_EQ(stranger->get_parent(), grid->get_transform());
    EXPECT_EQ(grid->GetIndex(stranger), 3);
    EXPECT_FLOAT_EQ(stranger->get_localPosition().x, 600.0f);
}

// The callback is a free function, so its count lives outside the fixture and the test resets it
// itself.
int s_Repositions = 0;
void CountReposition()
{
    ++s_Repositions;
}

TEST_F(Grids, StartPlacesAtOnceAndARequestLaysOutOnceMoreWithSprings)
{
    s_Repositions = 0;
    Ref<UIGrid> grid = Grid(2);
    grid->animateSmoothly = true;
    grid->onReposition = UIGrid::OnReposition::Bind<&CountReposition>().List();
    // The first frame lays the grid out and switches the component off until a layout is
    // requested. Smooth animation is bypassed for that one layout, yet the flag still reads true
    // afterwards.
    RunFrame();
    EXPECT_FALSE(grid->get_enabled());
    EXPECT_TRUE(grid->animateSmoothly);
    ExpectAt(grid, {{0, 0, 0}, {200, 0, 0}}, "start");
    EXPECT_TRUE(ChildOf(grid, 1)->get_gameObject()->GetComponent<WidgetKit::SpringPosition>().IsNull())
        << "the first layout is immediate";
    EXPECT_EQ(s_Repositions, 1);

    // Passing false is no request: the component stays off.
    grid->SetRepositionNow(false);
    EXPECT_FALSE(grid->get_enabled());
    grid->cellWidth = 100;
    // Changing the cell width has not moved anything yet. The request switches the component on,
    // and the next frame does the layout and switches it off again.
    grid->SetRepositionNow(true);
    EXPECT_TRUE(grid->get_enabled());
    RunFrame();
    EXPECT_FALSE(grid->get_enabled());
    EXPECT_EQ(s_Repositions, 2);
    Ref<WidgetKit::SpringPosition> spring =
        ChildOf(grid, 1)->get_gameObject()->GetComponent<WidgetKit::SpringPosition>();
    ASSERT_FALSE(spring.IsNull());
    // The second child's new cell starts at 100. The spring carries it there from 200, so its
    // position lags behind the target.
    EXPECT_FLOAT_EQ(spring->targetPosition.x, 100.0f);
    EXPECT_EQ(spring->strength, 15.0f);
    EXPECT_TRUE(spring->useUnscaledTime);
    EXPECT_TRUE(spring->refreshScrollView);

    // A pivot shifts the spring's target, not the child the spring is moving.
    grid->pivot = 2;
    // With two cells of 100 in a row, pivot 2 shifts by -100, so the target goes from 100 to 0.
    // The child itself is still beyond 100.
    grid->Reposition();
    EXPECT_FLOAT_EQ(spring->targetPosition.x, 0.0f);
    EXPECT_GT(ChildOf(grid, 1)->get_localPosition().x, 100.0f);
    s_Repositions = 0;
}
} // namespace

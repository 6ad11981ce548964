/*
 * Checks where a grid layout group puts its children and which sizes it reports. Each test builds
 * a parent with the group, adds child objects, forces a layout pass and only then reads positions
 * and sizes, since these come out of that pass. Child positions are turned into distances from the
 * parent's top left corner, so the expected numbers read like a table of columns and rows. The
 * setter checks at the end of the second test need neither children nor a layout pass.
 */
#include "Tests/Scripts/EngineUI/EngineUIFixture.h"

#include "Scripts/EngineUI/Layout/GridLayoutGroup.h"
#include "Scripts/EngineUI/Layout/LayoutElement.h"
#include "Scripts/EngineUI/Layout/LayoutRebuildTask.h"
#include "Scripts/EngineUI/Layout/LayoutSizeQuery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::RectTransform;
using OrvelEngine::Vector2;
using OrvelEngine::UI::GridLayoutGroup;
using OrvelEngine::UI::LayoutElement;
using OrvelEngine::UI::LayoutRebuildTask;
using OrvelEngine::UI::LayoutSizeQuery;

class GridLayoutTests : public EngineUIFixture
{
protected:
    static Ref<RectTransform> Rect(const Ref<GameObject>& object)
    {
        return object->GetComponent<RectTransform>();
    }
    // Takes the pivot out of the anchored position and turns y to point down. This holds for a
    // child anchored to its parent's top left corner. With a pivot of 0.5 and a 100 x 100 cell, an
    // anchored position of (160, -160) gives 160 - 50 = 110 on both axes.
    static Vector2 TopLeftOf(const Ref<GameObject>& child)
    {
        const Ref<RectTransform> r = Rect(child);
        // The type needs its namespace here, because inside this class the plain name Rect finds
        // the helper above.
        const OrvelEngine::Rect rect = r->get_rect();
        return {r->get_anchoredPosition().x - rect.width * r->get_pivot().x,
                -r->get_anchoredPosition().y - rect.height * (1 - r->get_pivot().y)};
    }
};

struct Cell
{
    int32_t index;
    float x, y;
};

// A 320 x 400 grid of five children, cell (100, 100), spacing (10, 10), no padding, unless a case says
// otherwise.
TEST_F(GridLayoutTests, CellsFollowCornerDirectionAndCountRule)
{
    struct Case
    {
        const char* name;
        int32_t children, corner, fill, rule, count;
        std::vector<Cell> cells;
        // In the free case 3 x 100 + 2 x 10 = 320 fills the width exactly, so child 3 opens a
        // second row at (0, 110) and the height is 2 x 100 + 10 = 210. The count of 2 has no
        // effect under that rule.
        float minWidth, preferredWidth, height;
    } const cases[] = {
        {"free", 5, 0, 0, 0, 2, {{0, 0, 0}, {2, 220, 0}, {3, 0, 110}, {4, 110, 110}}, 100, 320, 210},
        {"corner 3", 5, 3, 0, 0, 2, {{0, 220, 110}, {4, 110, 0}}, 100, 320, 210},
        {"fill columns", 5, 0, 1, 0, 2, {{2, 0, 220}, {3, 110, 0}, {4, 110, 110}}, 100, 320, 210},
        {"3 columns, 6 children", 6, 0, 0, 1, 3, {{5, 220, 110}}, 320, 320, 210},
        {"3 columns, 7 children", 7, 0, 0, 1, 3, {{6, 0, 220}}, 320, 320, 320},
        {"2 rows, 5 children", 5, 0, 0, 2, 2, {{2, 220, 0}, {3, 0, 110}, {4, 110, 110}}, 320, 320, 210},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<GameObject> root = UIObject("grid");
        Rect(root)->set_sizeDelta({320, 400});
        Ref<GridLayoutGroup> grid = AddUI<GridLayoutGroup>(root, "GridLayoutGroup");
        grid->set_spacing({10, 10});
        grid->set_startCorner(c.corner);
        grid->set_startAxis(c.fill);
        grid->set_constraint(c.rule);
        grid->set_constraintCount(c.count);
        std::vector<Ref<GameObject>> children;
        for (int32_t i = 0; i < c.children; ++i)
        {
            children.push_back(UIObject("cell", root));
            // Their own sizes are not consulted.
            AddUI<LayoutElement>(children.back(), "LayoutElement")->set_preferredWidth(37);
        }
        LayoutRebuildTask::RebuildLayoutNow(Rect(root));
        for (const Cell& cell : c.cells)
        {
            SCOPED_TRACE(cell.index);
            const Vector2 at = TopLeftOf(children[cell.index]);
            EXPECT_FLOAT_EQ(at.x, cell.x);
            EXPECT_FLOAT_EQ(at.y, cell.y);
            // The cell's 100 wins over the 37 the child asked for.
            EXPECT_FLOAT_EQ(Rect(children[cell.index])->get_rect().width, 100);
        }
        EXPECT_FLOAT_EQ(LayoutSizeQuery::MinWidth(Rect(root)), c.minWidth);
        EXPECT_FLOAT_EQ(LayoutSizeQuery::PreferredWidth(Rect(root)), c.preferredWidth);
        EXPECT_FLOAT_EQ(LayoutSizeQuery::MinHeight(Rect(root)), c.height);
        OrvelEngine::Object::DestroyImmediate(root);
    }
}

// A cell that takes no room on the free rule puts every child in one row, and the height totals count
// that one row; a fixed count of 0 or less stores 1.
TEST_F(GridLayoutTests, DegenerateCellsAndCounts)
{
    // Neither width can serve as a divisor for the number of columns: 0 has no quotient and -20
    // gives a negative one.
    for (const float cellWidth : {0.0f, -20.0f})
    {
        SCOPED_TRACE(cellWidth);
        Ref<GameObject> root = UIObject("grid");
        Rect(root)->set_sizeDelta({320, 400});
        Ref<GridLayoutGroup> grid = AddUI<GridLayoutGroup>(root, "GridLayoutGroup");
        grid->set_cellSize({cellWidth, 30});
        std::vector<Ref<GameObject>> children;
        for (int i = 0; i < 4; ++i)
            children.push_back(UIObject("cell", root));
        LayoutRebuildTask::RebuildLayoutNow(Rect(root));
        for (const Ref<GameObject>& child : children)
            EXPECT_FLOAT_EQ(TopLeftOf(child).y, 0);
        // One row of 30; a row for each child would give 120.
        EXPECT_FLOAT_EQ(LayoutSizeQuery::MinHeight(Rect(root)), 30);
        // The last child has the largest column index, so a step that is infinite or not a number
        // would show here.
        EXPECT_TRUE(std::isfinite(TopLeftOf(children[3]).x));
        OrvelEngine::Object::DestroyImmediate(root);
    }
    Ref<GameObject> root = UIObject("grid");
    Ref<GridLayoutGroup> grid = AddUI<GridLayoutGroup>(root, "GridLayoutGroup");
    for (const int32_t count : {0, -5})
    {
        grid->set_constraintCount(count);
        EXPECT_EQ(grid->get_constraintCount(), 1);
    }
}
} // namespace

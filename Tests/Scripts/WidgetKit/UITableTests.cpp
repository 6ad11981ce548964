/*
 * Checks how UITable places its children, running against a real scene instead of a mocked layout.
 * SetUp builds one empty table under a panel, Cell hangs sized widgets on it, and a test then
 * either calls Reposition directly or lets a frame trigger it. The results are read back as the
 * children's local positions, in hierarchy order. Sizes, settings and starting positions have to
 * be in place before the layout runs, because the expectations describe what that one pass
 * produced.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/WidgetKit/Controls/UITable.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UITexture.h"
#include "Scripts/WidgetKit/Tweens/SpringPosition.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Transform;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using WidgetKit::UITable;
using WidgetKit::UIWidget;

struct Size
{
    int32_t width, height;
};
using Points = std::vector<Vector2>;

// A table under a panel whose children each hold one widget of a given size
// with its pivot at the top-left, so a child's box runs from (0, -height) to (width, 0).
class Tables : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
        Ref<OrvelEngine::GameObject> root = Object("Panel");
        AddKit<WidgetKit::UIPanel>(root, "UIPanel");
        Ref<OrvelEngine::GameObject> object = Object("Table", root);
        table = AddKit<UITable>(object, "UITable");
    }
    Ref<Transform> Cell(Size size)
    {
        // The number is the child count before this cell is added, so the first cell of an empty
        // table is "Cell 0" and the names follow hierarchy order.
        const std::string name = "Cell " + std::to_string(table->get_transform()->get_childCount());
        Ref<OrvelEngine::GameObject> child = Object(name.c_str(), table->get_gameObject());
        Ref<WidgetKit::UITexture> widget = AddKit<WidgetKit::UITexture>(child, "UITexture");
        // With the top-left pivot a cell's local position is the corner of its box, so expected
        // points can be read directly as column lefts and row tops.
        widget->SetStoredPivot(UIWidget::Pivot::TopLeft);
        widget->width = size.width;
        widget->height = size.height;
        return child->get_transform();
    }
    void Cells(const std::vector<Size>& sizes)
    {
        for (const Size& s : sizes)
            Cell(s);
    }
    Ref<Transform> ChildOf(int32_t i) { return table->get_transform()->GetChild(i); }
    void ExpectAt(const Points& expected, const std::string& label)
    {
        // A fatal assertion leaves this helper but not the calling test. It keeps the loop from
        // asking for children that do not exist, and the test then goes on with its next step.
        ASSERT_EQ(table->get_transform()->get_childCount(), int32_t(expected.size())) << label;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const Vector3 p = ChildOf(int32_t(i))->get_localPosition();
            EXPECT_FLOAT_EQ(p.x, expected[i].x) << label << " child " << i;
            EXPECT_FLOAT_EQ(p.y, expected[i].y) << label << " child " << i;
        }
    }

    // Replaced by SetUp for every test. Cell and ChildOf both go through it, so they cannot be
    // used before SetUp has run.
    Ref<UITable> table;
};

// A column is as wide as its widest cell and a row as tall as its tallest, and the alignment
// places smaller cells in the space left over.
TEST_F(Tables, SizesColumnsAndRowsByTheirLargestCell)
{
    struct Case
    {
        const char* label;
        int32_t columns;
        UITable::Direction direction;
        int32_t alignment;
        Vector2 padding;
        std::vector<Size> cells;
        Points expected;
    };
    using D = UITable::Direction;
    // Centred: the column is 50 wide, so the 30 wide cell moves in by (50 - 30) / 2 = 10. Padded:
    // 5 on both sides makes a 100 x 50 cell take 110 x 60, so the second column starts at 110 + 5
    // = 115 and the third row at -(120 + 5) = -125. Upward: the first row is 40 tall and has its
    // top at 40, and the 30 tall row above it has its top at 70.
    const Case cases[] = {
        {"one row, each column as wide as its cell",
         0,
         D::Down,
         0,
         {0, 0},
         {{30, 10}, {50, 10}, {20, 10}},
         {{0, 0}, {30, 0}, {80, 0}}},
        {"a column count above the children is one row",
         INT_MAX,
         D::Down,
         0,
         {0, 0},
         {{30, 10}, {50, 10}},
         {{0, 0}, {30, 0}}},
        {"bottoms aligned in a row", 0, D::Down, 6, {0, 0}, {{30, 40}, {50, 20}}, {{0, 0}, {30, -20}}},
        {"centred in the column", 1, D::Down, 4, {0, 0}, {{30, 40}, {50, 20}}, {{10, 0}, {0, -40}}},
        {"two columns, the last row one cell, padded",
         2,
         D::Down,
         0,
         {5, 5},
         {{100, 50}, {100, 50}, {100, 50}, {100, 50}, {100, 50}},
         {{5, -5}, {115, -5}, {5, -65}, {115, -65}, {5, -125}}},
        {"rows stacking upward",
         2,
         D::Up,
         0,
         {0, 0},
         {{10, 40}, {10, 20}, {10, 30}},
         {{0, 40}, {10, 40}, {0, 70}}},
    };
    for (const Case& c : cases)
    {
        Cells(c.cells);
        table->columns = c.columns;
        table->direction = c.direction;
        table->cellAlignment = c.alignment;
        table->padding = c.padding;
        table->Reposition();
        ExpectAt(c.expected, c.label);
        // The cases share one table, so leftovers would be laid out with the next case's cells.
        // Removal has to take effect at once, since the loop ends on the child count and index 0
        // must name the next child each time round.
        while (table->get_transform()->get_childCount() > 0)
            OrvelEngine::Object::DestroyImmediate(ChildOf(0)->get_gameObject());
    }
}

TEST_F(Tables, PivotShiftMovesEveryChildOrItsSpringTarget)
{
    Cells({{30, 40}, {50, 20}, {20, 10}});
    table->pivot = 8; // bottom-right: the block of 100 x 40 ends at the origin
    // Starting away from the origin shows that the shift is added to the old place: 7 - 50 = -43
    // and 7 + 40 = 47.
    ChildOf(1)->set_localPosition(Vector3{7, 7, 0});
    ChildOf(1)->get_gameObject()->SetActive(false);
    Ref<WidgetKit::SpringPosition> spring =
        WidgetKit::SpringPosition::Begin(ChildOf(2)->get_gameObject(), Vector3{1, 2, 0}, 8.0f);
    table->Reposition();
    // Read after the layout: the sprung child stands at its laid-out x of 30, without the -50 of
    // the pivot shift, which went into the spring's target as 1 - 50 = -49.
    const Vector3 springStart = ChildOf(2)->get_localPosition();
    // Laid out: cell 0 at x 0, cell 2 at x 30 (the inactive one is left out and keeps its place);
    // the active block is 50 wide and 40 tall.
    EXPECT_FLOAT_EQ(ChildOf(0)->get_localPosition().x, -50.0f);
    EXPECT_FLOAT_EQ(ChildOf(0)->get_localPosition().y, 40.0f);
    EXPECT_FLOAT_EQ(ChildOf(1)->get_localPosition().x, 7 - 50.0f) << "inactive, yet shifted";
    EXPECT_FLOAT_EQ(ChildOf(1)->get_localPosition().y, 7 + 40.0f);
    EXPECT_FLOAT_EQ(spring->targetPosition.x, 1 - 50.0f) << "the spring's target moves instead";
    EXPECT_FLOAT_EQ(spring->targetPosition.y, 2 + 40.0f);
    EXPECT_FLOAT_EQ(springStart.x, 30.0f);
}

// The children stand as b, c, a in the hierarchy with c inactive, so hierarchy order, name order
// and the hidden child can be told apart in the results.
TEST_F(Tables, ChildListSkipsInactiveChildrenAndSortsByName)
{
    Cells({{10, 10}, {10, 10}, {10, 10}});
    ChildOf(0)->get_gameObject()->set_name(calvex::String::FromUtf8("b"));
    ChildOf(1)->get_gameObject()->set_name(calvex::String::FromUtf8("c"));
    ChildOf(2)->get_gameObject()->set_name(calvex::String::FromUtf8("a"));
    ChildOf(1)->get_gameObject()->SetActive(false);
    struct Case
    {
        UITable::Sorting sorting;
        bool hideInactive;
        std::vector<std::string> expected;
    };
    // No comparer is supplied for Custom here, and the expected order is then the alphabetical
    // one.
    for (const Case& c : {Case{UITable::Sorting::None, true, {"b", "a"}},
                          Case{UITable::Sorting::None, false, {"b", "c", "a"}},
                          Case{UITable::Sorting::Alphabetic, false, {"a", "b", "c"}},
                          Case{UITable::Sorting::Custom, true, {"a", "b"}}})
    {
        table->sorting = c.sorting;
        table->hideInactive = c.hideInactive;
        Ref<UITable::TransformList> list = table->GetChildList();
        std::vector<std::string> names;
        for (int32_t i = 0; i < list->count; ++i)
            names.push_back(list->Get(i)->get_gameObject()->get_name()->ToUtf8());
        EXPECT_EQ(names, c.expected) << int(c.sorting) << " " << c.hideInactive;
    }
}

TEST_F(Tables, StartLaysOutOnceAndARequestOnceMore)
{
    Cells({{30, 10}, {50, 10}});
    // The first frame starts the table, which lays out its children and then disables itself, so
    // later changes are not picked up without a request.
    RunFrame();
    EXPECT_FALSE(table->get_enabled());
    ExpectAt({{0, 0}, {30, 0}}, "start");
    // Moves a child out of place so that a second layout leaves a visible trace.
    ChildOf(0)->set_localPosition(Vector3{99, 99, 0});
    table->SetRepositionNow(false);
    EXPECT_FALSE(table->get_enabled());
    // A true request enables the table again for the next frame, where it lays out once more and
    // switches itself off; the false one above left it disabled.
    table->SetRepositionNow(true);
    RunFrame();
    EXPECT_FALSE(table->get_enabled());
    ExpectAt({{0, 0}, {30, 0}}, "requested");
}
} // namespace

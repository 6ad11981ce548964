/*
 * Sets properties on one layout component, passes it to the fixture's Carry together with a second
 * instance, and checks through the getters that the second one reports the same values. Some
 * properties are left unset on purpose, so defaults are checked as well as changed values. The
 * last test carries between two different classes to cover a field stored under another name.
 */
#include "Tests/Scripts/EngineUI/LayoutTestScripts.h"
#include "Tests/Scripts/EngineUI/UIStoredFieldsFixture.h"

#include "Scripts/EngineUI/Layout/CanvasScaler.h"
#include "Scripts/EngineUI/Layout/GridLayoutGroup.h"
#include "Scripts/EngineUI/Layout/LayoutElement.h"
#include "Scripts/EngineUI/Layout/LinearLayoutGroup.h"

#include <gtest/gtest.h>

namespace
{
using namespace OrvelEngine::UI;
using OrvelEngine::Vector2;

// The field passes over the layout components: each written as a file and read into a new one.
class LayoutStoredFields : public UIStoredFieldsFixture
{
};

TEST_F(LayoutStoredFields, GroupsElementsAndTheScalerKeepTheirFieldsThroughAFile)
{
    auto* row = Instance<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    auto* rowRead = Instance<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(rowRead, nullptr);
    // Padding is an object of its own, edited in place through its getter, so this covers a nested
    // object's values; the -5 shows that a sign survives.
    row->get_padding()->set_left(10);
    row->get_padding()->set_bottom(-5);
    row->set_spacing(5);
    row->set_childAlignment(4);
    // Only the height flag is turned off. The width flag must still read true, so mixing up the
    // two would fail.
    row->set_childForceExpandHeight(false);
    Carry(row, rowRead);
    EXPECT_EQ(rowRead->get_padding()->get_left(), 10);
    EXPECT_EQ(rowRead->get_padding()->get_bottom(), -5);
    EXPECT_EQ(rowRead->get_spacing(), 5);
    EXPECT_EQ(rowRead->get_childAlignment(), 4);
    EXPECT_TRUE(rowRead->get_childForceExpandWidth());
    EXPECT_FALSE(rowRead->get_childForceExpandHeight());

    auto* grid = Instance<GridLayoutGroup>("GridLayoutGroup");
    auto* gridRead = Instance<GridLayoutGroup>("GridLayoutGroup");
    grid->set_cellSize(Vector2{40, 30});
    grid->set_constraint(1);
    grid->set_constraintCount(3);
    Carry(grid, gridRead);
    // The two cell sizes differ, so reading x in place of y would give 40, not 30.
    EXPECT_EQ(gridRead->get_cellSize().y, 30);
    EXPECT_EQ(gridRead->get_constraint(), 1);
    EXPECT_EQ(gridRead->get_constraintCount(), 3);

    auto* element = Instance<LayoutElement>("LayoutElement");
    auto* elementRead = Instance<LayoutElement>("LayoutElement");
    element->set_minWidth(50);
    element->set_excludeFromLayout(true);
    Carry(element, elementRead);
    EXPECT_EQ(elementRead->get_minWidth(), 50);
    // Never set above, so the unset marker -1 must come back. A 0 would count as a real size in
    // layout queries.
    EXPECT_EQ(elementRead->get_preferredWidth(), -1);
    EXPECT_TRUE(elementRead->get_excludeFromLayout());

    auto* scaler = Instance<CanvasScaler>("CanvasScaler");
    auto* scalerRead = Instance<CanvasScaler>("CanvasScaler");
    scaler->set_scaleMode(1);
    scaler->set_designResolution(Vector2{1136, 640});
    // 0.5 is exact in binary floating point, so the check below can compare for equality.
    scaler->set_widthHeightBlend(0.5f);
    scaler->set_physicalUnit(1);
    Carry(scaler, scalerRead);
    EXPECT_EQ(scalerRead->get_scaleMode(), 1);
    EXPECT_EQ(scalerRead->get_designResolution().x, 1136);
    EXPECT_EQ(scalerRead->get_widthHeightBlend(), 0.5f);
    EXPECT_EQ(scalerRead->get_physicalUnit(), 1);
    EXPECT_EQ(scalerRead->get_spriteDpi(), 96) << "a default stays";
}

TEST_F(LayoutStoredFields, AnAlignmentStoredUnderItsFormerNameIsRead)
{
    auto* old = Instance<UITest::OldGroupData>("OldGroupData", true);
    ASSERT_NE(old, nullptr);
    old->m_Alignment = 7;
    auto* column = Instance<VerticalLayoutGroup>("VerticalLayoutGroup");
    ASSERT_NE(column, nullptr);
    // The classes differ, so the 7 held in m_Alignment has to reach the group's childAlignment by
    // way of the field's stored name.
    Carry(old, column);
    EXPECT_EQ(column->get_childAlignment(), 7);
}
} // namespace

/*
 * Checks how rows and columns size and place their children, when their setters request a rebuild,
 * and that a renamed field keeps its old name. MakeGroup builds a group whose children report
 * fixed sizes through SizeProbe, Rebuild lays it out at once, and PlacedAt turns the result into
 * top-left coordinates. These helpers share m_Root and m_Children, so MakeGroup has to come before
 * the other two. TearDown destroys whatever group m_Root still holds.
 */
#include "Tests/Scripts/EngineUI/EngineUIFixture.h"
#include "Tests/Scripts/EngineUI/LayoutTestScripts.h"

#include "Scripts/EngineUI/Layout/LayoutRebuildTask.h"
#include "Scripts/EngineUI/Layout/LayoutSizeQuery.h"
#include "Scripts/EngineUI/Layout/LinearLayoutGroup.h"

#include "Platform/Calvex/FieldFormerNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::RectTransform;
using OrvelEngine::Vector2;
using OrvelEngine::UI::HorizontalLayoutGroup;
using OrvelEngine::UI::LayoutRebuildTask;
using OrvelEngine::UI::LayoutSizeQuery;
using OrvelEngine::UI::LinearLayoutGroup;
using OrvelEngine::UI::VerticalLayoutGroup;
using UITest::SizeProbe;

// What a child reports to its group, in the order the braced lists use: {50, 100, -1, -1, 20} is
// min width 50, preferred width 100 and preferred height 20. A -1 makes no claim; as a flexible
// width it adds 0 to the group's total.
struct ChildSizes
{
    float minWidth, preferredWidth, flexibleWidth;
    float minHeight, preferredHeight;
    bool active = true;
};

// A child's rect in group coordinates, with y growing downwards from the top edge.
struct Placed
{
    float x, y, w, h;
};

class LayoutGroupTests : public EngineUIFixture
{
protected:
    static Ref<RectTransform> Rect(const Ref<GameObject>& object)
    {
        return object->GetComponent<RectTransform>();
    }

    // A group object of the given size with one SizeProbe child per entry of sizes.
    template <class G>
    Ref<G> MakeGroup(const char* className, Vector2 size, const std::vector<ChildSizes>& sizes)
    {
        // Replaces the old root without destroying it, so a test that builds a second group
        // destroys the first beforehand.
        m_Root = UIObject("group");
        Rect(m_Root)->set_sizeDelta(size);
        Ref<G> group = AddUI<G>(m_Root, className);
        m_Children.clear();
        for (const ChildSizes& wanted : sizes)
        {
            Ref<GameObject> child = UIObject("child", m_Root);
            Ref<SizeProbe> probe = AddUI<SizeProbe>(child, "SizeProbe", true);
            probe->minWidth = wanted.minWidth;
            probe->preferredWidth = wanted.preferredWidth;
            probe->flexibleWidth = wanted.flexibleWidth;
            probe->minHeight = wanted.minHeight;
            probe->preferredHeight = wanted.preferredHeight;
            if (!wanted.active)
                SetActive(child, false);
            // Inactive children are recorded too, so an index here matches the index in sizes.
            m_Children.push_back(child);
        }
        return group;
    }
    static void SetPadding(const Ref<OrvelEngine::UI::LayoutGroupBase>& group, int32_t l, int32_t r,
                           int32_t t, int32_t b)
    {
        Ref<OrvelEngine::RectOffset> padding = calvex::New<OrvelEngine::RectOffset>();
        padding->set_left(l);
        padding->set_right(r);
        padding->set_top(t);
        padding->set_bottom(b);
        group->set_padding(padding);
    }
    // Where a child sits, from its group's top left corner.
    Placed PlacedAt(size_t index)
    {
        const Ref<RectTransform> r = Rect(m_Children[index]);
        const OrvelEngine::Rect rect = r->get_rect();
        const Vector2 pos = r->get_anchoredPosition();
        const Vector2 pivot = r->get_pivot();
        // The anchored position locates the pivot with y pointing up, hence the sign change and
        // the 1 - pivot.y. It holds for children anchored to the group's top left corner. With a
        // centred pivot, a 100 x 20 child at (97.5, -15) gives x = 97.5 - 50 = 47.5 and y = 15 -
        // 10 = 5.
        return {pos.x - rect.width * pivot.x, -pos.y - rect.height * (1 - pivot.y), rect.width, rect.height};
    }
    void Rebuild() { LayoutRebuildTask::RebuildLayoutNow(Rect(m_Root)); }
    void TearDown() override
    {
        // Runs before the base class cleans up. A test that has already destroyed its group must
        // leave null here or a new group.
        if (m_Root != nullptr)
            OrvelEngine::Object::DestroyImmediate(m_Root);
        EngineUIFixture::TearDown();
    }

    Ref<GameObject> m_Root;
    std::vector<Ref<GameObject>> m_Children;
};

struct RowCase
{
    const char* name;
    float width;
    bool expand;
    bool expandHeight;
    int32_t alignment;
    // Totals include padding and spacing: min 20 + 50 + 5 + 50 = 125, preferred 20 + 100 + 5 + 100
    // = 225. The flexible total is 2 with expansion, one per child, and 0 without. None of them
    // depends on the row's actual width.
    float totalMin, totalPreferred, totalFlexible;
    Placed a, b;
};

// A row 300 x 40 with padding 10 left and right, 5 top and bottom, spacing 5, two children of min width
// 50, preferred 100 and height 20, height not expanded.
TEST_F(LayoutGroupTests, HorizontalRowSharesTheRoom)
{
    // At width 300, 75 is left over the preferred 225. Expansion gives each child 37.5, so 137.5,
    // and the second starts at 10 + 137.5 + 5 = 152.5; centring instead puts half of it before the
    // first child, 10 + 37.5 = 47.5. At 175 the row is halfway from 125 to 225, so each child is
    // halfway from 50 to 100, at 75. At 100 both keep their min of 50 and run past the edge,
    // starting at the left padding despite the alignment. Expanded height is 40 - 5 - 5 = 30.
    const RowCase cases[] = {
        {"expand", 300, true, false, 0, 125, 225, 2, {10, 5, 137.5f, 20}, {152.5f, 5, 137.5f, 20}},
        {"no expand, top centre",
         300,
         false,
         false,
         1,
         125,
         225,
         0,
         {47.5f, 5, 100, 20},
         {152.5f, 5, 100, 20}},
        {"between min and preferred", 175, false, false, 0, 125, 225, 0, {10, 5, 75, 20}, {90, 5, 75, 20}},
        {"below min overflows", 100, true, false, 2, 125, 225, 2, {10, 5, 50, 20}, {65, 5, 50, 20}},
        {"height expanded to the inner size",
         300,
         false,
         true,
         0,
         125,
         225,
         0,
         {10, 5, 100, 30},
         {115, 5, 100, 30}},
    };
    for (const RowCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<HorizontalLayoutGroup> group = MakeGroup<HorizontalLayoutGroup>(
            "HorizontalLayoutGroup", {c.width, 40}, {{50, 100, -1, -1, 20}, {50, 100, -1, -1, 20}});
        SetPadding(group, 10, 10, 5, 5);
        group->set_spacing(5);
        group->set_childForceExpandWidth(c.expand);
        group->set_childForceExpandHeight(c.expandHeight);
        group->set_childAlignment(c.alignment);
        Rebuild();
        EXPECT_EQ(LayoutSizeQuery::MinWidth(Rect(m_Root)), c.totalMin);
        EXPECT_EQ(LayoutSizeQuery::PreferredWidth(Rect(m_Root)), c.totalPreferred);
        EXPECT_EQ(LayoutSizeQuery::FlexibleWidth(Rect(m_Root)), c.totalFlexible);
        const Placed placed[] = {PlacedAt(0), PlacedAt(1)};
        const Placed expected[] = {c.a, c.b};
        for (int i = 0; i < 2; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(placed[i].x, expected[i].x);
            EXPECT_FLOAT_EQ(placed[i].y, expected[i].y);
            EXPECT_FLOAT_EQ(placed[i].w, expected[i].w);
            EXPECT_FLOAT_EQ(placed[i].h, expected[i].h);
        }
        OrvelEngine::Object::DestroyImmediate(m_Root);
        // Keeps TearDown from destroying the last case's group a second time.
        m_Root = nullptr;
    }
}

// A column 100 x 140, spacing 10, middle centre, no expand: children keep their preferred sizes, centred
// across and as a block along.
TEST_F(LayoutGroupTests, VerticalColumnCentresItsChildren)
{
    Ref<VerticalLayoutGroup> group = MakeGroup<VerticalLayoutGroup>(
        "VerticalLayoutGroup", {100, 140}, {{-1, 60, -1, -1, 30}, {-1, 80, -1, -1, 40}});
    group->set_spacing(10);
    group->set_childAlignment(4);
    group->set_childForceExpandWidth(false);
    group->set_childForceExpandHeight(false);
    Rebuild();
    const Placed c = PlacedAt(0);
    const Placed d = PlacedAt(1);
    // Across, each child is centred by itself: (100 - 60) / 2 = 20 and (100 - 80) / 2 = 10. Along,
    // the block is 30 + 10 + 40 = 80 high and starts at (140 - 80) / 2 = 30, so the second child
    // sits at 30 + 30 + 10 = 70.
    EXPECT_FLOAT_EQ(c.x, 20);
    EXPECT_FLOAT_EQ(c.y, 30);
    EXPECT_FLOAT_EQ(c.w, 60);
    EXPECT_FLOAT_EQ(c.h, 30);
    EXPECT_FLOAT_EQ(d.x, 10);
    EXPECT_FLOAT_EQ(d.y, 70);
    EXPECT_FLOAT_EQ(d.w, 80);
    EXPECT_FLOAT_EQ(d.h, 40);
    EXPECT_EQ(LayoutSizeQuery::PreferredHeight(Rect(m_Root)), 80);
}

// An inactive child takes no room and is not moved; without children the totals are the padding sums.
TEST_F(LayoutGroupTests, InactiveChildrenAndEmptyGroups)
{
    Ref<HorizontalLayoutGroup> group = MakeGroup<HorizontalLayoutGroup>(
        "HorizontalLayoutGroup", {300, 40}, {{-1, 100, -1, -1, 20, false}, {-1, 100, -1, -1, 20}});
    group->set_childForceExpandWidth(false);
    const Vector2 before = Rect(m_Children[0])->get_anchoredPosition();
    Rebuild();
    EXPECT_EQ(Rect(m_Children[0])->get_anchoredPosition().x, before.x);
    // The inactive child comes first, so if it took room this one would start at 100 and the total
    // would be 200.
    EXPECT_FLOAT_EQ(PlacedAt(1).x, 0);
    EXPECT_EQ(LayoutSizeQuery::PreferredWidth(Rect(m_Root)), 100);
    // Has to happen here, since the next MakeGroup overwrites m_Root.
    OrvelEngine::Object::DestroyImmediate(m_Root);

    Ref<HorizontalLayoutGroup> empty =
        MakeGroup<HorizontalLayoutGroup>("HorizontalLayoutGroup", {50, 50}, {});
    SetPadding(empty, 20, 20, 3, 4);
    Rebuild();
    // Only padding is left: 20 + 20 = 40 across and 3 + 4 = 7 down.
    EXPECT_EQ(LayoutSizeQuery::MinWidth(Rect(m_Root)), 40);
    EXPECT_EQ(LayoutSizeQuery::MinHeight(Rect(m_Root)), 7);
}

// A change requests a rebuild of the group's layout; setting a value it already has requests nothing.
TEST_F(LayoutGroupTests, SettersRequestOnlyOnChange)
{
    Ref<HorizontalLayoutGroup> group =
        MakeGroup<HorizontalLayoutGroup>("HorizontalLayoutGroup", {300, 40}, {});
    // Clears the requests made by adding the group, so only the setters below are counted.
    RunCanvasPass();
    const auto queued = []
    { return LayoutRebuildTask::createdTaskCount() - LayoutRebuildTask::idleTaskCount(); };
    // These are the values a new group starts with, and the padding is handed back as the same
    // object, so none of the four calls counts as a change.
    group->set_spacing(0);
    group->set_childForceExpandWidth(true);
    group->set_childAlignment(0);
    group->set_padding(group->get_padding());
    EXPECT_EQ(queued(), 0);
    group->set_spacing(3);
    EXPECT_EQ(queued(), 1);
    RunCanvasPass();
    // The pass before this took the spacing request off the queue, so the count of 1 belongs to
    // the alignment alone.
    group->set_childAlignment(7);
    EXPECT_EQ(queued(), 1);
    RunCanvasPass();
    EXPECT_EQ(queued(), 0);
}
// Child alignment stored under its former name still loads.
TEST_F(LayoutGroupTests, ChildAlignmentNamesItsFormerName)
{
    const calvex::ClassInfo* klass = calvex::ClassOf<OrvelEngine::UI::LayoutGroupBase>();
    const calvex::FieldInfo* found = nullptr;
    for (const auto& field : klass->fields)
        if (field->name == std::string("m_ChildAlignment"))
            found = field.get();
    // Has to be an assertion that stops the test, since the next line dereferences the pointer.
    ASSERT_NE(found, nullptr);
    // Comparing whole lists also fails on an extra former name, not just on a missing one.
    EXPECT_EQ(calvex::FieldFormerNames(*found), (std::vector<std::string>{"m_Alignment"}));
}
} // namespace

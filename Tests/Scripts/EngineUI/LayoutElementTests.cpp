/*
 * Builds small object trees with a layout element, a row or a fitter and compares the resulting
 * sizes with worked-out ones. RebuildLayoutNow lays out one tree at once, while RunCanvasPass
 * carries out the rebuilds that setters have queued; the aspect fitter needs neither. Results come
 * from LayoutSizeQuery, which tells what an object asks for, or from its rect, which tells what it
 * got.
 */
#include "Tests/Scripts/EngineUI/EngineUIFixture.h"

#include "Scripts/EngineUI/Layout/LayoutElement.h"
#include "Scripts/EngineUI/Layout/LayoutFitters.h"
#include "Scripts/EngineUI/Layout/LayoutRebuildTask.h"
#include "Scripts/EngineUI/Layout/LayoutSizeQuery.h"
#include "Scripts/EngineUI/Layout/LinearLayoutGroup.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::RectTransform;
using OrvelEngine::Vector2;
using OrvelEngine::UI::AspectRatioFitter;
using OrvelEngine::UI::ContentSizeFitter;
using OrvelEngine::UI::HorizontalLayoutGroup;
using OrvelEngine::UI::LayoutElement;
using OrvelEngine::UI::LayoutRebuildTask;
using OrvelEngine::UI::LayoutSizeQuery;

class LayoutElementTests : public EngineUIFixture
{
protected:
    static Ref<RectTransform> Rect(const Ref<GameObject>& object)
    {
        return object->GetComponent<RectTransform>();
    }
    // Tasks created minus idle ones are those still queued. The counters are shared by all tests,
    // so an exact check needs a canvas pass first to clear what the setup requested.
    static int32_t TasksOut()
    {
        return LayoutRebuildTask::createdTaskCount() - LayoutRebuildTask::idleTaskCount();
    }
    // Both expand flags are off, so children get no share of leftover room. The one padding value
    // goes to all four sides and so counts twice along each axis.
    Ref<HorizontalLayoutGroup> Row(const Ref<GameObject>& object, int32_t padding, float spacing)
    {
        Ref<HorizontalLayoutGroup> group = AddUI<HorizontalLayoutGroup>(object, "HorizontalLayoutGroup");
        Ref<OrvelEngine::RectOffset> offset = calvex::New<OrvelEngine::RectOffset>();
        offset->set_left(padding);
        offset->set_right(padding);
        offset->set_top(padding);
        offset->set_bottom(padding);
        group->set_padding(offset);
        group->set_spacing(spacing);
        group->set_childForceExpandWidth(false);
        group->set_childForceExpandHeight(false);
        return group;
    }
    Ref<LayoutElement> Element(const Ref<GameObject>& object, float preferredWidth)
    {
        Ref<LayoutElement> element = AddUI<LayoutElement>(object, "LayoutElement");
        element->set_preferredWidth(preferredWidth);
        return element;
    }
};

// The element's values win over the group's while set (priority 1 over 0); -1 leaves them to the group.
TEST_F(LayoutElementTests, ElementOverridesTheGroupWhileSet)
{
    Ref<GameObject> prio = UIObject("prio");
    Row(prio, 20, 0);
    Ref<LayoutElement> element = AddUI<LayoutElement>(prio, "LayoutElement");
    element->set_minWidth(10);
    // Computes the group's own totals for the queries below. Without children they are just the
    // padding, 20 + 20 = 40 on both axes.
    LayoutRebuildTask::RebuildLayoutNow(Rect(prio));
    EXPECT_EQ(LayoutSizeQuery::MinWidth(Rect(prio)), 10);
    element->set_minWidth(-1);
    // No second rebuild is needed: the query reads the element's current -1 and falls back to the
    // total the group already holds.
    EXPECT_EQ(LayoutSizeQuery::MinWidth(Rect(prio)), 40);
    EXPECT_EQ(LayoutSizeQuery::PreferredHeight(Rect(prio)), 40);
}

// An excluded child takes no room, also while its element is disabled; a disabled element that does not
// exclude reports nothing, so its child falls back to 0.
TEST_F(LayoutElementTests, ExclusionHoldsWhileDisabled)
{
    Ref<GameObject> row = UIObject("row");
    Rect(row)->set_sizeDelta({300, 40});
    Row(row, 0, 0);
    Ref<GameObject> a = UIObject("a", row);
    Ref<GameObject> b = UIObject("b", row);
    Ref<LayoutElement> ea = Element(a, 100);
    Element(b, 80);
    ea->set_excludeFromLayout(true);
    ea->set_enabled(false);
    LayoutRebuildTask::RebuildLayoutNow(Rect(row));
    EXPECT_EQ(LayoutSizeQuery::PreferredWidth(Rect(row)), 80);
    // The row is 300 wide, yet b stays at its preferred 80 because width is not expanded.
    EXPECT_FLOAT_EQ(Rect(b)->get_rect().width, 80);
    ea->set_enabled(true);
    ea->set_excludeFromLayout(false);
    LayoutRebuildTask::RebuildLayoutNow(Rect(row));
    EXPECT_EQ(LayoutSizeQuery::PreferredWidth(Rect(row)), 180);
}

// A change requests a rebuild, the same value nothing; disabling the element requests one too, so that
// the sizes it stood for leave the layout in the next update.
TEST_F(LayoutElementTests, ElementRequestsOnChangeAndDisable)
{
    Ref<GameObject> row = UIObject("row");
    Rect(row)->set_sizeDelta({300, 40});
    Row(row, 0, 0);
    Ref<GameObject> a = UIObject("a", row);
    Ref<GameObject> b = UIObject("b", row);
    Element(a, 100);
    Ref<LayoutElement> eb = Element(b, 100);
    // Works off the requests made during setup, so that the counts below start from 0.
    RunCanvasPass();
    // This is b's left edge; subtracting half the width is right only for a centred pivot. With no
    // padding or spacing it equals a's width, 100.
    EXPECT_FLOAT_EQ(Rect(b)->get_anchoredPosition().x - Rect(b)->get_rect().width * 0.5f, 100);
    eb->set_preferredWidth(100);
    eb->set_excludeFromLayout(false);
    EXPECT_EQ(TasksOut(), 0);
    eb->set_preferredWidth(150);
    EXPECT_EQ(TasksOut(), 1);
    RunCanvasPass();
    EXPECT_FLOAT_EQ(Rect(b)->get_rect().width, 150);
    // Nothing else on b supplies a preferred width, so the next pass takes it from 150 to 0.
    eb->set_enabled(false);
    EXPECT_EQ(TasksOut(), 1);
    RunCanvasPass();
    EXPECT_FLOAT_EQ(Rect(b)->get_rect().width, 0);
}

// A content fitter on a row takes the row's preferred or min width; fit 0 leaves the width alone.
TEST_F(LayoutElementTests, ContentFitterTakesTheGroupsSize)
{
    struct Case
    {
        int32_t fit;
        // Fit 2 gives the preferred total, 10 + 100 + 5 + 100 + 10 = 225. Fit 1 gives the min
        // total: the elements set no min width, so only 10 + 5 + 10 = 25 remains. Fit 0 keeps the
        // starting 77, which matches neither total.
        float width;
    } const cases[] = {{2, 225}, {1, 25}, {0, 77}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fit);
        Ref<GameObject> fitted = UIObject("fitted");
        Rect(fitted)->set_sizeDelta({77, 50});
        Row(fitted, 10, 5);
        Element(UIObject("a", fitted), 100);
        Element(UIObject("b", fitted), 100);
        Ref<ContentSizeFitter> fitter = AddUI<ContentSizeFitter>(fitted, "ContentSizeFitter");
        fitter->set_horizontalFit(c.fit);
        RunCanvasPass();
        EXPECT_FLOAT_EQ(Rect(fitted)->get_rect().width, c.width);
        OrvelEngine::Object::DestroyImmediate(fitted);
    }
}

// The ratio derives a side or fits the parent; a ratio that is not a positive finite number changes
// nothing.
TEST_F(LayoutElementTests, AspectFitterKeepsTheRatio)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        int32_t mode;
        // Width over height: mode 1 gives 300 / 2 = 150 high, mode 2 gives 100 * 2 = 200 wide. In
        // the 400 x 200 frame, ratio 1 gives 200 x 200 when fitting inside and 400 x 400 when
        // covering.
        float ratio;
        bool underFrame;
        // The rect's size, and its excess over the span of its anchors. They differ where the
        // anchors stretch with the frame: 200 x 200 inside 400 x 200 has a delta of 200 - 400 =
        // -200 and 200 - 200 = 0.
        Vector2 size, sizeDelta;
    } const cases[] = {
        {"width drives height", 1, 2, false, {300, 150}, {300, 150}},
        {"height drives width", 2, 2, false, {200, 100}, {200, 100}},
        {"inside", 3, 1, true, {200, 200}, {-200, 0}},
        {"cover", 4, 1, true, {400, 400}, {0, 200}},
        {"inside, no parent rect", 3, 1, false, {0, 0}, {0, 0}},
        {"ratio 0", 1, 0, false, {300, 100}, {300, 100}},
        {"ratio NaN", 3, kNaN, true, {300, 100}, {300, 100}},
        {"ratio negative", 2, -1, false, {300, 100}, {300, 100}},
        {"ratio infinite", 1, kInf, false, {300, 100}, {300, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<GameObject> frame = UIObject("frame");
        Rect(frame)->set_sizeDelta({400, 200});
        Ref<GameObject> object = c.underFrame ? UIObject("fitted", frame) : UIObject("fitted");
        Rect(object)->set_sizeDelta({300, 100});
        Ref<AspectRatioFitter> fitter = AddUI<AspectRatioFitter>(object, "AspectRatioFitter");
        fitter->set_aspectRatio(c.ratio);
        fitter->set_aspectMode(c.mode);
        // Read without a rebuild or canvas pass, so the size must be in place once the setters
        // return.
        const OrvelEngine::Rect rect = Rect(object)->get_rect();
        EXPECT_FLOAT_EQ(rect.width, c.size.x);
        EXPECT_FLOAT_EQ(rect.height, c.size.y);
        EXPECT_FLOAT_EQ(Rect(object)->get_sizeDelta().x, c.sizeDelta.x);
        EXPECT_FLOAT_EQ(Rect(object)->get_sizeDelta().y, c.sizeDelta.y);
        OrvelEngine::Object::DestroyImmediate(frame);
        // Destroying the frame takes its child along; an object outside it needs its own call.
        if (!c.underFrame)
            OrvelEngine::Object::DestroyImmediate(object);
    }
}
} // namespace

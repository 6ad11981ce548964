/*
 * Tests a list that scrolls without end by moving the children that leave its reach to the other
 * side. The fixture nests the wrapping object under a scroll view with a clipped panel and records
 * the item callbacks. Start sorts and lays out the children and runs the first pass; each later
 * MoveRelative runs another pass, which moves and reports children, may hide them and sets the
 * view's restriction. Tests that loop over cases destroy their items and set firstTime again, so
 * that the next Start begins afresh.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Controls/UIWrapContent.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;
using WidgetKit::UIPanel;
using WidgetKit::UIScrollView;
using WidgetKit::UIWrapContent;

// One callback as it was received. The equality and the stream operator let gtest compare whole
// lists and print them readably.
struct Initialised
{
    std::string name;
    int32_t wrapIndex;
    int32_t realIndex;
    bool operator==(const Initialised&) const = default;
};

// Global because Record is a free function with no object to write to; SetUp clears it for each
// test.
std::vector<Initialised> s_Initialised;

void Record(Ref<GameObject> item, int32_t wrapIndex, int32_t realIndex)
{
    s_Initialised.push_back({item->get_name()->ToUtf8(), wrapIndex, realIndex});
}

std::ostream& operator<<(std::ostream& out, const Initialised& i)
{
    return out << i.name << " " << i.wrapIndex << " " << i.realIndex;
}

// A vertical scroll view over a 300 x 100 window centred on its origin, and
// below it the wrapping object with children 100 apart.
class WrapContent : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
        s_Initialised.clear();
        Ref<GameObject> object = Object("View");
        panel = AddKit<UIPanel>(object, "UIPanel");
        panel->SetClipping(UIPanel::Clipping::SoftEdge);
        // Centre, then size: the window reaches from -50 to 50 in y, and later distances are
        // measured from its centre.
        panel->SetBaseClipRegion(Vector4{0, 0, 300, 100});
        panel->SetClipSoftness(Vector2{0, 0});
        view = AddKit<UIScrollView>(object, "UIScrollView");
        view->movement = UIScrollView::Movement::Vertical;
        items = Object("Items", object);
        wrap = AddKit<UIWrapContent>(items, "UIWrapContent");
        wrap->onInitializeItem = UIWrapContent::InitializeItemHandler::Bind<&Record>().List();
    }
    void TearDown() override
    {
        // The pointer is static, so a pressed item would otherwise stay referenced after its scene
        // is gone.
        WidgetKit::UICamera::GetMousePointer(0)->pressed = Ref<GameObject>();
        KitSceneFixture::TearDown();
    }
    Ref<GameObject> Item(const char* name, float y)
    {
        Ref<GameObject> item = Object(name, items);
        item->get_transform()->set_localPosition(Vector3{0, y, 0});
        return item;
    }
    float Y(const Ref<GameObject>& item) { return item->get_transform()->get_localPosition().y; }

    Ref<UIPanel> panel;
    Ref<UIScrollView> view;
    Ref<GameObject> items;
    Ref<UIWrapContent> wrap;
};

TEST_F(WrapContent, StartLaysOutDownwardsAndInitialisesEachChildInTheFirstPass)
{
    // Out of order on purpose: the layout follows the positions, top first.
    Ref<GameObject> b = Item("B", -50), a = Item("A", 10), c = Item("C", -200);
    wrap->Start();
    // The three children span 3 x 100 = 300, so one more than 150 from the centre moves by 300. C,
    // laid out at -200, goes to 100, and its real index follows from the new place: 100 / 100 = 1.
    EXPECT_EQ(s_Initialised,
              (std::vector<Initialised>{
                  {"A", 0, 0}, {"B", 1, -1}, {"C", 2, -2}, {"A", 0, 0}, {"B", 1, -1}, {"C", 2, 1}}))
        << "laid out as 0, -1, -2; the first pass reports the two in reach directly and wraps the third";
    EXPECT_EQ(Y(a), 0.0f);
    EXPECT_EQ(Y(b), -100.0f);
    EXPECT_EQ(Y(c), 100.0f);
    EXPECT_FALSE(wrap->firstTime);
    EXPECT_FALSE(view->restrictWithinPanel) << "an endless list scrolls without restriction";
    s_Initialised.clear();
    // The window's centre goes to -20. C at 100 is then 120 away, still within 150, so nothing
    // wraps.
    view->MoveRelative(Vector3{0, 20, 0});
    EXPECT_TRUE(s_Initialised.empty()) << "after the first pass only moved children are reported";
}

TEST_F(WrapContent, LimitsStopTheMoveAndTurnRestrictionOn)
{
    struct Case
    {
        int32_t minIndex, maxIndex;
        bool moves;
    } cases[] = {{0, 0, true}, {3, 3, true}, {-2, 1, true}, {-1, 1, false}};
    // Equal limits mean no limits, whatever their value. C would go from 100 to -200, real index
    // -2: -2..1 lets it, while -1..1 keeps it in place and turns the restriction on.
    for (const Case& limits : cases)
    {
        SCOPED_TRACE(testing::Message() << limits.minIndex << ".." << limits.maxIndex);
        Ref<GameObject> c = Item("C", -200);
        Item("B", -100);
        Item("A", 0);
        // The limits of the case before still hold during this call; index 1 must lie within them,
        // as it does in -2..1.
        wrap->Start(); // C wraps to the top, real index 1
        wrap->minIndex = limits.minIndex;
        wrap->maxIndex = limits.maxIndex;
        s_Initialised.clear();
        view->MoveRelative(Vector3{0, 60, 0}); // the window's centre at -60: C is 160 away
        EXPECT_EQ(Y(c), limits.moves ? -200.0f : 100.0f);
        EXPECT_EQ(s_Initialised.size(), limits.moves ? 1u : 0u);
        if (limits.moves)
        {
            EXPECT_EQ(s_Initialised[0], (Initialised{"C", 2, -2}))
                << "the wrap index is its place in the layout";
        }
        EXPECT_EQ(view->restrictWithinPanel, !limits.moves);
        // Brings the view back to its origin, so the next case starts from the same window.
        view->MoveRelative(Vector3{0, -60, 0});
        // Backwards, because each destroyed child leaves the list at once and would shift the ones
        // after it.
        for (int32_t i = items->get_transform()->get_childCount() - 1; i >= 0; --i)
            OrvelEngine::Object::DestroyImmediate(items->get_transform()->GetChild(i)->get_gameObject());
        wrap->firstTime = true;
    }
}

TEST_F(WrapContent, CullingHidesChildrenOutOfReachButNeverAPressedOne)
{
    struct Case
    {
        bool cull, pressed, cActive;
    } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cull " << c.cull << " pressed " << c.pressed);
        Ref<GameObject> a = Item("A", 0), b = Item("B", -100), cItem = Item("C", -200), d = Item("D", -300);
        WidgetKit::UICamera::GetMousePointer(0)->pressed = c.pressed ? cItem : Ref<GameObject>();
        wrap->cullContent = c.cull;
        wrap->Start();
        // Four children span 400, so the reach is 200. D at -300 moves to 100, while C at exactly
        // 200 is not beyond it.
        EXPECT_EQ(Y(d), 100.0f) << "D wraps to the top; C, 200 below the centre, stays";
        EXPECT_TRUE(a->get_activeSelf());
        EXPECT_TRUE(b->get_activeSelf());
        // The window's half height and one item make 50 + 100 = 150, so C at 200 is hidden unless
        // it is pressed or culling is off.
        EXPECT_EQ(cItem->get_activeSelf(), c.cActive) << "C lies beyond the window's edge plus one item";
        EXPECT_TRUE(d->get_activeSelf());
        for (const Ref<GameObject>& item : {a, b, cItem, d})
            OrvelEngine::Object::DestroyImmediate(item);
        wrap->firstTime = true;
    }
}

TEST_F(WrapContent, ItemSizesOfZeroAndBelowStillEndEveryPass)
{
    for (int32_t size : {0, -100})
    {
        SCOPED_TRACE(size);
        Ref<GameObject> a = Item("A", 0), b = Item("B", -100);
        wrap->itemSize = size;
        wrap->minIndex = -1;
        wrap->maxIndex = 1;
        wrap->Start();
        // The moves add up to zero: the window goes 250 one way, 250 past the origin the other
        // way, and back, so limits are met on both sides.
        view->MoveRelative(Vector3{0, 250, 0});
        view->MoveRelative(Vector3{0, -500, 0});
        EXPECT_FALSE(s_Initialised.empty());
        // A real index comes from dividing by the item size; with a size of 0 an infinite or
        // undefined result must not reach a position.
        EXPECT_TRUE(std::isfinite(Y(a)) && std::isfinite(Y(b))) << "children stay at finite places";
        view->MoveRelative(Vector3{0, 250, 0});
        for (const Ref<GameObject>& item : {a, b})
            OrvelEngine::Object::DestroyImmediate(item);
        wrap->firstTime = true;
        // Cleared here, so the next size has to produce callbacks of its own.
        s_Initialised.clear();
    }
}

TEST_F(WrapContent, OnlyAOneAxisViewGetsSortedAndLimitsAreKeptInOrder)
{
    Item("A", 0);
    view->movement = UIScrollView::Movement::Unrestricted;
    view->restrictWithinPanel = true;
    wrap->Start();
    EXPECT_EQ(wrap->children->Size(), 0) << "an unrestricted view has no axis to wrap along";
    EXPECT_TRUE(s_Initialised.empty());
    EXPECT_FALSE(view->restrictWithinPanel) << "the pass still clears the restriction";
    wrap->minIndex = 2;
    wrap->maxIndex = -5;
    wrap->OnValidate();
    // The lower limit wins: the upper one, -5, is raised to 2. The two are then equal, which
    // counts as unlimited.
    EXPECT_EQ(wrap->maxIndex, 2);
}
} // namespace

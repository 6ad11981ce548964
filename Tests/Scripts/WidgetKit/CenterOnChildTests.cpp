/*
 * Checks how a scroll view comes to rest on one of its children, whether through momentum, a
 * swipe, a release or a click. Build lays out the scene, a test then moves the view or fakes a
 * touch and calls Recenter or CenterOn, and the result is read from the centred object and the
 * spring's target. Most checks run no frame, so the spring has a target but the panel has not
 * moved towards it. Time comes from a virtual clock that only Frame advances.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Platform/ElapsedTime.h"

#include "Scripts/WidgetKit/Controls/UICenterOnChild.h"
#include "Scripts/WidgetKit/Controls/UICenterOnClick.h"
#include "Scripts/WidgetKit/Controls/UIGrid.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Controls/UIWrapContent.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/SpringPanel.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;
using WidgetKit::SpringPanel;
using WidgetKit::UICamera;
using WidgetKit::UICenterOnChild;
using WidgetKit::UIPanel;
using WidgetKit::UIScrollView;
using Movement = UIScrollView::Movement;

// At file scope because the clock is installed as a plain function pointer and cannot reach the
// fixture's members.
double s_VirtualNow = 0.0;
double VirtualNow()
{
    return s_VirtualNow;
}

// A horizontal scroll view over a 300 x 100 window centred on its origin;
// below it the centring object with five children 100 apart, Item0 at the
// window's centre.
class CenterOnChild : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
        s_VirtualNow = 50.0;
        // Installed before the reset, so that the time manager starts from the virtual 50 seconds
        // and not from the real clock.
        SetElapsedTimeSource(&VirtualNow);
        m_Time->ResetTime(false);
        m_Time->Update();
        Build();
    }
    void TearDown() override
    {
        // The touch state is static and outlives the fixture. Tests point currentTouch at mouse
        // pointer 0 and write to its totalDelta, so both are reset here.
        UICamera::currentTouch = Ref<UICamera::PointerState>();
        UICamera::GetMousePointer(0)->totalDelta = Vector2{0, 0};
        SetElapsedTimeSource(nullptr);
        KitSceneFixture::TearDown();
    }
    // Can be called again within a test: it destroys the previous tree first, so each case starts
    // with an unmoved panel and no spring.
    void Build()
    {
        if (root)
            OrvelEngine::Object::DestroyImmediate(root);
        root = Object("View");
        panel = AddKit<UIPanel>(root, "UIPanel");
        panel->SetClipping(UIPanel::Clipping::SoftEdge);
        panel->SetBaseClipRegion(Vector4{0, 0, 300, 100});
        panel->SetClipSoftness(Vector2{0, 0});
        view = AddKit<UIScrollView>(root, "UIScrollView");
        view->movement = Movement::Horizontal;
        items = Object("Items", root);
        for (int32_t i = 0; i < 5; ++i)
        {
            const std::string name = "Item" + std::to_string(i);
            Ref<GameObject> item = Object(name.c_str(), items);
            item->get_transform()->set_localPosition(Vector3{100.0f * static_cast<float>(i), 0, 0});
        }
        center = AddKit<UICenterOnChild>(items, "UICenterOnChild");
    }
    // Goes by child order, which matches the number in the name because Build creates the items in
    // that order.
    Ref<OrvelEngine::Transform> Item(int32_t i) { return items->get_transform()->GetChild(i); }
    std::string Centred()
    {
        Ref<GameObject> object = center->GetCenteredObject();
        return object ? object->get_name()->ToUtf8() : std::string("none");
    }
    Vector3 SpringTarget()
    {
        Ref<SpringPanel> spring = root->GetComponent<SpringPanel>();
        // Without a spring it returns a target no test expects, so a missing spring shows up as a
        // failed comparison.
        return spring ? spring->springTarget : Vector3{999, 999, 999};
    }
    void Frame(double seconds)
    {
        // The clock has to move before the time manager updates, or the frame would see no time
        // pass.
        s_VirtualNow += seconds;
        m_Time->Update();
        RunFrame(seconds);
    }

    Ref<GameObject> root, items;
    Ref<UIPanel> panel;
    Ref<UIScrollView> view;
    Ref<UICenterOnChild> center;
};

TEST_F(CenterOnChild, MomentumPicksTheChildWhereTheContentComesToRest)
{
    struct Case
    {
        float momentum;
        int32_t inactive;
        const char* centred;
    } cases[] = {
        {0.0f, -1, "Item0"},
        {-90.0f, -1, "Item2"}, // the content would carry on about 209 to the left
        {-90.0f, 2, "Item3"},  // inactive children are never chosen
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.momentum << " without " << c.inactive);
        // Also turns the child of the previous case back on. With -1 no index matches and all five
        // are active.
        for (int32_t i = 0; i < 5; ++i)
            Item(i)->get_gameObject()->SetActive(i != c.inactive);
        // A drift of about 209 to the left would bring x = 209 to the centre. Item2 at 200 is
        // nearest. Without it, Item3 is 91 away and Item1 109, so Item3 wins.
        view->SetCurrentMomentum(Vector3{c.momentum, 0, 0});
        center->Recenter();
        EXPECT_EQ(Centred(), c.centred);
        // The fifth character of the name is the item's digit, so "Item3" gives index 3 and x =
        // 300. The panel has to move the opposite way, to -300.
        const float x = Item(c.centred[4] - '0')->get_localPosition().x;
        EXPECT_EQ(SpringTarget().x, -x) << "the panel springs the child to the window's centre";
        EXPECT_EQ(root->GetComponent<SpringPanel>()->strength, 8.0f);
    }
    EXPECT_EQ(view->centerOnChild.Get(), center.Get()) << "the first look-up attaches it to the view";
}

TEST_F(CenterOnChild, OnlyTheAxesTheViewMovesAlongAreCorrected)
{
    struct Case
    {
        Movement movement;
        Vector3 target;
    } cases[] = {{Movement::Horizontal, {-200, 0, 0}},
                 {Movement::Vertical, {0, -30, 0}},
                 {Movement::Unrestricted, {-200, -30, 0}}};
    // Off centre on all three axes, so an axis that is wrongly corrected shows up in the target: x
    // would give -200, y -30 and z -7.
    Item(2)->set_localPosition(Vector3{200, 30, 7});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.movement));
        view->movement = c.movement;
        center->Recenter(); // attaches; the nearest is Item0
        center->CenterOn(Item(2));
        EXPECT_EQ(Centred(), "Item2");
        EXPECT_EQ(SpringTarget().x, c.target.x);
        EXPECT_EQ(SpringTarget().y, c.target.y);
        EXPECT_EQ(SpringTarget().z, 0.0f) << "depth is never corrected";
    }
}

TEST_F(CenterOnChild, ASwipePastThePageThresholdMovesOneItem)
{
    struct Case
    {
        int32_t start;
        float drag;
        bool wraps;
        const char* centred;
    } cases[] = {
        {2, 80.0f, false, "Item1"}, {2, -80.0f, false, "Item3"}, {2, -30.0f, false, "Item2"},
        {0, 80.0f, false, "Item0"}, {0, 80.0f, true, "Item4"},   {4, -80.0f, false, "Item4"},
        {4, -80.0f, true, "Item0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " drag " << c.drag << " wraps " << c.wraps);
        Build();
        // Paging needs an order among the children, and the sorted grid supplies it.
        AddKit<WidgetKit::UIGrid>(items, "UIGrid")->sorting = WidgetKit::UIGrid::Sorting::Horizontal;
        if (c.wraps)
            AddKit<WidgetKit::UIWrapContent>(items, "UIWrapContent");
        center->pageThreshold = 50.0f;
        center->Recenter();
        // Brings the starting item to the window's centre: for item 4 the content moves by -400.
        view->MoveRelative(Vector3{-100.0f * static_cast<float>(c.start), 0, 0});
        // Sets the start explicitly, because the touch of the previous case is still current
        // during the Recenter above and may have influenced its choice.
        center->CenterOn(Item(c.start));
        UICamera::currentTouch = UICamera::GetMousePointer(0);
        // Only the x part matters in a horizontal view. With a threshold of 50, a drag of 80 to
        // the right goes back one item, -80 goes forward one, and -30 is too short. At the ends
        // the item stays, unless wrapping leads round to the other end.
        UICamera::currentTouch->totalDelta = Vector2{c.drag, 5.0f};
        center->Recenter();
        EXPECT_EQ(Centred(), c.centred);
    }
}

TEST_F(CenterOnChild, MissingPiecesAreWarnedAboutAndTheNearestChildKept)
{
    center->pageThreshold = 50.0f;
    center->Recenter();
    UICamera::currentTouch = UICamera::GetMousePointer(0);
    UICamera::currentTouch->totalDelta = Vector2{-80.0f, 0.0f};
    // The drag is long enough to page, but there is no grid here, so one warning is logged and the
    // choice falls back to the nearest child.
    center->Recenter();
    EXPECT_EQ(Centred(), "Item0") << "without a sorted grid there is no order to page through";
    EXPECT_EQ(LogsContaining(WidgetKit::kPagingNeedsSortedGrid).size(), 1u);

    Ref<UICenterOnChild> lone = AddKit<UICenterOnChild>(Object("Lone"), "UICenterOnChild");
    // No scroll view lies above this object, so the component logs a warning and disables itself.
    lone->Recenter();
    EXPECT_FALSE(lone->get_enabled());
    EXPECT_EQ(LogsContaining("UICenterOnChild needs a UIScrollView").size(), 1u);
}

TEST_F(CenterOnChild, TheViewCentresOnReleaseAndWhenItsMomentumRunsOut)
{
    center->Recenter();
    // Moves the items to -190, -90, 10, 110 and 210, which leaves Item2 nearest to the centre.
    // Centring it exactly needs the panel at -200.
    view->MoveRelative(Vector3{-190, 0, 0});
    // The scheme is static, so it is saved and put back for later tests.
    const UICamera::ControlScheme scheme = UICamera::currentScheme;
    UICamera::currentScheme = UICamera::ControlScheme::Touch; // a controller never drags a view
    view->Press(true);
    view->Press(false);
    UICamera::currentScheme = scheme;
    EXPECT_EQ(Centred(), "Item2") << "a release centres instead of restricting";
    EXPECT_EQ(SpringTarget().x, -200.0f);

    struct Case
    {
        float threshold;
        bool momentumKept;
    } cases[] = {{0.0f, true}, {50.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.threshold);
        center->pageThreshold = c.threshold;
        // Switched off first, so that finding it enabled after the frame proves a new centring
        // took place.
        root->GetComponent<SpringPanel>()->set_enabled(false);
        view->SetCurrentMomentum(Vector3{-5, 0, 0});
        Frame(0.02);
        EXPECT_EQ(view->GetCurrentMomentum().x != 0.0f, c.momentumKept)
            << "paging leaves the item to the drag's end: the momentum stops";
        EXPECT_EQ(root->GetComponent<SpringPanel>()->get_enabled(), c.momentumKept)
            << "without paging each momentum step recentres";
    }
    center->set_enabled(false);
    EXPECT_TRUE(view->centerOnChild.IsNull()) << "disabling detaches it";
}

TEST_F(CenterOnChild, AClickCentresThroughTheCentringOrAClippingPanel)
{
    Ref<WidgetKit::UICenterOnClick> click =
        AddKit<WidgetKit::UICenterOnClick>(Item(3)->get_gameObject(), "UICenterOnClick");
    // Attaches the centring component to its view before the click relies on it.
    center->Recenter(); // as its start does: it finds its view
    click->OnClick();
    EXPECT_EQ(Centred(), "Item3") << "through the centring component above it";
    EXPECT_EQ(SpringTarget().x, -300.0f);

    // With the centring component gone, the click has to work through the panel. The old spring
    // goes too, so the next target cannot be left over from the first click.
    OrvelEngine::Object::DestroyImmediate(center);
    OrvelEngine::Object::DestroyImmediate(root->GetComponent<SpringPanel>());
    view->movement = Movement::Vertical;
    Item(3)->set_localPosition(Vector3{300, -40, 0});
    click->OnClick();
    EXPECT_EQ(SpringTarget().x, 0.0f) << "a vertical view keeps the panel's x";
    EXPECT_EQ(SpringTarget().y, 40.0f);
    // The strength tells the two routes apart: 6 when the click drives the panel directly, 8 when
    // the centring component does it.
    EXPECT_EQ(root->GetComponent<SpringPanel>()->strength, 6.0f);

    // Removed again so that finding no spring after the click means none was created.
    OrvelEngine::Object::DestroyImmediate(root->GetComponent<SpringPanel>());
    panel->SetClipping(UIPanel::Clipping::None);
    click->OnClick();
    EXPECT_TRUE(root->GetComponent<SpringPanel>().IsNull()) << "a panel that does not clip does nothing";
}
} // namespace

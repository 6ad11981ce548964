/*
 * Checks where a scroll view puts its content relative to the clip window, by reading the view's
 * local position and the panel's clip offset. The elapsed time comes from a virtual clock, so
 * momentum and frame steps give the same numbers on each run. Tests build a view over content of a
 * chosen size, act on it by direct calls, by frames or through a bar, and compare with hand-worked
 * results. The two values move in opposition: a view at y = 150 goes with a clip offset of -150,
 * which keeps the window still while the content moves.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Platform/ElapsedTime.h"

#include "Scripts/WidgetKit/Controls/UIScrollBar.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Core/SpringPanel.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UITexture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;
using WidgetKit::UIPanel;
using WidgetKit::UIScrollView;

// Virtual time in seconds, kept at file level because the time source is a plain function with no
// state of its own.
double s_VirtualNow = 0.0;
double VirtualNow()
{
    return s_VirtualNow;
}

// A vertical scroll view over a hard-edged 300 x 100 window, its content one
// widget of the size a test asks for, centred on the view's origin.
class ScrollViews : public KitSceneFixture
{
protected:
    // The virtual source goes in before the time manager is reset and updated, so that the manager
    // starts from the virtual 50 seconds and a later delta is just what the test adds.
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
        s_VirtualNow = 50.0;
        SetElapsedTimeSource(&VirtualNow);
        m_Time->ResetTime(false);
        m_Time->Update();
    }
    void TearDown() override
    {
        SetElapsedTimeSource(nullptr);
        KitSceneFixture::TearDown();
    }
    // The panel is configured before the view is added, because the view looks at the panel's
    // clipping as it wakes and replaces None. Each call overwrites the panel member, which then
    // belongs to the latest view.
    Ref<UIScrollView> View(int32_t contentWidth, int32_t contentHeight,
                           UIPanel::Clipping clipping = UIPanel::Clipping::SoftEdge)
    {
        Ref<OrvelEngine::GameObject> object = Object("View");
        panel = AddKit<UIPanel>(object, "UIPanel");
        panel->SetClipping(clipping);
        panel->SetBaseClipRegion(Vector4{0, 0, 300, 100});
        panel->SetClipSoftness(Vector2{0, 0});
        Ref<UIScrollView> view = AddKit<UIScrollView>(object, "UIScrollView");
        view->movement = UIScrollView::Movement::Vertical;
        Ref<WidgetKit::UITexture> content =
            AddKit<WidgetKit::UITexture>(Object("Content", object), "UITexture");
        content->width = contentWidth;
        content->height = contentHeight;
        return view;
    }
    Vector3 Local(const Ref<UIScrollView>& view) { return view->get_transform()->get_localPosition(); }
    // A frame whose unscaled clock advances by the seconds.
    void Frame(double seconds)
    {
        // The clock moves before the time manager reads it, and the manager updates before the
        // scripts run; in another order the scripts would work with an outdated delta.
        s_VirtualNow += seconds;
        m_Time->Update();
        RunFrame(seconds);
    }

    Ref<UIPanel> panel;
};

TEST_F(ScrollViews, ContentThatFitsExactlyHasNothingToScroll)
{
    struct Case
    {
        int32_t width, height;
        bool horizontal, vertical;
    };
    for (const Case& c :
         {Case{300, 100, false, false}, Case{301, 101, true, true}, Case{300, 400, false, true}})
    {
        // A width of 300 in the 300 window does not scroll, 301 does. The view's movement is
        // Vertical, yet 301 still reports a horizontal need: these queries measure the fit, not
        // the permitted direction.
        Ref<UIScrollView> view = View(c.width, c.height, UIPanel::Clipping::ConstrainOnly);
        EXPECT_EQ(view->ShouldMoveHorizontally(), c.horizontal) << c.width;
        EXPECT_EQ(view->ShouldMoveVertically(), c.vertical) << c.height;
        OrvelEngine::Object::DestroyImmediate(view->get_gameObject());
    }
}

TEST_F(ScrollViews, AwakeKeepsContentConstrainedAndConvertsTheOlderFields)
{
    Ref<UIScrollView> view = View(300, 400, UIPanel::Clipping::None);
    EXPECT_EQ(panel->GetClipping(), UIPanel::Clipping::ConstrainOnly);
    struct Case
    {
        Vector3 scale;
        UIScrollView::Movement movement;
        Vector2 custom;
    };
    for (const Case& c : {Case{{0, 1, 0}, UIScrollView::Movement::Vertical, {1, 0}},
                          Case{{1, 1, 0}, UIScrollView::Movement::Unrestricted, {1, 0}},
                          Case{{0.5f, 1, 0}, UIScrollView::Movement::Custom, {0.5f, 1}}})
    {
        // Horizontal differs from each expected movement, so a conversion that did not run would
        // show.
        view->movement = UIScrollView::Movement::Horizontal;
        view->customMovement = Vector2{1, 0};
        view->legacyScale = c.scale;
        view->Awake();
        EXPECT_EQ(view->movement, c.movement) << c.scale.x << "," << c.scale.y;
        EXPECT_EQ(view->customMovement.x, c.custom.x);
        EXPECT_EQ(view->legacyScale.x, 0.0f);
    }
    // legacyScale is zero by now, which marks the conversion as done, so this Awake keeps the new
    // choice.
    view->movement = UIScrollView::Movement::Horizontal;
    view->Awake();
    EXPECT_EQ(view->movement, UIScrollView::Movement::Horizontal) << "converted once, left alone after";
    view->legacyResetOffset = Vector2{1, 0};
    view->Awake();
    EXPECT_EQ(view->contentPivot, 2) << "an offset of (1, 0) shows the top right";
}

TEST_F(ScrollViews, TheWheelTurnedBackStartsItsAmountAfresh)
{
    Ref<UIScrollView> view = View(300, 400);
    // Each notch adds 0.25, giving 0.5 after two. The opposite turn first drops that 0.5 and so
    // ends at -0.25 rather than 0.25.
    view->Scroll(1.0f);
    view->Scroll(1.0f);
    EXPECT_EQ(view->scrollAmount, 0.5f);
    view->Scroll(-1.0f);
    EXPECT_EQ(view->scrollAmount, -0.25f);
    EXPECT_TRUE(view->shouldMoveNow);
    view->scrollWheelFactor = 0.0f;
    view->Scroll(-1.0f);
    EXPECT_EQ(view->scrollAmount, -0.25f) << "a factor of 0 turns the wheel off";
}

TEST_F(ScrollViews, FlatContentIsNeverPlaced)
{
    Ref<UIScrollView> view = View(300, 0);
    // Content without height leaves no distance to spread the range 0 to 1 over, so the request
    // moves neither the view nor the window.
    view->SetDragAmount(0.0f, 1.0f, false);
    EXPECT_EQ(Local(view).y, 0.0f);
    EXPECT_EQ(panel->GetClipOffset().y, 0.0f);
}

TEST_F(ScrollViews, MomentumDecaysInWholeMillisecondsAfterRelease)
{
    Ref<UIScrollView> view = View(300, 4000);
    view->restrictWithinPanel = false;
    view->SetCurrentMomentum(Vector3{0, 10, 0});
    // A sixtieth of a second is 16.67 ms and counts as 17. The kept 0.8575 equals 0.991 to the
    // power 17; the unrounded time would give 0.8601, outside the tolerance.
    Frame(1.0 / 60.0);
    EXPECT_NEAR(Local(view).y, 9.455f, 2e-3f) << "17 ms move 0.9455 of the momentum";
    EXPECT_NEAR(view->GetCurrentMomentum().y, 8.575f, 2e-3f) << "and keep 0.8575";
    EXPECT_NEAR(panel->GetClipOffset().y, -Local(view).y, 1e-4f) << "the window stays put";
}

TEST_F(ScrollViews, ContentPulledPastTheEdgeSpringsBackAtStrengthEight)
{
    Ref<UIScrollView> view = View(300, 400);
    // The content spans -200 to 200 and drops to -400.4 to -0.4. Its top has to rise by 50.4 to
    // meet the window's top at 50, hence -200.4 + 50.4 = -150.
    view->MoveRelative(Vector3{0, -200.4f, 0});
    EXPECT_TRUE(view->RestrictWithinBounds(false));
    Ref<WidgetKit::SpringPanel> spring = view->get_gameObject()->GetComponent<WidgetKit::SpringPanel>();
    ASSERT_FALSE(spring.IsNull());
    EXPECT_EQ(spring->strength, 8.0f);
    EXPECT_EQ(spring->springTarget.y, -150.0f) << "the content's top back at the window's, rounded";
    // So far the spring has a target but no frame has run, so the content is still out of place
    // and the next call finds the same gap to close.
    view->dragEffect = UIScrollView::DragEffect::Momentum;
    view->SetCurrentMomentum(Vector3{0, 5, 0});
    EXPECT_TRUE(view->RestrictWithinBounds(false));
    EXPECT_NEAR(Local(view).y, -150.0f, 1e-3f) << "without the spring it moves at once";
    EXPECT_EQ(view->GetCurrentMomentum().y, 0.0f);
    EXPECT_FALSE(view->RestrictWithinBounds(false)) << "inside, nothing to correct";
}

TEST_F(ScrollViews, BarsShowThePositionAndTheirWindowTheVisibleShare)
{
    Ref<UIScrollView> view = View(300, 400, UIPanel::Clipping::ConstrainOnly);
    Ref<WidgetKit::UIScrollBar> bar = AddKit<WidgetKit::UIScrollBar>(Object("Bar"), "UIScrollBar");
    view->verticalScrollBar = bar;
    Frame(0.02); // the view listens to its bar, whose start tells its value 1: the bottom shown
    EXPECT_NEAR(Local(view).y, 150.0f, 1e-3f);
    EXPECT_NEAR(panel->GetClipOffset().y, -150.0f, 1e-3f);
    // 400 units behind a window of 100 leave 300 to travel: an amount of 0 puts the view at -150,
    // 0.5 at 0 and 1 at 150.
    view->SetDragAmount(0.0f, 0.0f, false);
    view->UpdateScrollbars(true);
    EXPECT_NEAR(Local(view).y, -150.0f, 1e-3f) << "the top shown";
    EXPECT_NEAR(bar->GetValue(), 0.0f, 1e-5f);
    EXPECT_NEAR(bar->GetBarSize(), 0.25f, 1e-5f) << "a quarter of the content is in view";
    bar->SetValue(0.5f);
    EXPECT_NEAR(Local(view).y, 0.0f, 1e-3f) << "the bar drives the content: the middle shown";
    EXPECT_NEAR(panel->GetClipOffset().y, 0.0f, 1e-3f);
}
} // namespace

/*
 * Drives a vertical scroll view through drags, frames, wheel events, its scroll bar and its
 * setters, and reads back where the content ended up. With content 300 tall in a view of 100, the
 * content's y runs from 0 at the top to 200 at the bottom, while the scroll position runs the
 * other way, from 1 to 0. A drag handler moves the content at once, whereas bar syncing, inertia
 * and the spring back happen in the late update, so tests run LateUpdate or a whole frame before
 * they look at those.
 */
#include "Tests/Scripts/EngineUI/ControlsFixture.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineUI/Core/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::RectTransform;
using OrvelEngine::Vector2;
using namespace OrvelEngine::UI;

// The cast is unchecked, so the object must have been made with a RectTransform as its transform.
Ref<RectTransform> RectOf(const Ref<GameObject>& object)
{
    return Ref<RectTransform>(static_cast<RectTransform*>(object->get_transform().Get()));
}

// The controls bundle's scroll view: 60 x 100 at (250, 20), its own rect the view, a content 300 tall
// anchored at the top, vertical only, elastic 0.1, no inertia, and a bottom-to-top bar beside it.
class ScrollRectTests : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        m_Scroll = Control<ScrollRect>("ScrollRect", "Scroll", 250, 20, 60, 100);
        m_Content = RectOf(UIObject("Content", m_Scroll->get_gameObject()));
        // Both vertical anchors and the pivot sit at the top, so sizeDelta.y is the plain height
        // and anchoredPosition.y is how far the content has been pushed up. Horizontally the
        // anchors span the view, so a width delta of 0 means as wide as the view.
        m_Content->set_anchorMin(Vector2{0.0f, 1.0f});
        m_Content->set_anchorMax(Vector2{1.0f, 1.0f});
        m_Content->set_pivot(Vector2{0.5f, 1.0f});
        m_Content->set_sizeDelta(Vector2{0.0f, 300.0f});
        m_Content->set_anchoredPosition(Vector2{0.0f, 0.0f});
        m_Scroll->set_content(m_Content);
        m_Scroll->set_horizontal(false);
        m_Scroll->set_inertia(false);
        m_Bar = Control<Scrollbar>("Scrollbar", "Bar", 310, 20, 10, 100);
        m_Bar->set_direction(ScrollbarDirection::BottomToTop);
        m_Scroll->set_verticalScrollbar(m_Bar);
        RunCanvasPass();
    }
    void Drag(float x0, float y0, float x1, float y1)
    {
        Ref<PointerEventRecord> record = PointerAt(x0, y0, m_Scroll->get_gameObject());
        m_Scroll->OnDragPrepared(record);
        m_Scroll->OnDragStarted(record);
        // One record serves the whole drag and just its position changes, as the scroll view works
        // out the travel from where the drag started.
        record->position = Vector2{x1, y1};
        m_Scroll->OnDragged(record);
        m_Scroll->LateUpdate();
        m_Scroll->OnDragEnded(record);
    }
    float ContentY() { return m_Content->get_anchoredPosition().y; }

    Ref<ScrollRect> m_Scroll;
    Ref<RectTransform> m_Content;
    Ref<Scrollbar> m_Bar;
};

TEST(ScrollRectOverstretch, ShrinksWithTheViewAndIsZeroForAnEmptyView)
{
    // The expected values fit view * (1 - 1 / (0.55 * |stretch| / view + 1)) with the sign of the
    // stretch: 40 over 100 gives 100 * (1 - 1 / 1.22) = 18.03. The result stays below the view's
    // size however far the pointer goes.
    struct Case
    {
        float stretch, view, expected;
    } cases[] = {
        {100.0f, 300.0f, 46.4789f}, {-40.0f, 100.0f, -18.0328f}, {0.0f, 100.0f, 0.0f},
        {40.0f, 0.0f, 0.0f},        {-40.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        const float result = ScrollRect::ElasticOverstretch(c.stretch, c.view);
        EXPECT_FALSE(std::isnan(result)) << c.stretch << " over " << c.view;
        EXPECT_NEAR(result, c.expected, 1e-3f) << c.stretch << " over " << c.view;
    }
}

TEST_F(ScrollRectTests, DragsMoveTheContentByTheTravelAndSyncTheBar)
{
    Drag(280, 70, 280, 130);
    EXPECT_FLOAT_EQ(ContentY(), 60.0f);
    // 60 of the 200 units of scroll are used, and 1 - 60 / 200 = 0.7. The bar's size is the
    // visible share, 100 of 300. Setting the bar to 0.2 later puts the content at 0.8 * 200 = 160.
    EXPECT_NEAR(m_Scroll->get_verticalScrollPosition(), 0.7f, 1e-4f);
    EXPECT_NEAR(m_Bar->get_value(), 0.7f, 1e-4f);
    EXPECT_NEAR(m_Bar->get_size(), 1.0f / 3.0f, 1e-4f);
    m_Bar->set_value(0.2f);
    EXPECT_NEAR(ContentY(), 160.0f, 1e-3f) << "the bar scrolls the content back";
}

TEST_F(ScrollRectTests, ElasticOverDragSpringsBack)
{
    Drag(280, 70, 280, 130);
    Ref<PointerEventRecord> record = PointerAt(280, 40, m_Scroll->get_gameObject());
    m_Scroll->OnDragStarted(record);
    // The content starts at 60 and the pointer travels 180, which asks for 240. That is 40 past
    // the end at 200, and the overstretch reduces it to 18.03.
    record->position = Vector2{280, 220};
    m_Scroll->OnDragged(record);
    EXPECT_NEAR(ContentY(), 218.03f, 0.01f) << "40 past the end of a 100 view";
    m_Scroll->LateUpdate();
    EXPECT_FLOAT_EQ(ContentY(), 200.0f) << "the bar, reaching its end, scrolls the content to it once";
    // The drag is worked out from its start and not added to the current place, so the same record
    // gives 218.03 again although the content was moved to 200 in between.
    m_Scroll->OnDragged(record);
    m_Scroll->LateUpdate();
    EXPECT_NEAR(ContentY(), 218.03f, 0.01f) << "the bar stays at its end: no more calls back";
    m_Scroll->OnDragEnded(record);
    for (int i = 0; i < 40; ++i)
        Frame(1.0 / 30.0);
    EXPECT_NEAR(ContentY(), 200.0f, 0.01f);
}

// A frame of no time while dragging with inertia keeps the velocity rather than dividing by zero.
TEST_F(ScrollRectTests, AZeroFrameKeepsTheVelocity)
{
    m_Scroll->set_inertia(true);
    Ref<PointerEventRecord> record = PointerAt(280, 50, m_Scroll->get_gameObject());
    m_Scroll->OnDragStarted(record);
    record->position = Vector2{280, 60};
    m_Scroll->OnDragged(record);
    // 10 / 0.02 is 500 units a second. The velocity goes a fifth of the way there from rest, which
    // is 100.
    Frame(0.02);
    const float velocity = m_Scroll->get_velocity().y;
    EXPECT_NEAR(velocity, 100.0f, 1e-2f) << "10 units in 0.02 s, a fifth of the way there";
    record->position = Vector2{280, 70};
    m_Scroll->OnDragged(record);
    Frame(0.0);
    // Makes sure the frame really took no time; otherwise an unchanged velocity would prove
    // nothing about the division.
    ASSERT_EQ(OrvelEngine::Time::get_unscaledDeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(m_Scroll->get_velocity().y, velocity);
    m_Scroll->OnDragEnded(record);
    Frame(0.02);
    EXPECT_TRUE(std::isfinite(ContentY()));
}

TEST_F(ScrollRectTests, InertiaDecaysAndStopsBelowOneUnitASecond)
{
    m_Scroll->set_inertia(true);
    m_Scroll->set_movementType(ScrollMovement::Unrestricted);
    m_Scroll->set_velocity(Vector2{0.0f, 0.5f});
    Frame(0.02);
    EXPECT_FLOAT_EQ(m_Scroll->get_velocity().y, 0.0f);
    m_Scroll->set_velocity(Vector2{0.0f, 100.0f});
    Frame(1.0);
    EXPECT_NEAR(m_Scroll->get_velocity().y, 13.5f, 1e-3f) << "0.135 kept after a second";

    m_Scroll->set_movementType(ScrollMovement::Clamped);
    m_Content->set_anchoredPosition(Vector2{0.0f, 150.0f});
    // There are just 50 units left before the end at 200, and 0.1 s at this speed covers several
    // times that even with the decay.
    m_Scroll->set_velocity(Vector2{0.0f, 5000.0f});
    Frame(0.1);
    EXPECT_FLOAT_EQ(ContentY(), 200.0f) << "a fling stops at the edge";
}

TEST_F(ScrollRectTests, TheWheelScrollsAlongTheAllowedAxis)
{
    m_Scroll->set_movementType(ScrollMovement::Clamped);
    Ref<PointerEventRecord> record = PointerAt(280, 60);
    record->scrollAmount = Vector2{0.0f, -30.0f};
    m_Scroll->OnScrolled(record);
    EXPECT_FLOAT_EQ(ContentY(), 30.0f) << "wheel up moves the content up";
    // The sideways amount is the larger of the two and takes the place of the vertical one. It
    // moves the content by -20, from 30 to 10, while a vertical amount acts with its sign
    // reversed.
    record->scrollAmount = Vector2{-20.0f, 5.0f};
    m_Scroll->OnScrolled(record);
    EXPECT_FLOAT_EQ(ContentY(), 10.0f) << "a tilt scrolls vertically when only vertical is allowed";
    record->scrollAmount = Vector2{0.0f, 500.0f};
    m_Scroll->OnScrolled(record);
    EXPECT_FLOAT_EQ(ContentY(), 0.0f) << "clamped at the end";
}

TEST_F(ScrollRectTests, ScrollPositionsAndTheirTolerance)
{
    m_Scroll->set_verticalScrollPosition(0.5f);
    EXPECT_NEAR(ContentY(), 100.0f, 1e-3f);
    // 0.005 / 200 of the range is a move of 0.005 units, which is under the tolerance.
    m_Scroll->set_verticalScrollPosition(0.5f + 0.005f / 200.0f);
    EXPECT_FLOAT_EQ(ContentY(), 100.0f) << "a move of 0.01 or less changes nothing";
    // A smaller content acts as large as the view, grown downwards from its top pivot.
    m_Content->set_sizeDelta(Vector2{0.0f, 50.0f});
    // A content of 50 counts as 100 tall, so there is nothing to scroll and the position can just
    // be one end or the other: 0 when pushed up by 30, 1 when pulled down by 30.
    m_Content->set_anchoredPosition(Vector2{0.0f, 30.0f});
    EXPECT_FLOAT_EQ(m_Scroll->get_verticalScrollPosition(), 0.0f);
    m_Content->set_anchoredPosition(Vector2{0.0f, -30.0f});
    EXPECT_FLOAT_EQ(m_Scroll->get_verticalScrollPosition(), 1.0f) << "the view's bottom beyond the content's";
}

TEST_F(ScrollRectTests, BarsHideWhenTheContentFitsAndShrinkTheViewAsChildren)
{
    m_Scroll->set_verticalBarMode(ScrollbarVisibility::HideWhenFits);
    m_Content->set_sizeDelta(Vector2{0.0f, 80.0f});
    // Two frames, because the bar's visibility follows the new content size one frame late.
    Frame(0.02);
    Frame(0.02);
    EXPECT_FALSE(m_Bar->get_gameObject()->get_activeSelf()) << "the frame after the content shrank";
    m_Content->set_sizeDelta(Vector2{0.0f, 300.0f});
    Frame(0.02);
    Frame(0.02);
    EXPECT_TRUE(m_Bar->get_gameObject()->get_activeSelf());

    // A viewport and a bar inside the scroll view: the view makes room for the bar and its gap.
    Ref<RectTransform> viewport = RectOf(Placed("Viewport", 0, 0, 60, 100, m_Scroll->get_gameObject()));
    Ref<Scrollbar> inner =
        AddUI<Scrollbar>(Placed("Inner", 50, 0, 10, 100, m_Scroll->get_gameObject()), "Scrollbar");
    Ref<ScrollRect> scroll = m_Scroll;
    // The viewport and bar are exchanged while the scroll view is disabled, and m_ViewArea is
    // cleared with them, so that enabling it works from the new viewport instead of the view used
    // before.
    scroll->set_enabled(false);
    scroll->set_viewport(viewport);
    scroll->set_verticalScrollbar(inner);
    scroll->set_verticalBarMode(ScrollbarVisibility::HideWhenFitsAndResizeView);
    scroll->set_verticalBarGap(2.0f);
    scroll->m_ViewArea = nullptr;
    scroll->set_enabled(true);
    m_Content->SetParent(viewport);
    RunCanvasPass();
    // The bar is 10 wide and the gap is 2, so the viewport gives up 12.
    EXPECT_FLOAT_EQ(viewport->get_sizeDelta().x, -12.0f);

    // The same bar outside the scroll view: no room is made.
    RectOf(inner->get_gameObject())->SetParent(RectOf(m_Canvas));
    scroll->set_verticalBarMode(ScrollbarVisibility::HideWhenFitsAndResizeView);
    // Clears the -12 from the case above, which would otherwise be indistinguishable from room
    // made again.
    viewport->set_sizeDelta(Vector2{0.0f, 0.0f});
    RunCanvasPass();
    EXPECT_FLOAT_EQ(viewport->get_sizeDelta().x, 0.0f);
}
} // namespace

/*
 * Checks how a scroll bar turns sets, drags, presses on the track and key moves into a value from
 * 0 to 1, and which changes it announces. A listener records each announced float as text, and
 * TakeAnnounced hands over what has gathered and starts afresh, so a test compares the exact
 * sequence since its last call. Presses on the track repeat over frames, so those tests alternate
 * frames with canvas passes to let the handle move before the next step.
 */
#include "Tests/Scripts/EngineUI/ControlsFixture.h"

#include "Scripts/EngineUI/Core/Scrollbar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::RectTransform;
using OrvelEngine::Vector2;
using namespace OrvelEngine::UI;
using Values = std::vector<std::string>;

// A horizontal bar 200 x 20 at (0, 0), its handle a quarter of the track.
class ScrollbarTests : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        m_Bar = Control<Scrollbar>("Scrollbar", "Bar", 0, 0, 200, 20);
        Ref<GameObject> handle = Placed("Handle", 0, 0, 0, 0, m_Bar->get_gameObject());
        m_Handle = Ref<RectTransform>(static_cast<RectTransform*>(handle->get_transform().Get()));
        // With no size or offset of its own the handle fills exactly the span between its anchors,
        // which the bar sets from its value and size.
        m_Handle->set_sizeDelta(Vector2{0.0f, 0.0f});
        m_Handle->set_anchoredPosition(Vector2{0.0f, 0.0f});
        m_Bar->set_handle(m_Handle);
        m_Bar->set_size(0.25f);
        m_Bar->get_onValueChanged()->AddListener(
            ScrollbarValueEvent::Callback::Bind<&ControlsFixture::AnnounceFloat>());
    }

    Ref<Scrollbar> m_Bar;
    Ref<RectTransform> m_Handle;
};

TEST_F(ScrollbarTests, StepsSizesAndRepeatedSets)
{
    // Five steps lie 0.25 apart, so 0.3 becomes 0.25. Setting 0.3 again still differs from the
    // stored 0.25 and is announced once more, while a second 0.5 equals what is stored and stays
    // silent.
    m_Bar->set_steps(5);
    m_Bar->set_value(0.3f);
    EXPECT_FLOAT_EQ(m_Bar->get_value(), 0.25f);
    EXPECT_FLOAT_EQ(m_Bar->get_keyStep(), 0.25f);
    m_Bar->set_value(0.3f);
    m_Bar->set_value(0.5f);
    m_Bar->set_value(0.5f);
    EXPECT_EQ(TakeAnnounced(), (Values{"0.25", "0.25", "0.5"}))
        << "between steps every set announces; on one once";
    m_Bar->set_steps(0);
    m_Bar->set_value(0.7f);
    m_Bar->set_value(0.7f);
    EXPECT_EQ(TakeAnnounced(), (Values{"0.7"}));

    struct Case
    {
        float size, stored;
    } sizes[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : sizes)
    {
        m_Bar->set_size(c.size);
        EXPECT_FLOAT_EQ(m_Bar->get_size(), c.stored);
    }
    // Five steps leave four gaps, so a single step would leave none to divide by, and the smallest
    // int32 has no room for a subtraction. The value and key step must stay finite for these
    // counts too.
    for (int32_t steps : {-3, 1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()})
    {
        m_Bar->set_steps(steps);
        EXPECT_TRUE(std::isfinite(m_Bar->get_value())) << steps;
        EXPECT_TRUE(std::isfinite(m_Bar->get_keyStep())) << steps;
    }
}

TEST_F(ScrollbarTests, DragsMoveTheHandleWithThePointer)
{
    RunCanvasPass();
    // Handle 0 to 50; grabbed at 20 (5 left of its centre), moved to 95: its corner at 70 of 150 to go.
    Ref<PointerEventRecord> record = PointerAt(20, 10, m_Bar->get_gameObject());
    m_Bar->OnDragStarted(record);
    record->position = Vector2{95, 10};
    m_Bar->OnDragged(record);
    // The handle keeps its offset from the pointer, so a travel of 75 puts its left edge at 75 of
    // the 150 units left free by a 50 wide handle, which is 0.5.
    EXPECT_NEAR(m_Bar->get_value(), 0.5f, 1e-5f);
    m_Bar->set_size(1.0f);
    record->position = Vector2{150, 10};
    m_Bar->OnDragged(record);
    EXPECT_NEAR(m_Bar->get_value(), 0.5f, 1e-5f) << "no room to move";
    EXPECT_FLOAT_EQ(m_Handle->get_anchorMin().x, 0.0f);
    EXPECT_FLOAT_EQ(m_Handle->get_anchorMax().x, 1.0f);
}

// Holding on the track moves the handle a handle size a frame toward the pointer until it lies under it.
TEST_F(ScrollbarTests, HoldingOnTheTrackRepeats)
{
    for (ScrollbarDirection direction : {ScrollbarDirection::LeftToRight, ScrollbarDirection::RightToLeft})
    {
        m_Bar->set_direction(direction);
        m_Bar->set_value(0.0f);
        RunCanvasPass();
        // Drops what resetting the value may have announced, so that the lists below start with
        // the press.
        TakeAnnounced();
        const bool reversed = direction == ScrollbarDirection::RightToLeft;
        const float x = reversed ? 20.0f : 180.0f;
        Ref<PointerEventRecord> record = PointerAt(x, 10, m_Bar->get_gameObject());
        m_Bar->OnPointerPressed(record);
        EXPECT_EQ(TakeAnnounced(), (Values{"0.25"})) << "a step in the frame of the press";
        // At value 0.75 the handle covers 112.5 to 162.5 and at 1 it covers 150 to 200, which
        // includes the pointer at 180. Three frames are enough; the other three show that nothing
        // more is announced. The reversed bar mirrors this with the pointer at 20.
        for (int i = 0; i < 6; ++i)
        {
            Frame();
            RunCanvasPass();
        }
        EXPECT_EQ(TakeAnnounced(), (Values{"0.5", "0.75", "1"})) << "stops once under the pointer";
        m_Bar->OnPointerReleased(record);
        Frame();
        EXPECT_FALSE(m_Bar->repeatActive);
    }
    m_Bar->set_direction(ScrollbarDirection::LeftToRight);
    m_Bar->set_value(0.0f);
    RunCanvasPass();
    TakeAnnounced();
    Ref<PointerEventRecord> record = PointerAt(180, 10, m_Bar->get_gameObject());
    m_Bar->OnPointerPressed(record);
    m_Bar->OnDragStarted(record);
    Frame();
    EXPECT_EQ(TakeAnnounced(), (Values{"0.25"})) << "a drag ends the repeat";
}

TEST_F(ScrollbarTests, KeysStep)
{
    // Without steps a key moves the value by 0.1. On a bar running top to bottom, Down is the
    // direction that raises it.
    m_Bar->OnMoved(Move(NavigationDirection::Right));
    m_Bar->OnMoved(Move(NavigationDirection::Left));
    m_Bar->set_direction(ScrollbarDirection::TopToBottom);
    m_Bar->OnMoved(Move(NavigationDirection::Down));
    EXPECT_EQ(TakeAnnounced(), (Values{"0.1", "0", "0.1"}));
}
} // namespace

#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Controls/UIDragResize.h"

#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector3;
using WidgetKit::UIDragResize;
using WidgetKit::UIWidget;

constexpr int32_t kBegan = 0, kMoved = 1, kEnded = 3;
// The handle, away from the target so that only the handle is hit.
constexpr float kHandleX = 300.0f, kHandleY = -200.0f;
// The touch drag starts once the finger has moved past 40 pixels.
constexpr float kPastThreshold = 41.0f;

// A 200 x 100 target at the middle of the screen, resized by a handle whose
// drag the test plays through the event camera.
class DragResize : public EventCameraFixture
{
protected:
    void SetUp() override
    {
        EventCameraFixture::SetUp();
        m_Target = Widget("Target", 0, 0, 200, 100, 1);
        m_Resize = AddKit<UIDragResize>(Widget("Handle", kHandleX, kHandleY, 40, 40, 2)->get_gameObject(),
                                        "UIDragResize");
        m_Resize->target = m_Target;
        Frame();
    }
    // Presses the handle, starts the drag, then moves by each offset from
    // where the drag started, and releases.
    void DragBy(std::initializer_list<OrvelEngine::Vector2> offsets)
    {
        const float startX = kHandleX + kPastThreshold;
        Frame({{0, kBegan, kHandleX, kHandleY}});
        Frame({{0, kMoved, startX, kHandleY}});
        OrvelEngine::Vector2 last{0, 0};
        for (OrvelEngine::Vector2 offset : offsets)
        {
            Frame({{0, kMoved, startX + offset.x, kHandleY + offset.y}});
            last = offset;
        }
        Frame({{0, kEnded, startX + last.x, kHandleY + last.y}});
    }
    // The target's corner in kit pixels from the screen's middle.
    Vector3 Corner(int32_t index)
    {
        const Vector3 world = m_Target->GetWorldCorners()[index];
        return m_RootObject->get_transform()->InverseTransformPoint(world);
    }

    Ref<UIWidget> m_Target;
    Ref<UIDragResize> m_Resize;
};

TEST_F(DragResize, ThePivotsEdgesFollowTheWholeMovementWithinTheLimits)
{
    constexpr int32_t kTopLeftCorner = 1, kBottomRightCorner = 3;
    const struct Case
    {
        const char* name;
        UIWidget::Pivot pivot;
        float rotation;
        OrvelEngine::Vector2 move;
        int32_t width, height;
        int32_t fixedCorner;
    } cases[] = {
        {"bottom right", UIWidget::Pivot::BottomRight, 0, {30, -20}, 230, 120, kTopLeftCorner},
        {"top left stops at the smallest width",
         UIWidget::Pivot::TopLeft,
         0,
         {150, 0},
         100,
         100,
         kBottomRightCorner},
        {"bottom only", UIWidget::Pivot::Bottom, 0, {30, -20}, 200, 120, kTopLeftCorner},
        // Turned a quarter anticlockwise, the widget's bottom edge faces right.
        {"turned a quarter", UIWidget::Pivot::BottomRight, 90, {30, 0}, 200, 130, kTopLeftCorner},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Target->SetSize(200, 100);
        const Ref<OrvelEngine::Transform> transform = m_Target->get_transform();
        transform->set_localPosition(Vector3{0, 0, 0});
        transform->set_localRotation(OrvelEngine::Quaternion::FromEulerDegrees(0, 0, c.rotation));
        m_Resize->pivot = c.pivot;
        const Vector3 fixed = Corner(c.fixedCorner);
        DragBy({c.move});
        EXPECT_EQ(m_Target->GetWidth(), c.width);
        EXPECT_EQ(m_Target->GetHeight(), c.height);
        EXPECT_NEAR(Corner(c.fixedCorner).x, fixed.x, 0.01f);
        EXPECT_NEAR(Corner(c.fixedCorner).y, fixed.y, 0.01f);
    }
}

TEST_F(DragResize, EachEventSizesFromTheDragStartNotFromTheLastEvent)
{
    m_Target->SetPivot(UIWidget::Pivot::TopLeft); // a centred one keeps even sizes
    DragBy({{10, 0}, {25, 0}});
    EXPECT_EQ(m_Target->GetWidth(), 225);
    EXPECT_EQ(m_Target->GetHeight(), 100);
}

TEST_F(DragResize, WithoutATargetOrOutsideADragNothingChanges)
{
    m_Resize->OnDrag(OrvelEngine::Vector2{10, 0});
    EXPECT_EQ(m_Target->GetWidth(), 200) << "a drag event without a drag start";
    m_Resize->target = Ref<UIWidget>();
    DragBy({{30, -20}});
    EXPECT_EQ(m_Target->GetWidth(), 200);
    EXPECT_EQ(m_Target->GetHeight(), 100);
}
} // namespace

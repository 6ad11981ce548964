/*
 * Tests a camera that is panned by dragging, scrolling and momentum, and is held inside the bounds
 * of a content root. Presses and drags enter through the forwarder, while scrolls, momentum and
 * constraint checks are called on the camera itself. The result is read as the camera's local x,
 * and drag distances are compared after scaling by the root's pixel adjustment. Tests that loop
 * over cases put the position and momentum back, since the camera is shared by the cases.
 */
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"

#include "Scripts/WidgetKit/Controls/UIDragCamera.h"
#include "Scripts/WidgetKit/Controls/UIDragObject.h"
#include "Scripts/WidgetKit/Controls/UIDraggableCamera.h"
#include "Scripts/WidgetKit/Tweens/TweenRegistration.h"

#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using WidgetKit::UIDragCamera;
using WidgetKit::UIDraggableCamera;

// A second camera "Pan" under the UI root panning over "World", an empty
// root for bounds, through a forwarder "Handle" below it.
class DragCamera : public EventCameraFixture
{
protected:
    void SetUp() override
    {
        EventCameraFixture::SetUp();
        WidgetKit::InstallTweenHooks();
        Ref<GameObject> pan = Object("Pan", m_RootObject);
        // Kept inactive until rootForBounds is set, because a draggable camera that starts without
        // one reports an error and switches itself off, as the last test shows.
        pan->SetActive(false);
        Ref<OrvelEngine::Camera> camera = pan->AddComponent<OrvelEngine::Camera>();
        camera->set_orthographic(true);
        camera->set_enabled(false);
        m_World = Object("World", m_RootObject)->get_transform();
        m_Camera2 = AddKit<UIDraggableCamera>(pan, "UIDraggableCamera");
        m_Camera2->rootForBounds = m_World;
        m_Handle = AddKit<UIDragCamera>(Object("Handle", pan), "UIDragCamera");
        pan->SetActive(true);
        Frame();
        m_Adjustment = m_RootObject->GetComponent<WidgetKit::UIRoot>()->GetScreenPixelAdjustment();
    }
    float X() { return m_Camera2->get_transform()->get_localPosition().x; }

    Ref<OrvelEngine::Transform> m_World;
    Ref<UIDraggableCamera> m_Camera2;
    Ref<UIDragCamera> m_Handle;
    float m_Adjustment = 1.0f;
};

TEST_F(DragCamera, AForwardedDragMovesTheCameraAgainstThePointer)
{
    struct Case
    {
        bool smooth;
        float afterFirst, afterSecond; // in drags of (+10, 0) before the root's adjustment
    };
    // With a smooth start the first drag is swallowed, giving 0 and then -10. Without it both
    // drags count, giving -10 and then -20. The signs are negative because the camera moves
    // against the pointer.
    for (const Case c : {Case{true, 0, -10}, Case{false, -10, -20}})
    {
        m_Camera2->get_transform()->set_localPosition(Vector3{});
        m_Camera2->smoothDragStart = c.smooth;
        m_Handle->OnPress(true);
        m_Handle->OnDrag(Vector2{10, 0});
        EXPECT_FLOAT_EQ(X(), c.afterFirst * m_Adjustment) << c.smooth;
        m_Handle->OnDrag(Vector2{10, 0});
        EXPECT_FLOAT_EQ(X(), c.afterSecond * m_Adjustment) << c.smooth;
        m_Handle->OnPress(false);
        // Momentum left over from the drags would otherwise carry into the next case.
        m_Camera2->set_currentMomentum(Vector2{});
    }
}

TEST_F(DragCamera, AReversedWheelDropsThePendingScroll)
{
    struct Case
    {
        float first, second;
        bool movesRight;
    };
    // If the two scrolls were simply added, 1 and -1 would cancel and the camera would stand
    // still. The movement has to follow the second scroll, and the last two cases show the same
    // for scrolls without a reversal.
    for (const Case c : {Case{1, -1, false}, Case{-1, 1, true}, Case{1, 1, true}, Case{0, -1, false}})
    {
        m_Camera2->get_transform()->set_localPosition(Vector3{});
        m_Camera2->set_currentMomentum(Vector2{});
        m_Camera2->scrollWheelFactor = 1.0f;
        m_Camera2->Scroll(c.first);
        m_Camera2->Scroll(c.second);
        m_Camera2->Update();
        EXPECT_EQ(X() > 0.0f, c.movesRight) << c.first << " then " << c.second << ": " << X();
        EXPECT_NE(X(), 0.0f);
        Frame();
    }
}

TEST_F(DragCamera, ARootWithoutChildrenNeverConstrains)
{
    // With no children there are no bounds to measure, so even a position this far out is left
    // alone.
    m_Camera2->get_transform()->set_localPosition(Vector3{5000, 0, 0});
    EXPECT_FALSE(m_Camera2->ConstrainToBounds(true));
    EXPECT_FALSE(m_Camera2->ConstrainToBounds(false));
    EXPECT_FLOAT_EQ(X(), 5000.0f);
}

TEST_F(DragCamera, TheBoundsHoldTheCameraWhileDraggingOrSpringItBackAfterRelease)
{
    using Effect = WidgetKit::UIDragObject::DragEffect;
    // A 2000-pixel map under a camera that sees the 1136 x 640 screen: the camera's x may reach
    // 1000 - 568 = 432 before the view leaves the map.
    m_Camera2->GetComponent<OrvelEngine::Camera>()->set_orthographicSize(1.0f);
    Widget("Map", 0, 0, 2000, 2000, 1)->get_transform()->set_parent(m_World);
    struct Case
    {
        Effect effect;
        bool pastTheEdgeWhileDragging;
    };
    for (const Case c : {Case{Effect::Momentum, false}, Case{Effect::MomentumAndSpring, true}})
    {
        m_Camera2->get_transform()->set_localPosition(Vector3{});
        m_Camera2->set_currentMomentum(Vector2{});
        m_Camera2->dragEffect = c.effect;
        m_Camera2->smoothDragStart = false;
        m_Handle->OnPress(true);
        // Dividing by the adjustment makes the drag worth 1000 units after scaling, and its
        // negative sign moves the camera right, well past the limit of 432.
        m_Handle->OnDrag(Vector2{-1000.0f / m_Adjustment, 0});
        // The limit is given one unit of tolerance: Momentum stops the camera at the edge during
        // the drag, while MomentumAndSpring lets it run beyond.
        EXPECT_EQ(X() > 433.0f, c.pastTheEdgeWhileDragging) << int(c.effect) << ": " << X();
        m_Handle->OnPress(false);
        // Clears the momentum of the drag, so that the way back to the edge is not mixed with
        // coasting.
        m_Camera2->set_currentMomentum(Vector2{});
        for (int i = 0; i < 90; ++i)
            Frame();
        EXPECT_NEAR(X(), 432.0f, 1.0f) << int(c.effect);
    }
}

TEST_F(DragCamera, MomentumSetFromOutsideCoastsWhenNotPressed)
{
    m_Camera2->set_currentMomentum(Vector2{20, 0});
    Frame();
    const float coasted = X();
    EXPECT_GT(coasted, 0.0f);
    m_Handle->OnPress(true);
    // The same momentum that moved the released camera must leave it in place while it is pressed.
    m_Camera2->set_currentMomentum(Vector2{20, 0});
    Frame();
    EXPECT_FLOAT_EQ(X(), coasted);
}

TEST_F(DragCamera, WithoutABoundsRootTheCameraReportsOnceAndSwitchesOff)
{
    Ref<GameObject> other = Object("Other", m_RootObject);
    other->AddComponent<OrvelEngine::Camera>()->set_enabled(false);
    ScopedLogCapture log;
    Ref<UIDraggableCamera> lonely = AddKit<UIDraggableCamera>(other, "UIDraggableCamera");
    // Two frames are run so that an error repeated in each frame would be counted twice.
    Frame();
    Frame();
    ASSERT_EQ(log.Messages(kLogTypeError).size(), 1u);
    EXPECT_NE(log.Messages(kLogTypeError)[0].find("UI Root/Other"), std::string::npos);
    EXPECT_FALSE(lonely->get_enabled());
}
} // namespace

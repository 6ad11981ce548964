/*
 * Drives a draggable box through simulated frames and checks where it comes to rest. Each test
 * feeds touches or a wheel scroll to a UIDragObject and reads the result back as the box's local
 * position, so the box's transform is both the thing moved and the measurement. Setup builds the
 * panel, box and drag component and runs one frame before a test acts. A gesture then goes through
 * DragTo, Release and Coast in that order. Tests that loop over cases reuse one box and put it
 * back at the origin.
 */
#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"

#include "Scripts/WidgetKit/Controls/UIDragObject.h"
#include "Scripts/WidgetKit/Tweens/TweenRegistration.h"

#include <cmath>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector3;
using WidgetKit::UICamera;
using WidgetKit::UIDragObject;
using Effect = WidgetKit::UIDragObject::DragEffect;

constexpr int32_t kBegan = 0, kMoved = 1, kEnded = 3;

// A 100 x 100 widget "Box" at the middle of a 200 x 200 clipping panel,
// dragging itself with a UIDragObject.
class DragObject : public EventCameraFixture
{
protected:
    void SetUp() override
    {
        EventCameraFixture::SetUp();
        WidgetKit::InstallTweenHooks();
        m_Clip = Panel("Clip", 1);
        m_Clip->SetClipping(WidgetKit::UIPanel::Clipping::ConstrainOnly);
        m_Clip->SetBaseClipRegion(OrvelEngine::Vector4{0.0f, 0.0f, 200.0f, 200.0f});
        m_Box = Widget("Box", 0, 0, 100, 100, 1, m_Clip)->get_transform();
        m_Drag = AddKit<UIDragObject>(m_Box->get_gameObject(), "UIDragObject");
        m_Drag->target = m_Box;
        Frame();
        TakeEvents();
    }
    float X() { return m_Box->get_localPosition().x; }
    float Y() { return m_Box->get_localPosition().y; }
    // Presses at the middle, starts a drag at (60, 0), then moves to (x, y).
    void DragTo(float x, float y)
    {
        // The jump to 60 only starts the drag and does not move the box, so x and y are the
        // distances the box should travel. DragTo(40, 0) leaves the finger at 100 and an
        // unrestricted box at 40.
        Frame({{1, kBegan, 0, 0}});
        Frame({{1, kMoved, 60, 0}});
        Frame({{1, kMoved, 60 + x, y}});
    }
    // Takes the same x and y as the DragTo before it, so that lifting the finger adds no movement
    // of its own.
    void Release(float x, float y) { Frame({{1, kEnded, 60 + x, y}}); }
    // Frames without touches let momentum and springs play out; at the default frame length, 30 of
    // them make one second.
    void Coast(int frames)
    {
        for (int i = 0; i < frames; ++i)
            Frame();
    }

    Ref<WidgetKit::UIPanel> m_Clip;
    Ref<OrvelEngine::Transform> m_Box;
    Ref<UIDragObject> m_Drag;
};

TEST_F(DragObject, TheFirstDragStepNeverMovesAndMovementFollowsTheAxes)
{
    struct Case
    {
        Vector3 movement;
        float x, y;
    };
    const std::vector<Case> cases = {{{1, 1, 0}, 30, 20}, {{1, 0, 0}, 30, 0}, {{0, 1, 0}, 0, 20}};
    for (const Case& c : cases)
    {
        m_Box->set_localPosition(Vector3{});
        m_Drag->set_dragMovement(c.movement);
        m_Drag->dragEffect = Effect::None;
        Frame({{1, kBegan, 0, 0}});
        Frame({{1, kMoved, 60, 0}});
        EXPECT_EQ(X(), 0.0f) << "the drag's first step moved";
        Frame({{1, kMoved, 90, 20}});
        EXPECT_NEAR(X(), c.x, 0.01f) << c.movement.x << " " << c.movement.y;
        EXPECT_NEAR(Y(), c.y, 0.01f) << c.movement.x << " " << c.movement.y;
        Release(30, 20);
        Coast(2);
    }
}

TEST_F(DragObject, ANearlyStoppedClockIgnoresPressesAndAStoppedOneDoesNot)
{
    struct Case
    {
        float timeScale;
        bool moves;
    };
    // The ignored range lies above zero and below 0.01: a fully stopped clock still accepts the
    // press, and so does 0.01 itself.
    for (const Case c : {Case{0.005f, false}, Case{0.0f, true}, Case{0.01f, true}})
    {
        m_Box->set_localPosition(Vector3{});
        m_Drag->dragEffect = Effect::None;
        m_Time->SetTimeScale(c.timeScale);
        DragTo(30, 0);
        Release(30, 0);
        // The normal scale returns before coasting, so the next case starts from a running clock.
        m_Time->SetTimeScale(1.0f);
        EXPECT_EQ(X() != 0.0f, c.moves) << c.timeScale << ": " << X();
        Coast(2);
    }
}

TEST_F(DragObject, APressSnapsTheTargetToWholeUnitsHalvesToEven)
{
    const std::vector<std::pair<float, float>> cases = {
        {10.5f, 10.0f}, {11.5f, 12.0f}, {-2.5f, -2.0f}, {3.4f, 3.0f}};
    // OnPress is called directly here instead of through a frame, so the test fills in the static
    // touch and camera state itself.
    UICamera::currentTouchID = 1;
    UICamera::currentCamera = m_Camera;
    for (const auto& [from, to] : cases)
    {
        m_Box->set_localPosition(Vector3{from, from, 0});
        m_Drag->OnPress(true);
        EXPECT_EQ(X(), to) << from;
        EXPECT_EQ(Y(), to) << from;
        m_Drag->OnPress(false);
    }
}

TEST_F(DragObject, MomentumCoastsAfterReleaseAndStopsOnWholeUnits)
{
    DragTo(40, 0);
    const float released = X();
    EXPECT_NEAR(released, 40.0f, 0.01f);
    Release(40, 0);
    Coast(90);
    EXPECT_GT(X(), released);
    // Comparing with the rounded value shows that the box rests on a whole unit, wherever that is;
    // the next five frames show that it stays there.
    EXPECT_EQ(X(), std::nearbyint(X()));
    const float settled = X();
    Coast(5);
    EXPECT_EQ(X(), settled);
}

TEST_F(DragObject, WithoutAnEffectTheReleaseLeavesTheTargetWhereThePointerLeftIt)
{
    m_Drag->dragEffect = Effect::None;
    DragTo(40, 0);
    const float released = X();
    EXPECT_NEAR(released, 40.0f, 0.01f);
    Release(40, 0);
    Coast(30);
    EXPECT_EQ(X(), released) << "no coasting";
    m_Drag->scrollMomentum = Vector3{0, 100, 0};
    m_Drag->OnScroll(1.0f);
    Coast(30);
    EXPECT_GT(Y(), 0.0f) << "but the wheel still pushes";
}

TEST_F(DragObject, TheLimitHoldsWhileDraggingOrSpringsBackAfterRelease)
{
    struct Case
    {
        Effect effect;
        bool pastTheEdgeWhileDragging;
    };
    for (const Case c : {Case{Effect::Momentum, false}, Case{Effect::MomentumAndSpring, true}})
    {
        m_Box->set_localPosition(Vector3{});
        m_Drag->restrictWithinPanel = true;
        m_Drag->dragEffect = c.effect;
        // Unrestricted, this drag would leave the box at 120. Momentum must hold it at 50 during
        // the drag, while the spring variant may pass 50 and has to return during the coast.
        DragTo(120, 0);
        // The box's right edge may reach the clip area's at x 50.
        EXPECT_EQ(X() > 50.5f, c.pastTheEdgeWhileDragging) << X();
        Release(120, 0);
        Coast(120);
        EXPECT_NEAR(X(), 50.0f, 0.5f) << int(c.effect);
    }
}

TEST_F(DragObject, AScrollPushesTheTargetAlongScrollMomentum)
{
    m_Drag->scrollMomentum = Vector3{0, 100, 0};
    m_Drag->OnScroll(1.0f);
    Coast(30);
    EXPECT_GT(Y(), 0.0f);
    EXPECT_EQ(X(), 0.0f);
}
} // namespace

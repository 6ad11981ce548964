/*
 * Puts small helper components on one button widget and checks how each reacts to hovering,
 * pressing, releasing and clicking. The scale, offset and rotation helpers are driven by a
 * simulated mouse: the event camera turns its position and button into notifications, and the
 * helpers answer with tweens that need further frames to finish. The message and activate helpers
 * are called directly, so their effect shows without a frame. The fixture builds the widget,
 * installs the tween hooks and starts the mouse away from the button, so the first move onto it
 * counts as a new hover.
 */
#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"

#include "Scripts/WidgetKit/Controls/UIButtonActivate.h"
#include "Scripts/WidgetKit/Controls/UIButtonMessage.h"
#include "Scripts/WidgetKit/Controls/UIButtonOffset.h"
#include "Scripts/WidgetKit/Controls/UIButtonRotation.h"
#include "Scripts/WidgetKit/Controls/UIButtonScale.h"
#include "Scripts/WidgetKit/Tweens/TweenRegistration.h"
#include "Scripts/WidgetKit/Tweens/TweenScale.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector3;
using WidgetKit::UICamera;

::testing::AssertionResult Near(Vector3 actual, Vector3 expected)
{
    // Tweened values are floats, so each axis may differ by less than 0.0001. A NaN fails as well,
    // since its comparison is false.
    const float e = 1e-4f;
    if (std::abs(actual.x - expected.x) < e && std::abs(actual.y - expected.y) < e &&
        std::abs(actual.z - expected.z) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.x << " " << actual.y << " " << actual.z << " is not "
                                         << expected.x << " " << expected.y << " " << expected.z;
}

// "Play", a 200 x 80 widget at (0, 100) under the mouse's control, with a receiver of its notifications.
class Companions : public EventCameraFixture
{
protected:
    void SetUp() override
    {
        EventCameraFixture::SetUp();
        WidgetKit::InstallTweenHooks();
        m_Play = Widget("Play", 0, 100, 200, 80, 1)->get_gameObject();
        m_EventCamera->useTouch = false;
        m_EventCamera->useMouse = true;
        Mouse(-400, 0, false);
    }
    // The mouse moved or its button changed, then the tweens given time to end.
    void Mouse(float x, float y, bool held)
    {
        SetMouse(x, y, held);
        // The first frame delivers the mouse change, which starts a tween; the second gives that
        // tween 0.3 s to run out.
        Frame();
        Frame({}, 0.3);
    }
    Vector3 Scale() { return m_Play->get_transform()->get_localScale(); }
    Vector3 Position() { return m_Play->get_transform()->get_localPosition(); }

    Ref<GameObject> m_Play;
};

TEST_F(Companions, AScaleGrowsOnHoverShrinksAPressAndReturnsByWhereTheReleaseWas)
{
    Ref<WidgetKit::UIButtonScale> scale = AddKit<WidgetKit::UIButtonScale>(m_Play, "UIButtonScale");
    // The helper gets a frame to start while the mouse is still elsewhere, so it meets the button
    // at its resting scale of 1.
    Frame();
    SetMouse(0, 100, false);
    Frame();
    Frame({}, 0.1);
    Ref<WidgetKit::TweenScale> tween = m_Play->GetComponent<WidgetKit::TweenScale>();
    ASSERT_FALSE(tween.IsNull());
    EXPECT_EQ(tween->easing, WidgetKit::TweenEasing::EaseInOut);
    Frame({}, 0.3);
    EXPECT_TRUE(Near(Scale(), Vector3{1.1f, 1.1f, 1.1f})) << "hovered";
    Mouse(0, 100, true);
    EXPECT_TRUE(Near(Scale(), Vector3{1.05f, 1.05f, 1.05f})) << "pressed";
    Mouse(0, 100, false);
    EXPECT_TRUE(Near(Scale(), Vector3{1.1f, 1.1f, 1.1f})) << "released while still hovered";
    Mouse(0, 100, true);
    // The mouse leaves with the button held, so the release happens off the widget, and the scale
    // goes back to 1 instead of the hovered 1.1.
    Mouse(400, -250, true);
    Mouse(400, -250, false);
    EXPECT_TRUE(Near(Scale(), Vector3{1.0f, 1.0f, 1.0f})) << "released elsewhere";
}

TEST_F(Companions, DisablingAScaleInTheMiddleOfAPressSnapsBackToTheStart)
{
    Ref<WidgetKit::UIButtonScale> scale = AddKit<WidgetKit::UIButtonScale>(m_Play, "UIButtonScale");
    Frame();
    SetMouse(0, 100, true);
    Frame();
    Frame({}, 0.05);
    // Confirms that the tween is under way after 0.05 s; without this, the check after disabling
    // would also pass if nothing had ever moved.
    ASSERT_FALSE(Near(Scale(), Vector3{1.0f, 1.0f, 1.0f}));
    scale->set_enabled(false);
    EXPECT_TRUE(Near(Scale(), Vector3{1.0f, 1.0f, 1.0f}));
    // The tween has to stop too, or its next update would move the scale away from the restored
    // value.
    EXPECT_FALSE(m_Play->GetComponent<WidgetKit::TweenScale>()->get_enabled());
}

TEST_F(Companions, AnOffsetMovesOnlyWhilePressedAndARotationTurnsAsTold)
{
    // Both helpers sit on the same object and answer the same press, one through the position and
    // the other through the rotation, so neither disturbs the other's result.
    AddKit<WidgetKit::UIButtonOffset>(m_Play, "UIButtonOffset");
    Ref<WidgetKit::UIButtonRotation> rotation =
        AddKit<WidgetKit::UIButtonRotation>(m_Play, "UIButtonRotation");
    rotation->pressedOffset = Vector3{0.0f, 0.0f, 90.0f};
    Frame();
    Mouse(0, 100, false);
    EXPECT_TRUE(Near(Position(), Vector3{0.0f, 100.0f, 0.0f})) << "hovering moves nothing by default";
    Mouse(0, 100, true);
    // The default pressed offset is 2 to the right and 2 down, added to the resting position: (0,
    // 100) becomes (2, 98).
    EXPECT_TRUE(Near(Position(), Vector3{2.0f, 98.0f, 0.0f}));
    EXPECT_TRUE(
        Near(m_Play->get_transform()->get_localRotation().GetEulerDegrees(), Vector3{0.0f, 0.0f, 90.0f}));
    Mouse(0, 100, false);
    EXPECT_TRUE(Near(Position(), Vector3{0.0f, 100.0f, 0.0f}));
    EXPECT_TRUE(
        Near(m_Play->get_transform()->get_localRotation().GetEulerDegrees(), Vector3{0.0f, 0.0f, 0.0f}));
}

TEST_F(Companions, AMessageGoesOutOnItsTriggerOnlyAndNeedsAName)
{
    Ref<GameObject> target = Object("Target", m_RootObject);
    Ref<GameObject> child = Object("Child", target);
    Ref<GameObject> hidden = Object("Hidden", target);
    hidden->SetActive(false);
    // The hidden object gets a receiver as well, so its absence from the events below comes from
    // being inactive, not from having nothing to record them.
    for (const Ref<GameObject>& object : {target, child, hidden})
        Receive(object);
    Ref<WidgetKit::UIButtonMessage> message = AddKit<WidgetKit::UIButtonMessage>(m_Play, "UIButtonMessage");
    message->target = target;
    message->messageName = calvex::NewString("OnDrop");
    message->trigger = WidgetKit::UIButtonMessage::MessageTrigger::Release;
    Frame();
    // Empties the record of whatever the frame produced, so the next check sees only the direct
    // calls.
    TakeEvents();
    message->OnPress(true);
    message->OnClick();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{});
    message->OnPress(false);
    // A second release without a press between still sends, so the helper does not pair presses
    // with releases.
    message->OnPress(false);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"OnDrop Target Play", "OnDrop Target Play"}));
    message->includeChildren = true;
    message->OnPress(false);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"OnDrop Target Play", "OnDrop Child Play"}))
        << "inactive descendants are left out";
    message->messageName = calvex::NewString("");
    message->OnPress(false);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{});
}

TEST_F(Companions, AnActivatorSwitchesItsTargetOnClickAndWithoutOneDoesNothing)
{
    Ref<WidgetKit::UIButtonActivate> activate =
        AddKit<WidgetKit::UIButtonActivate>(m_Play, "UIButtonActivate");
    // No target is set yet, so this click has to pass without effect or failure.
    activate->OnClick();
    Ref<GameObject> options = Object("Options", m_RootObject);
    activate->target = options;
    // Switching off comes first so that both clicks change something; the click applies
    // activeState as given rather than toggling the target.
    activate->activeState = false;
    activate->OnClick();
    EXPECT_FALSE(options->get_activeSelf());
    activate->activeState = true;
    activate->OnClick();
    EXPECT_TRUE(options->get_activeSelf());
}
} // namespace

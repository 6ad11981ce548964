/*
 * Tests how a button turns touches, mouse moves and direct calls into states, tints, sprite names
 * and clicks. The Buttons fixture puts a UIButton on a widget, feeds input through the inherited
 * Frame, which also advances time by the given seconds, and compares the button's state, the
 * colour the widget shows and the names in s_Clicks. States change at once while tints fade, so a
 * colour check often follows an extra frame of 0.25 or 0.3 s. SpriteButtons adds a second button
 * on a sprite and drives it through SetState, where the new name can be read without running a
 * frame.
 */
#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"

#include "Scripts/EngineAPI/Physics/BoxCollider.h"
#include "Scripts/EngineAPI/Physics/BoxCollider2D.h"
#include "Scripts/EngineAPI/Physics/Collider.h"
#include "Scripts/WidgetKit/Controls/ButtonRegistration.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Tweens/TweenColor.h"
#include "Scripts/WidgetKit/Tweens/TweenRegistration.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Color;
using OrvelEngine::GameObject;
using WidgetKit::EventDelegate;
using WidgetKit::UIButton;
using State = WidgetKit::UIButtonColor::ButtonState;

// Touch phases, given as the second value of a finger in Frame. A finger that stays down is
// written below as the literal 2, which lies between these two.
constexpr int32_t kBegan = 0, kEnded = 3;
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// The tests never hand these tints to a button, so they have to equal the ones a new UIButton
// starts with. On the 0 to 1 scale the hover tint is about 0.88, 0.78, 0.59.
const Color kHover{225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f};
const Color kPressed{183.0f / 255.0f, 163.0f / 255.0f, 123.0f / 255.0f, 1.0f};
const Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// The click handlers are free functions with no object to write to, so their log lives at file
// level and has to be emptied between tests.
std::vector<std::string> s_Clicks;

void Clicked()
{
    // "none" in the log would show that a click was delivered without current being set.
    s_Clicks.push_back(
        UIButton::current.IsNull() ? "none" : UIButton::current->get_gameObject()->get_name()->ToUtf8());
}

// A callback that clicks its button again, as a script simulating a click might.
void ClickedAgain()
{
    // Logging comes before the nested OnClick, so a button that let the nested call through would
    // leave more than one name in the log.
    Clicked();
    UIButton::current->OnClick();
}

std::string Describe(Color c)
{
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
           std::to_string(c.a);
}

::testing::AssertionResult Near(Color actual, Color expected)
{
    // The tolerance is far below 1/255, about 0.0039, so two colours one 8-bit step apart still
    // count as different.
    const float e = 1e-4f;
    if (std::abs(actual.r - expected.r) < e && std::abs(actual.g - expected.g) < e &&
        std::abs(actual.b - expected.b) < e && std::abs(actual.a - expected.a) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Describe(actual) << " is not " << Describe(expected);
}

// "Play", a white 200 x 80 widget with a hit collider at (0, 100), carrying a button that counts its clicks.
class Buttons : public EventCameraFixture
{
protected:
    void SetUp() override
    {
        EventCameraFixture::SetUp();
        WidgetKit::InstallTweenHooks();
        WidgetKit::InstallButtonHooks();
        s_Clicks.clear();
        // The widget covers x from -100 to 100 and y from 60 to 140, which decides the positions
        // that hit it in the tests.
        m_Widget = Widget("Play", 0, 100, 200, 80, 1);
        m_Button = AddKit<UIButton>(m_Widget->get_gameObject(), "UIButton");
        EventDelegate::Add(m_Button->onClick, EventDelegate::Handler::Bind<&Clicked>());
    }
    void TearDown() override
    {
        s_Clicks.clear();
        EventCameraFixture::TearDown();
    }
    Ref<OrvelEngine::Collider> Collider()
    {
        // Asking for the base type finds the widget's collider whatever its concrete 3D class is.
        return m_Widget->get_gameObject()->GetComponent<OrvelEngine::Collider>();
    }
    // One finger goes down and up on the middle of "Play" in two frames, so a tap takes twice the
    // given seconds.
    void Tap(float seconds = 1.0f / 30.0f)
    {
        Frame({{1, kBegan, 0, 100}}, seconds);
        Frame({{1, kEnded, 0, 100}}, seconds);
    }
    // Reads the widget and not the button, so a check sees the colour the fade has reached, not
    // the one it is heading for.
    Color Shown() { return m_Widget->GetColor(); }
    // The mouse instead of touches, resting away from every widget.
    void UseMouse()
    {
        m_EventCamera->useTouch = false;
        m_EventCamera->useMouse = true;
        // The frame after the move makes the camera register the mouse at x = -400, left of
        // "Play", so that a later move onto the button is a real change of hover.
        SetMouse(-400, 0, false);
        Frame();
    }

    Ref<WidgetKit::UIWidget> m_Widget;
    Ref<UIButton> m_Button;
};

TEST_F(Buttons, AnUnusableButtonIsGreyFromItsFirstFrameAndClicksNothingUntilMadeUsable)
{
    // The collider goes off before any frame has run, so the button never has a frame in which it
    // is usable.
    Collider()->set_enabled(false);
    // A second button on the object follows the collider too.
    Ref<UIButton> twin = AddKit<UIButton>(m_Widget->get_gameObject(), "UIButton");
    Frame();
    EXPECT_FALSE(m_Button->GetUsable());
    EXPECT_EQ(m_Button->GetState(), State::Disabled);
    EXPECT_TRUE(Near(Shown(), kGrey)) << "disabled at once, no fade";
    Tap();
    // Calling OnClick directly goes past the pointer and the hit test, so the empty log shows that
    // the button itself refuses the click.
    m_Button->OnClick();
    EXPECT_TRUE(s_Clicks.empty());

    EXPECT_EQ(twin->GetState(), State::Disabled);
    // Both buttons follow the one collider. Turning it on through m_Button takes the twin out of
    // Disabled within the same call, with no frame in between.
    m_Button->SetUsable(true);
    EXPECT_TRUE(Collider()->get_enabled());
    EXPECT_EQ(m_Button->GetState(), State::Normal);
    EXPECT_EQ(twin->GetState(), State::Normal);
    EXPECT_TRUE(Near(Shown(), kGrey)) << "a tween, not a jump";
    // A quarter of a second is long enough for the fade from grey to white to end.
    Frame({}, 0.25);
    EXPECT_TRUE(Near(Shown(), kWhite));
    Tap();
    EXPECT_EQ(s_Clicks, (std::vector<std::string>{"Play"}));
}

TEST_F(Buttons, ATouchPressTintsWhileHeldAndTheReleaseClicksAndGoesBackToNormal)
{
    Frame();
    Frame({{1, kBegan, 0, 100}});
    EXPECT_EQ(m_Button->GetState(), State::Pressed);
    // Holding for 0.3 s lets the tint finish, and the log that is still empty shows that the press
    // alone is no click.
    Frame({{1, 2, 0, 100}}, 0.3);
    EXPECT_TRUE(Near(Shown(), kPressed));
    EXPECT_TRUE(s_Clicks.empty());
    Frame({{1, kEnded, 0, 100}});
    EXPECT_EQ(s_Clicks, (std::vector<std::string>{"Play"}));
    EXPECT_EQ(m_Button->GetState(), State::Normal) << "a touch does not hover";
    Frame({}, 0.3);
    EXPECT_TRUE(Near(Shown(), kWhite));
    // current is set for the callbacks and is null again afterwards, so code outside a callback
    // can't rely on it.
    EXPECT_TRUE(UIButton::current.IsNull());
}

TEST_F(Buttons, AMouseReleaseOverTheStillHoveredButtonHoversAndAClickInsideAClickIsIgnored)
{
    // Set replaces the handler added in SetUp, so a "Play" in the log can come only from
    // ClickedAgain.
    EventDelegate::Set(m_Button->onClick, EventDelegate::Handler::Bind<&ClickedAgain>());
    UseMouse();
    SetMouse(0, 100, false);
    Frame({}, 0.3);
    EXPECT_EQ(m_Button->GetState(), State::Hover);
    EXPECT_TRUE(Near(Shown(), kHover));
    SetMouse(0, 100, true);
    Frame();
    EXPECT_EQ(m_Button->GetState(), State::Pressed);
    // On this release ClickedAgain logs "Play" and calls OnClick while the first click is still
    // being delivered. That inner call returns without running the callback, which leaves one
    // entry.
    SetMouse(0, 100, false);
    Frame();
    EXPECT_EQ(m_Button->GetState(), State::Hover);
    EXPECT_EQ(s_Clicks, (std::vector<std::string>{"Play"})) << "the nested click ran nothing";
}

TEST_F(Buttons, DisablingWhilePressedSnapsToTheDefaultColourAndStopsTheTween)
{
    Frame();
    // The press gets 0.1 s, less than the 0.25 or 0.3 s that other tests allow for a fade.
    Frame({{1, kBegan, 0, 100}}, 0.1);
    ASSERT_EQ(m_Button->GetState(), State::Pressed);
    // No frame runs before the colour check, so the white comes from the disabling call itself and
    // not from a fade back.
    m_Button->set_enabled(false);
    EXPECT_TRUE(Near(Shown(), kWhite));
    Ref<WidgetKit::TweenColor> tween = m_Widget->get_gameObject()->GetComponent<WidgetKit::TweenColor>();
    ASSERT_FALSE(tween.IsNull());
    EXPECT_FALSE(tween->get_enabled());
    // The finger is still down and 0.3 s pass. A tween left running would carry the colour towards
    // the pressed tint here.
    Frame({{1, 2, 0, 100}}, 0.3);
    EXPECT_TRUE(Near(Shown(), kWhite));
}

TEST_F(Buttons, ANewDefaultColourOnAHoveredButtonKeepsTheHoverAndShowsOnLeaving)
{
    const Color red{1.0f, 0.0f, 0.0f, 1.0f};
    UseMouse();
    SetMouse(0, 100, false);
    Frame({}, 0.3);
    ASSERT_EQ(m_Button->GetState(), State::Hover);
    // The new default is stored without touching the hover tint, since the button isn't in the
    // Normal state.
    m_Button->SetDefaultColor(red);
    EXPECT_EQ(m_Button->GetState(), State::Hover);
    Frame({}, 0.3);
    EXPECT_TRUE(Near(Shown(), kHover));
    SetMouse(400, -250, false);
    // The first frame notices that the mouse has left and starts the fade; the second gives it 0.3
    // s to reach red.
    Frame();
    Frame({}, 0.3);
    EXPECT_EQ(m_Button->GetState(), State::Normal);
    EXPECT_TRUE(Near(Shown(), red));
    // The reset brings back the white that the widget had before red was set.
    m_Button->ResetDefaultColor();
    Frame({}, 0.3);
    EXPECT_TRUE(Near(Shown(), kWhite));
}

TEST_F(Buttons, WithoutA3DColliderTheUsableFlagIsThe2DCollidersAndWithoutEitherTheComponents)
{
    Ref<GameObject> flat = Object("Flat", m_RootObject);
    Ref<OrvelEngine::BoxCollider2D> collider = flat->AddComponent<OrvelEngine::BoxCollider2D>();
    Ref<UIButton> onFlat = AddKit<UIButton>(flat, "UIButton");
    EXPECT_TRUE(onFlat->GetUsable());
    // The 2D collider is switched off and the component stays enabled, so code that looks at the
    // button's enabled flag would miss the change.
    onFlat->SetUsable(false);
    EXPECT_FALSE(collider->get_enabled());
    EXPECT_TRUE(onFlat->get_enabled());
    EXPECT_FALSE(onFlat->GetUsable());

    // With no collider at all GetUsable is already false, so SetUsable(false) has nothing to
    // change and leaves the component on.
    Ref<UIButton> bare = AddKit<UIButton>(Object("Bare", m_RootObject), "UIButton");
    EXPECT_FALSE(bare->GetUsable()) << "no collider to click";
    bare->SetUsable(false);
    EXPECT_TRUE(bare->get_enabled()) << "already unusable: nothing changes";
}

TEST_F(Buttons, ATargetWithoutAColourSourceIsDroppedAndTheButtonOnlyClicks)
{
    Ref<GameObject> bare = Object("Bare", m_RootObject);
    // The collider gives the object something to hit, but it has no widget or other colour for the
    // button to tint.
    bare->AddComponent<OrvelEngine::BoxCollider>();
    Ref<UIButton> button = AddKit<UIButton>(bare, "UIButton");
    EventDelegate::Add(button->onClick, EventDelegate::Handler::Bind<&Clicked>());
    Frame();
    // The hover has to cope with the absent target, and the click still has to reach its callback.
    button->OnHover(true);
    button->OnClick();
    EXPECT_TRUE(button->target.IsNull());
    EXPECT_FALSE(button->initDone) << "looked for again on the next access";
    EXPECT_EQ(s_Clicks, (std::vector<std::string>{"Bare"}));
    EXPECT_TRUE(bare->GetComponent<WidgetKit::TweenColor>().IsNull());
}

// A button on an atlas sprite with the names "idle", "hot", "down" and "off".
class SpriteButtons : public Buttons
{
protected:
    void SetUp() override
    {
        Buttons::SetUp();
        m_Sprite = AddKit<WidgetKit::UISprite>(Object("Sprite", m_RootObject), "UISprite");
        // The name is set before the button is added, so "idle" is there to become the normal
        // sprite, which no line of this fixture sets on the button.
        m_Sprite->SetSpriteName(calvex::NewString("idle"));
        m_SpriteButton = AddKit<UIButton>(m_Sprite->get_gameObject(), "UIButton");
    }
    std::string ShownName() { return m_Sprite->GetSpriteName()->ToUtf8(); }

    Ref<WidgetKit::UISprite> m_Sprite;
    Ref<UIButton> m_SpriteButton;
};

TEST_F(SpriteButtons, EachStateShowsItsSpriteAndMissingOnesKeepWhatWasShown)
{
    struct Case
    {
        const char* hover;
        const char* pressed;
        const char* disabled;
        // The states are entered in this order, and shown holds the name expected after the state
        // at the same index. In the last row Disabled gives "off", Hover gives "hot" and Normal
        // returns to "idle".
        std::vector<State> states;
        std::vector<std::string> shown;
    } cases[] = {
        {"", "down", "off", {State::Hover, State::Pressed, State::Normal}, {"idle", "down", "idle"}},
        {"hot", "", "", {State::Hover, State::Pressed, State::Disabled}, {"hot", "hot", "hot"}},
        {"hot", "down", "off", {State::Disabled, State::Hover, State::Normal}, {"off", "hot", "idle"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("hover '") + c.hover + "' pressed '" + c.pressed + "'");
        // The button goes back to Normal before the names are replaced, so that the state in which
        // the previous row ended, such as Disabled, doesn't carry over.
        m_SpriteButton->SetState(State::Normal, true);
        m_Sprite->SetSpriteName(calvex::NewString("idle"));
        m_SpriteButton->hoverSprite = calvex::NewString(c.hover);
        m_SpriteButton->pressedSprite = calvex::NewString(c.pressed);
        m_SpriteButton->disabledSprite = calvex::NewString(c.disabled);
        std::vector<std::string> shown;
        for (State state : c.states)
        {
            m_SpriteButton->SetState(state, false);
            shown.push_back(ShownName());
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(SpriteButtons, ANewNormalSpriteShowsAtOnceOnlyWhileTheNormalOneIsShown)
{
    m_SpriteButton->hoverSprite = calvex::NewString("hot");
    m_SpriteButton->SetNormalSprite(calvex::NewString("calm"));
    EXPECT_EQ(ShownName(), "calm");
    m_SpriteButton->SetState(State::Hover, false);
    // Under Hover the new name is only stored: "hot" stays on show, and "rest" appears when the
    // state returns to Normal.
    m_SpriteButton->SetNormalSprite(calvex::NewString("rest"));
    EXPECT_EQ(ShownName(), "hot");
    m_SpriteButton->SetState(State::Normal, false);
    EXPECT_EQ(ShownName(), "rest");
}

TEST_F(SpriteButtons, ALocalizedSpriteBecomesTheNormalSpriteOfTheButtonTintingIt)
{
    WidgetKit::InstallButtonHooks();
    const WidgetKit::ControlHooks& hooks = WidgetKit::GetControlHooks();
    Ref<GameObject> child = Object("Child", m_Sprite->get_gameObject());
    // The hook's result tells the caller whether a button took the name. It is false both for this
    // child and for an object with no button, and true for the sprite's own object.
    EXPECT_FALSE(hooks.setButtonNormalSprite(child, calvex::NewString("calm")))
        << "the button above tints its own object, not the child";
    EXPECT_TRUE(hooks.setButtonNormalSprite(m_Sprite->get_gameObject(), calvex::NewString("calm")));
    EXPECT_EQ(m_SpriteButton->GetNormalSprite()->ToUtf8(), "calm");
    EXPECT_FALSE(hooks.setButtonNormalSprite(Object("Alone", m_RootObject), calvex::NewString("calm")));
}
} // namespace

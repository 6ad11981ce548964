/*
 * Drives the components that turn UI notifications into tweens, sounds and legacy animations.
 * Tests call handlers such as OnClick and OnHover directly, then read the effect from the tween's
 * state, from a probe of the sound player or from the animation player's last direction. Frame
 * moves the time on, and a frame of zero length lets new components start without advancing them.
 * The current touch and control scheme are statics of UICamera that some handlers consult, so the
 * fixture puts them back after each test.
 */
#include "Tests/Scripts/WidgetKit/TweenFixture.h"

#include "Runtime/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Animation/Animation.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Controls/UIPlayAnimation.h"
#include "Scripts/WidgetKit/Controls/UIPlaySound.h"
#include "Scripts/WidgetKit/Controls/UIPlayTween.h"
#include "Scripts/WidgetKit/Core/ActiveAnimation.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Scripts/WidgetKit/Tweens/TweenScale.h"

#include <functional>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector3;
using WidgetKit::DisableCondition;
using WidgetKit::EnableCondition;
using WidgetKit::EventDelegate;
using WidgetKit::PlayDirection;
using WidgetKit::PlayTrigger;
using WidgetKit::TweenScale;
using WidgetKit::UICamera;
using WidgetKit::UIPlaySound;
using WidgetKit::UIPlayTween;

// The delegate is bound to a plain function, so the count lives outside the fixture and SetUp has
// to clear it.
int32_t s_Finished = 0;
void CountFinish()
{
    ++s_Finished;
}

class PlayTriggers : public TweenFixture
{
protected:
    void SetUp() override
    {
        TweenFixture::SetUp();
        s_Finished = 0;
    }
    void TearDown() override
    {
        // These statics outlive the test, and a scheme left at Mouse would change what later tests
        // hear and play.
        UICamera::currentTouchID = -100;
        UICamera::currentScheme = UICamera::ControlScheme::Controller;
        TweenFixture::TearDown();
    }
    // A stopped scale tween of the duration and group on the object.
    Ref<TweenScale> Tween(const Ref<GameObject>& object, float duration, int32_t group = 0)
    {
        Ref<TweenScale> tween = AddKit<TweenScale>(object, "TweenScale");
        // Stopped at first, so that a tween found enabled later was started by a trigger.
        tween->set_enabled(false);
        tween->duration = duration;
        tween->group = group;
        tween->from = Vector3{0, 0, 0};
        return tween;
    }
    Ref<UIPlayTween> Trigger(const Ref<GameObject>& object, const Ref<GameObject>& target = {})
    {
        Ref<UIPlayTween> trigger = AddKit<UIPlayTween>(object, "UIPlayTween");
        // With no target given, the trigger plays the tweens on its own object.
        trigger->tweenTarget = target;
        return trigger;
    }
};

TEST_F(PlayTriggers, ATweenTriggerPlaysItsGroupInItsDirection)
{
    Ref<GameObject> button = Object("Button");
    // Both tweens sit on one object and differ in their group alone, 0 and 1, so the group decides
    // which one plays.
    Ref<TweenScale> main = Tween(button, 1.0f), other = Tween(button, 1.0f, 1);
    Ref<UIPlayTween> trigger = Trigger(button);
    Frame(0.0);

    // Reverse inverts every request.
    trigger->playDirection = PlayDirection::Reverse;
    // The second click tells a fixed direction from a flip: a flip would turn the tween forward
    // again.
    for (int click = 0; click < 2; ++click)
    {
        trigger->OnClick();
        EXPECT_EQ(main->GetDirection(), PlayDirection::Reverse);
    }
    EXPECT_FALSE(other->get_enabled()) << "another group takes no part";

    // Toggle: forward from 0, then back the other way.
    trigger->playDirection = PlayDirection::Toggle;
    main->SetFactor(0.0f);
    trigger->OnClick();
    EXPECT_EQ(main->GetDirection(), PlayDirection::Forward);
    // A quarter of the one-second tween has run, so the next click meets it on its way, not at an
    // end.
    Frame(0.25);
    trigger->OnClick();
    EXPECT_EQ(main->GetDirection(), PlayDirection::Reverse);

    // The group number picks the tweens; a disabled trigger plays nothing.
    main->set_enabled(false);
    trigger->tweenGroup = 1;
    trigger->playDirection = PlayDirection::Forward;
    trigger->set_enabled(false);
    trigger->OnClick();
    EXPECT_FALSE(other->get_enabled());
    trigger->set_enabled(true);
    trigger->OnClick();
    EXPECT_TRUE(other->get_enabled());
    EXPECT_FALSE(main->get_enabled());
}

TEST_F(PlayTriggers, TwoWayTriggersFollowTheArgument)
{
    Ref<GameObject> button = Object("Button");
    Ref<TweenScale> tween = Tween(button, 1.0f);
    Ref<UIPlayTween> trigger = Trigger(button);
    Frame(0.0);
    // When plays is false, direction is the Forward that the loop sets beforehand, which shows
    // that the trigger left the tween untouched.
    struct Case
    {
        PlayTrigger trigger;
        bool hover;
        bool plays;
        PlayDirection direction;
    } cases[] = {
        {PlayTrigger::Hover, true, true, PlayDirection::Forward},
        {PlayTrigger::Hover, false, true, PlayDirection::Reverse},
        {PlayTrigger::HoverTrue, false, false, PlayDirection::Forward},
        {PlayTrigger::HoverFalse, false, true, PlayDirection::Reverse},
        {PlayTrigger::Click, true, false, PlayDirection::Forward},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.trigger) << " " << c.hover);
        tween->set_enabled(false);
        // PlayForward sets the starting direction but also enables the tween, so it must be
        // stopped again before the handler is called.
        tween->PlayForward();
        tween->set_enabled(false);
        trigger->trigger = c.trigger;
        // Each case goes through OnHover, the Click one too: a trigger set to Click ignores
        // hovering.
        trigger->OnHover(c.hover);
        EXPECT_EQ(tween->get_enabled(), c.plays);
        EXPECT_EQ(tween->GetDirection(), c.direction);
    }
}

TEST_F(PlayTriggers, FinishingCallsBackOnceAndDeactivatesOnlyWhenAllRanThatWay)
{
    Ref<GameObject> button = Object("Button");
    Ref<GameObject> panel = Object("Panel");
    // Three lengths on one panel make the end of the last tween distinct from the ends of the
    // others.
    std::vector<Ref<TweenScale>> tweens{Tween(panel, 0.2f), Tween(panel, 0.4f), Tween(panel, 0.6f)};
    Ref<UIPlayTween> trigger = Trigger(button, panel);
    trigger->disableWhenFinished = DisableCondition::DisableAfterForward;
    EventDelegate::Add(trigger->onFinished, EventDelegate::Handler::Bind<&CountFinish>());
    Frame(0.0);
    trigger->OnClick();
    Frame(0.0); // the tweens' start, which updates once more
    // After these frames 0.5 s have passed: the tweens of 0.2 s and 0.4 s are done, the one of 0.6
    // s is not.
    for (double frame : {0.3, 0.2})
    {
        Frame(frame);
        EXPECT_EQ(s_Finished, 0) << "not before the last tween";
        EXPECT_TRUE(panel->get_activeSelf());
    }
    // At 0.7 s the longest tween is over too, and the callback comes in this same frame.
    Frame(0.2);
    EXPECT_EQ(s_Finished, 1);
    // The panel's state is checked one short frame later, which also shows that the callback is
    // not repeated.
    Frame(0.02);
    EXPECT_FALSE(panel->get_activeSelf()) << "all ran forward";
    EXPECT_EQ(s_Finished, 1);

    // Inactive, the target plays only when the trigger may activate it.
    trigger->OnClick();
    // The panel is inactive now, and with the default condition the click starts nothing.
    EXPECT_FALSE(tweens[0]->get_enabled());
    trigger->ifDisabledOnPlay = EnableCondition::EnableThenPlay;
    trigger->resetOnPlay = true; // from 0 again, not on from their ends
    trigger->OnClick();
    EXPECT_TRUE(panel->get_activeSelf());
    EXPECT_TRUE(tweens[0]->get_enabled());
    EXPECT_LT(tweens[0]->GetFactor(), 0.5f);

    // A tween turned back meanwhile keeps the target active.
    tweens[2]->PlayReverse();
    // Eleven frames of 0.1 s make 1.1 s, more than the longest tween needs in either direction.
    Frame(0.1);
    for (int i = 0; i < 10; ++i)
        Frame(0.1);
    EXPECT_FALSE(tweens[1]->get_enabled());
    EXPECT_TRUE(panel->get_activeSelf());
    EXPECT_TRUE(trigger->mTweens.IsNull()) << "and the trigger stops watching";
}

// Adds a clip and a sound component to the trigger fixture. Whether a sound was played is not read
// from the audio system but worked out by Played.
class SoundTriggers : public PlayTriggers
{
protected:
    void SetUp() override
    {
        PlayTriggers::SetUp();
        Object("Camera")->AddComponent<OrvelEngine::Camera>();
        auto* native = static_cast<::AudioClip*>(
            ::Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        ::Object::RegisterWithNewInstanceID(native);
        clip = Ref<OrvelEngine::AudioClip>(
            static_cast<OrvelEngine::AudioClip*>(GetOrCreateScriptingObject(native)));
        sound = AddKit<UIPlaySound>(Object("Button"), "UIPlaySound");
        sound->audioClip = clip;
    }
    // Whether the step played the clip: the kit's one-shot skips the same
    // clip again within 0.1 s, which a probe right after the step shows.
    bool Played(const std::function<void()>& step)
    {
        // The wait of 0.2 s outlasts the 0.1 s window, so neither an earlier step nor its probe
        // can make this step look silent or played.
        Frame(0.2);
        step();
        // Null means that the probe was skipped as a repeat, so the step had played the clip.
        // Otherwise the probe itself plays it, and the next call's wait clears that.
        return WidgetKit::WidgetTools::PlaySound(clip).IsNull();
    }

    Ref<OrvelEngine::AudioClip> clip;
    Ref<UIPlaySound> sound;
};

TEST_F(SoundTriggers, EachTriggerPlaysOnItsNotificationOnce)
{
    using T = UIPlaySound::Trigger;
    sound->trigger = T::MouseOver;
    EXPECT_TRUE(Played([&] { sound->OnHover(true); }));
    EXPECT_FALSE(Played([&] { sound->OnHover(true); })) << "a repeated hover-in";
    EXPECT_FALSE(Played([&] { sound->OnHover(false); }));
    sound->trigger = T::MouseOut;
    // The hover-out just before this one does not silence it: unlike MouseOver, this trigger does
    // not drop a repeated state.
    EXPECT_TRUE(Played([&] { sound->OnHover(false); }));
    sound->trigger = T::Release;
    EXPECT_FALSE(Played([&] { sound->OnPress(true); }));
    EXPECT_TRUE(Played([&] { sound->OnPress(false); }));
    sound->trigger = T::Click;
    sound->volume = 0.0f;
    EXPECT_TRUE(Played([&] { sound->OnClick(); })) << "the volume field is not read";
    sound->trigger = T::Custom;
    EXPECT_FALSE(Played([&] { sound->OnClick(); }));
    // Custom answers to no click, but a direct call of Play still sounds.
    EXPECT_TRUE(Played([&] { sound->Play(); }));

    // A selection sounds like a hover only with a controller.
    sound->trigger = T::MouseOver;
    // Sets the remembered hover state to out, so the selections below are judged by the control
    // scheme and not dropped as repeats.
    sound->OnHover(false);
    UICamera::currentScheme = UICamera::ControlScheme::Mouse;
    EXPECT_FALSE(Played([&] { sound->OnSelect(true); }));
    UICamera::currentScheme = UICamera::ControlScheme::Controller;
    EXPECT_TRUE(Played([&] { sound->OnSelect(true); }));
}

TEST_F(SoundTriggers, AnUnusableButtonSilencesAllButEnableAndDisable)
{
    using T = UIPlaySound::Trigger;
    AddKit<WidgetKit::UIButton>(sound->get_gameObject(), "UIButton"); // no collider: unusable
    sound->trigger = T::Press;
    EXPECT_FALSE(Played([&] { sound->OnPress(true); }));
    sound->trigger = T::Enable;
    EXPECT_TRUE(Played(
        [&]
        {
            // Switched off first, because Enable needs a real change from off to on. With this
            // trigger the switching off makes no sound of its own.
            sound->set_enabled(false);
            sound->set_enabled(true);
        }));
    sound->trigger = T::Disable;
    // The step before left the component enabled, so this is again a real change.
    EXPECT_TRUE(Played([&] { sound->set_enabled(false); }));
}

TEST_F(PlayTriggers, AnAnimationTriggerPlaysTwoWayChangesOnlyAndIgnoresOtherMouseButtons)
{
    Ref<GameObject> object = Object("Animated");
    // The animation has no clips. The test reads just the direction in which the trigger asked for
    // play.
    Ref<OrvelEngine::Animation> animation = object->AddComponent<OrvelEngine::Animation>();
    ASSERT_FALSE(animation.IsNull());
    Ref<WidgetKit::UIPlayAnimation> trigger = AddKit<WidgetKit::UIPlayAnimation>(object, "UIPlayAnimation");
    trigger->trigger = PlayTrigger::Hover;
    Frame(0.0);
    EXPECT_EQ(trigger->target.Get(), animation.Get()) << "found at start";
    // Reads the direction and clears it, so each call reports what happened since the last one: 1
    // forward, -1 reverse, 0 nothing played. An object without a player also counts as 0.
    auto lastDirection = [&]
    {
        Ref<WidgetKit::ActiveAnimation> player = object->GetComponent<WidgetKit::ActiveAnimation>();
        const int32_t direction = player.IsNull() ? 0 : player->lastDirection;
        if (!player.IsNull())
            player->lastDirection = 0;
        return direction;
    };
    trigger->OnHover(true);
    EXPECT_EQ(lastDirection(), 1);
    // The trigger remembers that the pointer is in, so a second hover-in is no change and starts
    // nothing.
    trigger->OnHover(true);
    EXPECT_EQ(lastDirection(), 0) << "already in";
    trigger->OnHover(false);
    EXPECT_EQ(lastDirection(), -1);

    trigger->trigger = PlayTrigger::Click;
    // The touch ID stays the same for both clicks below. The scheme alone changes, which shows
    // that the ID is a reason to ignore a click with the mouse but not with a controller.
    UICamera::currentTouchID = -2;
    UICamera::currentScheme = UICamera::ControlScheme::Mouse;
    trigger->OnClick();
    EXPECT_EQ(lastDirection(), 0) << "another mouse button";
    UICamera::currentScheme = UICamera::ControlScheme::Controller;
    trigger->OnClick();
    EXPECT_EQ(lastDirection(), 1);
}
} // namespace

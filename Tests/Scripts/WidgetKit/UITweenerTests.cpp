#include "Tests/Scripts/WidgetKit/TweenFixture.h"

#include "Scripts/WidgetKit/Tweens/TweenScale.h"

#include <cmath>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector3;
using WidgetKit::EventDelegate;
using WidgetKit::PlayDirection;
using WidgetKit::TweenEasing;
using WidgetKit::TweenScale;
using WidgetKit::TweenStyle;
using WidgetKit::UITweener;

int32_t s_Finished = 0;
int32_t s_Second = 0;
void CountFinish()
{
    ++s_Finished;
}
void CountSecond()
{
    ++s_Second;
}

// A scale tween from 0 to 1 stands for every tween: its x is the sampled value.
class Tweens : public TweenFixture
{
protected:
    void SetUp() override
    {
        TweenFixture::SetUp();
        s_Finished = s_Second = 0;
        object = Object("Tweened");
    }
    // A running tween of the duration whose Start has run, at factor 0.
    Ref<TweenScale> Running(float duration, TweenStyle style = TweenStyle::Once)
    {
        Ref<TweenScale> tween = TweenScale::Begin(object, duration, Vector3{1, 1, 1});
        tween->from = Vector3{0, 0, 0};
        tween->style = style;
        tween->SetOnFinished(EventDelegate::Handler::Bind<&CountFinish>());
        Frame(0.0);
        return tween;
    }
    float Sampled() { return object->get_transform()->get_localScale().x; }

    Ref<GameObject> object;
};

TEST_F(Tweens, TimingAndStylesMoveTheFactorByTheClock)
{
    // A ping-pong turns at its end and comes back the rest of the way.
    Ref<TweenScale> pingPong = Running(1.0f, TweenStyle::PingPong);
    Frame(1.25);
    EXPECT_FLOAT_EQ(pingPong->GetFactor(), 0.75f);
    EXPECT_EQ(pingPong->GetDirection(), PlayDirection::Reverse);
    EXPECT_FLOAT_EQ(Sampled(), 0.75f);
    EXPECT_TRUE(pingPong->get_enabled());
    pingPong->set_enabled(false);

    // A delay counts from the first update after the start: nothing moves meanwhile.
    Ref<TweenScale> delayed = TweenScale::Begin(Object("Delayed"), 1.0f, Vector3{1, 1, 1});
    delayed->from = Vector3{0, 0, 0};
    delayed->delay = 2.0f;
    Frame(0.0);
    for (int i = 0; i < 3; ++i)
        Frame(0.5);
    EXPECT_EQ(delayed->GetFactor(), 0.0f) << "still waiting at 1.5 s";
    EXPECT_EQ(delayed->get_transform()->get_localScale().x, 1.0f) << "and not sampled";
    Frame(0.5);
    EXPECT_FLOAT_EQ(delayed->GetFactor(), 0.5f) << "from 2 s on it moves";
}

TEST_F(Tweens, AReversedLoopWrapsBelowZeroAndKeepsMoving)
{
    Ref<TweenScale> loop = Running(1.0f, TweenStyle::Loop);
    loop->SetFactor(0.25f);
    loop->Play(false);
    Frame(0.5);
    EXPECT_FLOAT_EQ(loop->GetFactor(), 0.75f) << "0.25 - 0.5 wraps to 0.75";
    EXPECT_FLOAT_EQ(Sampled(), 0.75f);
    Frame(0.5);
    EXPECT_FLOAT_EQ(loop->GetFactor(), 0.25f);
    EXPECT_TRUE(loop->get_enabled()) << "a loop never finishes by itself";
    EXPECT_EQ(s_Finished, 0);
}

TEST_F(Tweens, PlayingResettingAndTogglingSetTheDirectionAndEnds)
{
    // Reverse from the end runs back to 0, finishes there and disables.
    Ref<TweenScale> tween = Running(1.0f);
    tween->SetFactor(1.0f);
    tween->PlayReverse();
    Frame(0.5);
    EXPECT_FLOAT_EQ(Sampled(), 0.5f);
    Frame(0.75);
    EXPECT_EQ(tween->GetFactor(), 0.0f);
    EXPECT_EQ(Sampled(), 0.0f);
    EXPECT_FALSE(tween->get_enabled());
    EXPECT_EQ(s_Finished, 1);

    // Resetting a reversed tween puts it back at 1 without enabling it.
    tween->SetFactor(0.4f);
    tween->ResetToStart();
    EXPECT_EQ(tween->GetFactor(), 1.0f);
    EXPECT_EQ(Sampled(), 1.0f);
    EXPECT_FALSE(tween->get_enabled());

    // Toggle: at 0 forward; above 0 the other way round from the current direction.
    tween->SetFactor(0.0f);
    tween->Toggle();
    EXPECT_EQ(tween->GetDirection(), PlayDirection::Forward);
    EXPECT_TRUE(tween->get_enabled());
    tween->SetFactor(0.5f);
    tween->Toggle();
    EXPECT_EQ(tween->GetDirection(), PlayDirection::Reverse);
    tween->Toggle();
    EXPECT_EQ(tween->GetDirection(), PlayDirection::Forward);
}

TEST_F(Tweens, NoDurationFinishesAtTheFirstUpdate)
{
    // A start with no duration samples the end at once and runs no callback.
    Ref<TweenScale> instant = TweenScale::Begin(object, 0.0f, Vector3{3, 3, 3});
    instant->SetOnFinished(EventDelegate::Handler::Bind<&CountFinish>());
    EXPECT_EQ(Sampled(), 3.0f);
    EXPECT_FALSE(instant->get_enabled());
    EXPECT_EQ(s_Finished, 0);
    EXPECT_EQ(instant->GetRate(), 1000.0f);

    // Played, it finishes at its first update, callbacks and all.
    instant->from = Vector3{0, 0, 0};
    Frame(0.02);
    instant->Play(true);
    EXPECT_EQ(Sampled(), 3.0f);
    EXPECT_FALSE(instant->get_enabled());
    EXPECT_EQ(s_Finished, 1);
}

TEST_F(Tweens, FinishCallbacksRunOnEveryFinishAndOneShotsOnce)
{
    Ref<TweenScale> tween = Running(0.5f);
    Ref<EventDelegate> once = EventDelegate::New(EventDelegate::Handler::Bind<&CountFinish>());
    once->oneShot = true;
    tween->AddOnFinished(once);
    EXPECT_EQ(tween->onFinished->Count(), 1) << "an equal callback is not added twice";

    Ref<EventDelegate> second = EventDelegate::New(EventDelegate::Handler::Bind<&CountSecond>());
    second->oneShot = true;
    tween->AddOnFinished(second);
    Frame(0.6);
    EXPECT_EQ(s_Finished, 1);
    EXPECT_EQ(s_Second, 1);
    EXPECT_TRUE(UITweener::current.IsNull());
    Frame(0.0); // Play updates at once, with the last frame's duration
    tween->ResetToStart();
    tween->Play(true);
    Frame(0.6);
    EXPECT_EQ(s_Finished, 2) << "the kept callback again";
    EXPECT_EQ(s_Second, 1) << "the one-shot has gone";
}

// The steeper in-and-out bend of a value below one half.
float Steeper(float v)
{
    const float w = 1.0f - std::fabs(v * 2.0f - 1.0f);
    return 0.5f - (1.0f - w * w) * 0.5f;
}

TEST_F(Tweens, EasingsBendTheFactor)
{
    struct Case
    {
        TweenEasing easing;
        bool steeper;
        float factor;
        float eased;
    } cases[] = {
        {TweenEasing::Linear, false, 0.3f, 0.3f},
        {TweenEasing::EaseIn, false, 0.5f, 1.0f - std::sin(1.5707964f * 0.5f)},
        {TweenEasing::EaseIn, true, 0.5f, (1.0f - std::sin(0.78539816f)) * (1.0f - std::sin(0.78539816f))},
        {TweenEasing::EaseOut, false, 0.5f, std::sin(1.5707964f * 0.5f)},
        {TweenEasing::EaseOut, true, 0.5f,
         1.0f - (1.0f - std::sin(0.78539816f)) * (1.0f - std::sin(0.78539816f))},
        {TweenEasing::EaseInOut, false, 0.25f, 0.25f - 1.0f / 6.2831855f},
        // The steeper forms bend the eased value again: 0.25 eases to 0.0908, then to 0.0165.
        {TweenEasing::EaseInOut, true, 0.25f, Steeper(0.25f - 1.0f / 6.2831855f)},
        {TweenEasing::EaseInOut, true, 0.75f, 1.0f - Steeper(0.25f - 1.0f / 6.2831855f)},
        {TweenEasing::BounceIn, false, 0.363636f, 1.0f},
        {TweenEasing::BounceIn, false, 0.3636359f, 1.0f},
        {TweenEasing::BounceOut, false, 1.0f - 0.363636f, 0.0f},
        {TweenEasing::Linear, false, 1.5f, 1.0f}, // clamped before easing
    };
    EXPECT_NEAR(UITweener::Ease(TweenEasing::EaseOut, true, 0.5f), 0.9142f, 1e-4f);
    Ref<TweenScale> tween = Running(1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.easing) << " " << c.steeper << " " << c.factor);
        tween->easing = c.easing;
        tween->steeperCurve = c.steeper;
        tween->Sample(c.factor, false);
        EXPECT_NEAR(Sampled(), c.eased, 1e-5f);
        EXPECT_EQ(tween->GetFactor(), 0.0f) << "sampling stores nothing";
    }
}

TEST_F(Tweens, BeginTakesOnlyATweenOfGroupZeroAndRestartsIt)
{
    Ref<TweenScale> grouped = Running(2.0f);
    grouped->group = 3;
    grouped->style = TweenStyle::PingPong;
    Ref<TweenScale> started = UITweener::Begin<TweenScale>(object, 0.5f);
    ASSERT_FALSE(started.IsNull());
    EXPECT_NE(started.Get(), grouped.Get()) << "a second tween beside the grouped one";
    EXPECT_EQ(object->GetComponents<TweenScale>()->Length(), 2u);

    // Restarting keeps the settings a caller made and the callbacks, and drops the rest.
    started->style = TweenStyle::Loop;
    started->easing = TweenEasing::EaseIn;
    started->SetFactor(0.5f);
    started->PlayReverse();
    started->SetOnFinished(EventDelegate::Handler::Bind<&CountFinish>());
    started->finishMessage = calvex::String::FromUtf8("Done");
    EXPECT_EQ(UITweener::Begin<TweenScale>(object, 4.0f).Get(), started.Get());
    EXPECT_EQ(started->style, TweenStyle::Once);
    EXPECT_EQ(started->easing, TweenEasing::EaseIn);
    EXPECT_EQ(started->GetFactor(), 0.0f);
    EXPECT_FLOAT_EQ(started->GetRate(), 0.25f);
    EXPECT_TRUE(started->finishMessage.IsNull());
    EXPECT_EQ(started->onFinished->Count(), 1);

    // The core's tween start is this one.
    EXPECT_EQ(WidgetKit::BeginTween<TweenScale>(object, 1.0f).Get(), started.Get());
    EXPECT_FLOAT_EQ(started->GetRate(), 1.0f);
}
} // namespace

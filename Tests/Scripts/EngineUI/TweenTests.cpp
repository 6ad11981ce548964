#include "Tests/Scripts/EngineUI/EngineUIFixture.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

#include "Platform/ElapsedTime.h"
#include "Scripts/EngineUI/Core/ColorTween.h"
#include "Scripts/EngineUI/Core/TweenRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Color;
using OrvelEngine::UI::ColorTween;
using OrvelEngine::UI::ColorTweenMode;
using OrvelEngine::UI::FloatTween;
using OrvelEngine::UI::FloatTweenCallback;
using OrvelEngine::UI::TweenRunner;
using testing::ElementsAre;
using testing::FloatEq;
using testing::FloatNear;
using testing::Pointwise;

double s_VirtualNow = 0.0;
double VirtualNow()
{
    return s_VirtualNow;
}

std::vector<float> s_Values;
std::vector<Color> s_Colors;
void RecordValue(float value)
{
    s_Values.push_back(value);
}
void RecordColor(Color value)
{
    s_Colors.push_back(value);
}

class TweenTests : public EngineUIFixture
{
protected:
    void SetUp() override
    {
        EngineUIFixture::SetUp();
        s_Values.clear();
        s_Colors.clear();
        m_Host = UIObject("Host");
        m_Runner = calvex::New<TweenRunner<FloatTween>>();
        m_Runner->Init(AddUI<OrvelEngine::MonoBehaviour>(m_Host, "HookProbe", true));
        RunFrame(0.1);
    }
    void TearDown() override
    {
        SetElapsedTimeSource(nullptr);
        EngineUIFixture::TearDown();
    }
    // A frame as the player runs it: real time moves by the seconds, the time manager measures it and moves
    // game time by its time scale.
    void MeasuredFrame(double seconds)
    {
        s_VirtualNow += seconds;
        m_Time->Update();
        m_Now = m_Time->GetFrameTime();
        RunFrame(seconds * m_Time->GetTimeScale());
    }
    void StartMeasuring()
    {
        s_VirtualNow = 0.0;
        SetElapsedTimeSource(&VirtualNow);
        m_Time->ResetTime(false);
        m_Time->Update();
        m_Now = m_Time->GetFrameTime();
    }
    static FloatTween Tween(float start, float target, float duration)
    {
        FloatTween tween;
        tween.startValue = start;
        tween.targetValue = target;
        tween.duration = duration;
        tween.AddOnChanged(FloatTweenCallback::Callback::Bind<&RecordValue>());
        return tween;
    }

    Ref<OrvelEngine::GameObject> m_Host;
    Ref<TweenRunner<FloatTween>> m_Runner;
};

// The first step runs inside StartTween with the frame's delta; the step reaching the duration applies 1,
// and the next applies 1 again and ends.
TEST_F(TweenTests, StepsFollowTheFramesFromTheStartFrameOn)
{
    m_Runner->StartTween(Tween(0.0f, 1.0f, 0.25f));
    for (int i = 0; i < 5; ++i)
        RunFrame(0.1);
    EXPECT_THAT(s_Values, ElementsAre(FloatEq(0.4f), FloatEq(0.8f), FloatEq(1.0f), FloatEq(1.0f)));
    s_Values.clear();
    m_Runner->StartTween(Tween(2.0f, 3.0f, 0.0f));
    EXPECT_THAT(s_Values, ElementsAre(FloatEq(3.0f))) << "a zero-length tween ends inside StartTween";
    RunFrame(0.1);
    EXPECT_EQ(s_Values.size(), 1u);
}

// A new tween replaces the running one, which stops where it was; on an inactive host it jumps to its end;
// without a host a warning is all that happens.
TEST_F(TweenTests, ANewTweenReplacesTheRunningOne)
{
    m_Runner->StartTween(Tween(0.0f, 1.0f, 1.0f));
    m_Runner->StartTween(Tween(10.0f, 20.0f, 1.0f));
    RunFrame(0.1);
    EXPECT_THAT(s_Values, ElementsAre(FloatEq(0.1f), FloatEq(11.0f), FloatEq(12.0f)));
    s_Values.clear();
    SetActive(m_Host, false);
    m_Runner->StartTween(Tween(0.0f, 5.0f, 1.0f));
    EXPECT_THAT(s_Values, ElementsAre(FloatEq(5.0f)));
    Ref<TweenRunner<FloatTween>> orphan = calvex::New<TweenRunner<FloatTween>>();
    orphan->StartTween(Tween(0.0f, 1.0f, 1.0f));
    EXPECT_EQ(LogsContaining("without a coroutine host").size(), 1u);
    EXPECT_EQ(s_Values.size(), 1u);
}

// With the game's time scale 0 a tween on game time stands at its start, one on unscaled time runs on
// real time to its end; a time scale of 0.5 halves the game-time one's steps.
TEST_F(TweenTests, AtTimeScaleZeroOnlyTheTweenOnUnscaledTimeRuns)
{
    StartMeasuring();
    m_Time->SetTimeScale(0.0f);
    MeasuredFrame(0.1);
    for (const bool unscaled : {false, true})
    {
        SCOPED_TRACE(unscaled ? "unscaled" : "game time");
        s_Values.clear();
        FloatTween tween = Tween(0.0f, 1.0f, 0.25f);
        tween.ignoreTimeScale = unscaled;
        m_Runner->StartTween(tween);
        for (int i = 0; i < 5; ++i)
            MeasuredFrame(0.1);
        if (unscaled)
            EXPECT_THAT(s_Values, ElementsAre(FloatEq(0.4f), FloatEq(0.8f), FloatEq(1.0f), FloatEq(1.0f)));
        else
            EXPECT_THAT(s_Values, ElementsAre(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)) << "still at its start";
    }
    s_Values.clear();
    m_Time->SetTimeScale(0.5f);
    m_Runner->StartTween(Tween(0.0f, 1.0f, 0.25f));
    for (int i = 0; i < 6; ++i)
        MeasuredFrame(0.1);
    // The first step takes the last frame's delta, one of time scale 0; the end comes on the fifth or sixth
    // frame as the sums of 0.05 round, and the step after it applies 1 again.
    EXPECT_THAT(s_Values,
                Pointwise(FloatNear(1e-4f), std::vector<float>{0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f}));
}

TEST_F(TweenTests, ColourModesKeepTheChannelsTheyDoNotTween)
{
    struct Case
    {
        ColorTweenMode mode;
        Color expected;
    };
    for (const Case& c :
         {Case{ColorTweenMode::All, {0.5f, 0, 0.5f, 0.5f}}, Case{ColorTweenMode::RGB, {0.5f, 0, 0.5f, 1}},
          Case{ColorTweenMode::Alpha, {1, 0, 0, 0.5f}}})
    {
        s_Colors.clear();
        ColorTween tween;
        tween.startColor = Color{1, 0, 0, 1};
        tween.targetColor = Color{0, 0, 1, 0};
        tween.mode = c.mode;
        tween.ApplyProgress(0.5f);
        EXPECT_TRUE(s_Colors.empty()) << "no callback, nothing happens";
        tween.AddOnChanged(OrvelEngine::UI::ColorTweenCallback::Callback::Bind<&RecordColor>());
        tween.ApplyProgress(0.5f);
        tween.ApplyProgress(7.0f);
        ASSERT_EQ(s_Colors.size(), 2u);
        EXPECT_FLOAT_EQ(s_Colors[0].r, c.expected.r);
        EXPECT_FLOAT_EQ(s_Colors[0].b, c.expected.b);
        EXPECT_FLOAT_EQ(s_Colors[0].a, c.expected.a);
        EXPECT_FLOAT_EQ(s_Colors[1].g, 0.0f) << "progress is clamped";
    }
}
} // namespace

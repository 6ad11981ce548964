#include "Runtime/Animation/AnimationState.h"

#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
// A clip whose keys run from start to stop.
void FillRange(AnimationClip& clip, float start, float stop)
{
    ClipVector3Curve record;
    record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(start, Vector3f(0.0f, 0.0f, 0.0f)));
    record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(stop, Vector3f(0.0f, 1.0f, 0.0f)));
    clip.m_PositionCurves.push_back(record);
    clip.MarkModified(false);
}

TEST(AnimationStateWrap, WrapsTimesIntoTheRangeByMode)
{
    const std::pair<float, float> range{1.0f, 3.0f};
    const struct
    {
        int32_t mode;
        float time;
        float wrapped;
    } cases[] = {
        {kWrapDefault, 2.5f, 2.5f},  {kWrapDefault, 7.0f, 7.0f},      {kWrapOnce, 3.5f, 3.0f},
        {kWrapOnce, 0.5f, 1.0f},     {kWrapClampForever, 9.0f, 3.0f}, {kWrapLoop, 3.0f, 1.0f},
        {kWrapLoop, 4.5f, 2.5f},     {kWrapLoop, 0.5f, 2.5f},         {kWrapPingPong, 3.5f, 2.5f},
        {kWrapPingPong, 5.5f, 1.5f}, {kWrapPingPong, 0.5f, 1.5f},     {3, 9.0f, 9.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.time);
        EXPECT_NEAR(WrapAnimationTime(range, c.mode, c.time), c.wrapped, 1e-6f);
    }
    // A clip whose keys all lie at one time repeats nothing rather than dividing by zero.
    EXPECT_EQ(WrapAnimationTime({0.0f, 0.0f}, kWrapLoop, 2.0f), 0.0f);
    EXPECT_EQ(WrapAnimationTime({0.0f, 0.0f}, kWrapPingPong, 2.0f), 0.0f);
}

class AnimationStateTest : public testing::Test
{
protected:
    void SetUp() override { FillRange(clip, 0.0f, 1.0f); }
    std::unique_ptr<AnimationState> Playing(int32_t mode)
    {
        auto state = std::make_unique<AnimationState>();
        state->Init(String("Run"), &clip, mode, false, 0.0);
        state->SetFlag(AnimationState::kEnabled, true);
        state->SetWeight(1.0f, false);
        return state;
    }

    AnimationClip clip;
};

TEST_F(AnimationStateTest, InitTakesTheClipsRangeAndStartsDisabledAtZero)
{
    AnimationState state;
    state.Init(String("Run"), &clip, kWrapLoop, true, 5.0);
    EXPECT_STREQ(state.GetName().c_str(), "Run");
    EXPECT_EQ(state.GetRange(), std::make_pair(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(state.GetLength(), 1.0f);
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_TRUE(state.IsClone());
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_EQ(state.GetChangeMask(), AnimationState::kChangedClip | AnimationState::kChangedLayer);
    EXPECT_EQ(state.GetStopTime(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(clip.GetStates().next, &state.m_ClipLink);
    // The first update advances from the clock given.
    state.UpdateTime(5.25);
    EXPECT_DOUBLE_EQ(state.GetTime(), 0.25);
}

// Each wrap mode's wrapped time after advancing 1.25 s of a 1 s clip at speed 1 (or -1).
TEST_F(AnimationStateTest, UpdatesWrapTheTimeByMode)
{
    const struct
    {
        const char* name;
        int32_t mode;
        float speed;
        float wrapped;
        bool enabledAfter;
    } cases[] = {
        {"loop repeats", kWrapLoop, 1.0f, 0.25f, true},
        {"ping-pong turns at the end", kWrapPingPong, 1.0f, 0.75f, true},
        {"clamp forever holds the end and plays on", kWrapClampForever, 1.0f, 1.0f, true},
        {"once stops at the end", kWrapOnce, 1.0f, 0.0f, false},
        {"default stops at the end", kWrapDefault, 1.0f, 0.0f, false},
        {"loop backwards", kWrapLoop, -1.0f, 0.75f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto state = Playing(c.mode);
        state->SetSpeed(c.speed);
        if (c.speed < 0.0f)
            state->SetTime(1.0);
        bool stopped = false;
        for (int step = 1; step <= 5; ++step)
            stopped = state->UpdateTime(0.25 * step) || stopped;
        EXPECT_NEAR(state->GetWrappedTime(), c.wrapped, 1e-5f);
        EXPECT_EQ(state->IsEnabled(), c.enabledAfter);
        EXPECT_EQ(stopped, !c.enabledAfter) << "a state that stops itself says so once";
    }
}

TEST_F(AnimationStateTest, AnUnknownWrapModeLogsAndLeavesTheTimeUnwrapped)
{
    ScopedLogCapture capture;
    auto state = Playing(3);
    state->UpdateTime(1.5);
    EXPECT_FLOAT_EQ(state->GetWrappedTime(), 1.5f);
    ASSERT_EQ(capture.entries.size(), 1u);
    EXPECT_EQ(capture.entries[0].message, "Unknown wrapMode");
}

TEST_F(AnimationStateTest, WeightFadesMoveAtTheirSpeedAndStopWhenAsked)
{
    auto fadingIn = Playing(kWrapLoop);
    fadingIn->SetWeight(0.0f, false);
    fadingIn->SetWeightTarget(1.0f, 0.5f, false);
    fadingIn->UpdateTime(0.25);
    EXPECT_NEAR(fadingIn->GetWeight(), 0.5f, 1e-6f) << "half way through a 0.5 s fade";
    fadingIn->UpdateTime(0.75);
    EXPECT_EQ(fadingIn->GetWeight(), 1.0f) << "a fade ends at its target";
    EXPECT_FALSE(fadingIn->IsFading());

    auto fadingOut = Playing(kWrapLoop);
    fadingOut->SetWeightTarget(0.0f, 0.5f, true);
    EXPECT_FALSE(fadingOut->UpdateTime(0.25));
    EXPECT_TRUE(fadingOut->UpdateTime(0.75)) << "stop-when-faded stops the state at the target";
    EXPECT_FALSE(fadingOut->IsEnabled());
    EXPECT_EQ(fadingOut->GetTime(), 0.0);

    // A fade of 0.001 s or less is immediate; a running fade to the same target keeps a faster speed.
    auto immediate = Playing(kWrapLoop);
    immediate->SetWeight(0.0f, false);
    immediate->SetWeightTarget(1.0f, 0.001f, false);
    EXPECT_FLOAT_EQ(immediate->GetFadeSpeed(), 100000.0f);
    immediate->SetWeightTarget(1.0f, 2.0f, false);
    EXPECT_FLOAT_EQ(immediate->GetFadeSpeed(), 100000.0f);
    immediate->UpdateTime(0.01);
    EXPECT_EQ(immediate->GetWeight(), 1.0f);
}

// A wrap mode 1 state with an end fade of 0.5 s starts fading 0.5 s before its end and runs out with the
// clip: a step that starts the fade advances it only by the part of the step past the fade's start.
TEST_F(AnimationStateTest, AnEndFadeRunsOutAtTheClipsEnd)
{
    auto state = Playing(kWrapOnce);
    state->SetEndFadeLength(0.5f);
    EXPECT_FALSE(state->UpdateTime(0.75));
    EXPECT_NEAR(state->GetWeight(), 0.5f, 1e-5f);
    EXPECT_TRUE(state->IsEnabled());
    EXPECT_FALSE(state->UpdateTime(1.0)) << "at the end the weight reaches 0 and the state stops next";
    EXPECT_NEAR(state->GetWeight(), 0.0f, 1e-6f);
    EXPECT_TRUE(state->UpdateTime(1.05));
    EXPECT_FALSE(state->IsEnabled());
    // The final sample shows the pose the state stopped at, at a tiny weight.
    state->BeginFinalSample();
    EXPECT_FLOAT_EQ(state->GetWrappedTime(), 1.0f);
    EXPECT_TRUE(state->IsEnabled());
    EXPECT_NEAR(state->GetWeight(), 0.0001001f, 1e-9f);
    state->EndFinalSample();
    EXPECT_FALSE(state->IsEnabled());
    EXPECT_EQ(state->GetWrappedTime(), 0.0f);
}

TEST_F(AnimationStateTest, StoppingAQueuedCloneMarksItForDestruction)
{
    auto clone = Playing(kWrapOnce);
    clone->SetFlag(AnimationState::kDestroyWhenStopped, true);
    clone->Stop();
    EXPECT_TRUE(clone->HasFlag(AnimationState::kMarkedForDestroy));
    auto idle = std::make_unique<AnimationState>();
    idle->Init(String("Idle"), &clip, kWrapOnce, true, 0.0);
    idle->SetFlag(AnimationState::kDestroyWhenStopped, true);
    idle->Stop();
    EXPECT_FALSE(idle->HasFlag(AnimationState::kMarkedForDestroy)) << "only an enabled clone";
}

// The clip's changes reach its states: a new range, then a null clip and an empty list when it goes.
TEST_F(AnimationStateTest, ClipChangesReachTheStatesThatPlayIt)
{
    AnimationClip::SetClipChangedCallback(&LegacyClipChangedCallback);
    {
        auto first = Playing(kWrapLoop);
        auto second = Playing(kWrapLoop);
        first->ClearChangeMask();
        FillRange(clip, 0.0f, 4.0f);
        EXPECT_EQ(first->GetRange(), std::make_pair(0.0f, 4.0f));
        EXPECT_EQ(second->GetRange(), std::make_pair(0.0f, 4.0f));
        EXPECT_EQ(first->GetChangeMask(), AnimationState::kChangedClip);
        clip.PrepareForDestroy();
        EXPECT_EQ(first->GetClip(), nullptr);
        EXPECT_EQ(second->GetClip(), nullptr);
        EXPECT_FALSE(first->m_ClipLink.IsAttached());
        EXPECT_EQ(clip.GetStates().next, &clip.GetStates());
    }
    AnimationClip::SetClipChangedCallback(nullptr);
    // A state that goes first leaves the clip's list.
    auto state = Playing(kWrapLoop);
    state.reset();
    EXPECT_EQ(clip.GetStates().next, &clip.GetStates());
}
} // namespace

/*
 * Steps animation clip playables by hand and through a director player, to pin down when their
 * time moves, which edits mark a graph as changed and where a playing graph is queued for
 * preparing. The first two tests call the nodes directly with a hand-filled frame or none; the
 * last one plays a root and reads the manager's entry counts. Nodes made with new are released
 * through DestroyTree, and one that has been disconnected needs a call of its own.
 */
#include "Runtime/Animation/AnimationPlayable.h"
#include "Tests/Runtime/Animation/Director/DirectorTestSupport.h"

namespace
{
using AnimationPlayables = DirectorFixture;

TEST_F(AnimationPlayables, AClipPlayableAdvancesOncePerFrameWhilePlaying)
{
    auto* clip = new AnimationClipPlayable();
    clip->SetTimeScale(0.5f);
    DirectorFrameData frame;
    struct Step
    {
        uint32_t frameID;
        double from;
        double to;
        int32_t state;
        float time;
    };
    // At time scale 0.5, frame 1 adds 0.5 * 1 = 0.5. The repeated frame ID and the paused frame
    // add nothing, and frame 3 adds 0.5 * 2 to reach 1.5.
    const Step kSteps[] = {
        {1, 0.0, 1.0, 1, 0.5f},
        {1, 1.0, 2.0, 1, 0.5f}, // the same frame again
        {2, 1.0, 2.0, 0, 0.5f}, // paused
        {3, 2.0, 4.0, 1, 1.5f},
    };
    for (const Step& step : kSteps)
    {
        clip->SetPlayState(step.state);
        frame.frameID = step.frameID;
        frame.previousTime = step.from;
        frame.time = step.to;
        clip->PrepareFrame(frame);
        EXPECT_FLOAT_EQ(float(clip->GetTime()), step.time) << step.frameID;
    }
    // The previous time is the value before the last advance, from 0.5 to 1.5.
    EXPECT_FLOAT_EQ(clip->GetPreviousTime(), 0.5f);
    clip->DestroyTree();
}

TEST_F(AnimationPlayables, SetTimeStopsAtTheClipAndScriptEditsMarkTheGraphChanged)
{
    auto* mixer = new AnimationClipPlayable();
    auto* clip = new AnimationClipPlayable();
    ASSERT_TRUE(AnimationPlayable::ConnectInternal(clip, mixer, -1, -1));
    EXPECT_FALSE(mixer->HasInputsChanged()) << "the engine's own edits are no change";
    mixer->SetTime(2.0);
    EXPECT_DOUBLE_EQ(mixer->GetTime(), 2.0);
    EXPECT_DOUBLE_EQ(clip->GetTime(), 0.0) << "no recursion";
    // From here clip is outside mixer's tree, hence its separate DestroyTree below.
    AnimationPlayable::DisconnectInternal(mixer, 0);
    auto* other = new AnimationClipPlayable();
    // A script's replace-input, both sides linked as a connect does.
    EXPECT_TRUE(Playable::Connect(other, mixer, -1, 0));
    EXPECT_TRUE(mixer->HasInputsChanged());
    AnimationPlayable::DisconnectInternal(mixer, 0);
    EXPECT_FALSE(mixer->HasInputsChanged());
    ASSERT_TRUE(AnimationPlayable::ConnectInternal(other, mixer, -1, 0));
    EXPECT_FALSE(mixer->HasInputsChanged());
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    mixer->CollectAnimationClips(clips);
    EXPECT_TRUE(clips.empty()) << "no clip set";
    mixer->DestroyTree();
    clip->DestroyTree();
}

TEST_F(AnimationPlayables, AGraphHoldingAnAnimationPlayableIsPreparedOnTheMainThread)
{
    RecordingPlayable root("root");
    auto* clip = new AnimationClipPlayable();
    ASSERT_TRUE(Playable::Connect(clip, &root, -1, -1));
    TestDirectorPlayer player;
    player.Play(&root, nullptr);
    EXPECT_EQ(Manager().GetPrepareEntryCount(2, false), 1u);
    EXPECT_EQ(Manager().GetPrepareEntryCount(2, true), 0u);
    player.Stop();
    Manager().RunPhase(2);
    clip->DestroyTree();
}
} // namespace

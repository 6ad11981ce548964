/*
 * Combines the outputs of constant leaves through mixer, layer mixer and pose playables, and
 * compares the result with numbers worked out from values, weights and defaults. Feed hangs leaves
 * below a node, and Process writes values, mask, root motion and human pose into the fixture's one
 * output. That output is built on the first call of Output() and then reused, so the flags in
 * m_Constant must be set before it. Nodes given memory by AllocateMemory are released with
 * ReleaseScriptHandle before DestroyTree.
 */
#include "Runtime/Animation/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Tests/Runtime/Animation/Director/DirectorTestSupport.h"
#include "Tests/Runtime/Animation/Runtime/ValueConstantBuilder.h"

namespace
{
using namespace trovant;

// A leaf that writes one value everywhere: every float, the position's x,
// marked; with motion, a step of that length; with a human pose, every hand
// muscle and the first body muscle.
class FixedPlayable : public AnimationPlayable
{
public:
    explicit FixedPlayable(float value) : m_Value(value) {}
    void Process(const PlayableEvalConstant& constant, const PlayableEvalInput&,
                 PlayableEvalOutput& output) override
    {
        // Counts evaluations, so that a test can tell an input that was skipped from one that was
        // evaluated and weighted away.
        ++processed;
        SetValueArrayMask(*output.mask, true);
        for (uint32_t i = 0; i < output.values->m_FloatCount; ++i)
            output.values->m_FloatValues[i] = m_Value;
        // Needs a layout with at least one position, since slot 0 is written without a look at the
        // count.
        output.values->m_PositionValues[0] = math::float4{m_Value, 0.0f, 0.0f, 0.0f};
        if (output.motion != nullptr)
        {
            // Reset first, because only the time step and the translation are set below.
            MotionOutputReset(*output.motion);
            output.motion->m_DeltaTime = 1.0f;
            output.motion->m_MotionX.t = math::float4{m_Value, 0.0f, 0.0f, 0.0f};
        }
        // The flag stands in for a null check: an output used with a humanoid constant must have
        // been created with a human pose.
        if (constant.humanoid)
        {
            HumanPoseClear(*output.humanPose);
            output.humanPose->m_DoFArray[0] = m_Value;
            for (float& dof : output.humanPose->m_LeftHandPose.m_DoFArray)
                dof = m_Value;
            for (float& dof : output.humanPose->m_RightHandPose.m_DoFArray)
                dof = m_Value;
        }
    }
    float m_Value;
    int processed = 0;
};

// Values {float, float, position}; defaults 10, 20 and (30, 0, 0).
class MixerPlayables : public DirectorFixture
{
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // The order fixes the layout that the tests index: floats 0 and 1, then position 0.
        m_ValueConstant = BuildValueConstant({kFloatType, kFloatType, kPositionType}, m_Allocator);
        m_Defaults = CreateValueArray(*m_ValueConstant, m_Allocator);
        m_Defaults->m_FloatValues[0] = 10.0f;
        m_Defaults->m_FloatValues[1] = 20.0f;
        m_Defaults->m_PositionValues[0] = math::float4{30.0f, 0.0f, 0.0f, 0.0f};
        // The constant only points at the layout and the defaults. The fixture owns both and frees
        // them in TearDown.
        m_Constant.valueConstant = m_ValueConstant;
        m_Constant.defaults = m_Defaults;
    }
    void TearDown() override
    {
        // Freed in reverse order of creation, so the layout goes after the arrays built from it.
        DestroyPlayableEvalOutput(m_Output, m_Allocator);
        DestroyValueArray(m_Defaults, m_Allocator);
        DestroyValueArrayConstant(m_ValueConstant, m_Allocator);
        DirectorFixture::TearDown();
    }
    PlayableEvalOutput& Output()
    {
        // Created late so that a test can still choose root motion or a human pose. Changing those
        // flags after the first call does not reshape the output.
        if (m_Output == nullptr)
            m_Output = CreatePlayableEvalOutput(*m_ValueConstant, m_Constant.rootMotion, m_Constant.humanoid,
                                                m_Constant.noSecondHumanPose, m_Allocator);
        return *m_Output;
    }
    // Leaves of the given values and weights below node.
    std::vector<FixedPlayable*> Feed(AnimationPlayable* node,
                                     std::initializer_list<std::pair<float, float>> leaves)
    {
        std::vector<FixedPlayable*> made;
        for (const auto& [value, weight] : leaves)
        {
            // Allocated with new because the leaves become part of the node's tree; the tests
            // delete none of them and call DestroyTree on the node.
            auto* leaf = new FixedPlayable(value);
            // A port of -1 appends, so the new leaf is the last input and gets its weight there. A
            // further Feed call on the same node continues the numbering.
            EXPECT_TRUE(AnimationPlayable::ConnectInternal(leaf, node, -1, -1));
            Playable::SetInputWeight(node, node->GetInputCount() - 1, weight);
            made.push_back(leaf);
        }
        return made;
    }

    memory::TrovantAllocator m_Allocator{kMemAnimation};
    ValueArrayConstant* m_ValueConstant = nullptr;
    ValueArray* m_Defaults = nullptr;
    PlayableEvalConstant m_Constant;
    PlayableEvalInput m_Input;
    PlayableEvalOutput* m_Output = nullptr;
};

// Weights that sum below 1 are completed with defaults, above 1 used as
// they are; nothing weighted writes nothing.
TEST_F(MixerPlayables, AMixerSumsWeightedInputsWithoutNormalising)
{
    struct Case
    {
        std::vector<std::pair<float, float>> leaves;
        bool marked;
        float first;    // the first float
        float position; // the position's x
    };
    // In the first case the missing 0.5 comes from the defaults: 2 + 5 = 7 for the float and 2 +
    // 15 = 17 for the position. The second sums to 1.4 and gives 2.8 + 1.4 = 4.2, where
    // normalising would give 3. In the last, the input of weight 0 leaves 0.5 to the defaults: 1 +
    // 2 + 5 = 8.
    const Case kCases[] = {
        {{{4.0f, 0.5f}}, true, 0.5f * 4.0f + 0.5f * 10.0f, 0.5f * 4.0f + 0.5f * 30.0f},
        {{{4.0f, 0.7f}, {2.0f, 0.7f}}, true, 0.7f * 4.0f + 0.7f * 2.0f, 0.7f * 4.0f + 0.7f * 2.0f},
        {{{4.0f, 1.0f}}, true, 4.0f, 4.0f},
        {{{4.0f, 0.0f}, {2.0f, 0.0f}}, false, 0.0f, 0.0f},
        {{}, false, 0.0f, 0.0f},
        {{{4.0f, 0.25f}, {2.0f, 0.0f}, {8.0f, 0.25f}}, true, 1.0f + 2.0f + 5.0f, 1.0f + 2.0f + 15.0f},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.leaves.size() << " " << c.first);
        auto* mixer = new AnimationMixerPlayable();
        for (const auto& leaf : c.leaves)
            Feed(mixer, {leaf});
        // Every entry starts marked, so an unmarked result shows that the mixer cleared the mask
        // itself.
        SetValueArrayMask(*Output().mask, true);
        mixer->Process(m_Constant, m_Input, Output());
        EXPECT_EQ(Output().mask->m_FloatValues[0], c.marked);
        EXPECT_EQ(Output().mask->m_PositionValues[0], c.marked);
        // Values are compared only where the mask marks them, since an unmarked entry makes no
        // promise about its value.
        if (c.marked)
        {
            EXPECT_NEAR(Output().values->m_FloatValues[0], c.first, 1e-5f);
            EXPECT_NEAR(Output().values->m_PositionValues[0].x, c.position, 1e-5f);
        }
        mixer->DestroyTree();
    }
}

// Root motion of a partly weighted mix is the weighted sum; the weights 0 of
// a paused input never reach it.
TEST_F(MixerPlayables, AMixerBlendsRootMotionByWeight)
{
    m_Constant.rootMotion = true;
    auto* mixer = new AnimationMixerPlayable();
    std::vector<FixedPlayable*> leaves = Feed(mixer, {{2.0f, 0.25f}, {4.0f, 0.5f}, {8.0f, 0.0f}});
    mixer->Process(m_Constant, m_Input, Output());
    // This gives 0.5 + 2 = 2.5. The weights sum to 0.75, and unlike the values, motion is not
    // completed from any default.
    EXPECT_NEAR(Output().motion->m_MotionX.t.x, 0.25f * 2.0f + 0.5f * 4.0f, 1e-5f);
    EXPECT_EQ(leaves[2]->processed, 0) << "weight 0 is not evaluated";
    mixer->DestroyTree();
}

// A mixer whose memory is allocated keeps its scratch output from frame to
// frame; every frame must still blend as with a new one: an input that writes
// nothing adds nothing, whatever an earlier frame's inputs wrote.
TEST_F(MixerPlayables, AKeptScratchBlendsEachFrameAsANewOneWould)
{
    // Indexed by the bool of the loop: 0 for temporary scratch, 1 for kept scratch.
    std::vector<float> results[2];
    for (const bool allocated : {false, true})
    {
        SCOPED_TRACE(allocated ? "kept scratch" : "temporary scratch");
        auto* mixer = new AnimationMixerPlayable();
        Feed(mixer, {{4.0f, 0.5f}});
        // The base class serves as the input that writes nothing. It keeps weight 0.5 on port 1
        // throughout, so the mixer has a weighted input in each frame.
        auto* silent = new AnimationPlayable();
        ASSERT_TRUE(AnimationPlayable::ConnectInternal(silent, mixer, -1, -1));
        Playable::SetInputWeight(mixer, 1, 0.5f);
        if (allocated)
            mixer->AllocateMemory(m_Constant);
        // The middle frame is the critical one: only the silent input has weight, so a mask left
        // in the scratch by the first frame would wrongly mark the output. The third frame brings
        // the writer back with another weight.
        for (const float writerWeight : {0.5f, 0.0f, 0.25f})
        {
            Playable::SetInputWeight(mixer, 0, writerWeight);
            mixer->Process(m_Constant, m_Input, Output());
            const bool marked = Output().mask->m_FloatValues[0];
            EXPECT_EQ(marked, writerWeight > 0.0f);
            // An unmarked frame is recorded as -1, which keeps one entry per frame in both lists
            // so that they can be compared as a whole.
            results[allocated].push_back(marked ? Output().values->m_FloatValues[0] : -1.0f);
        }
        if (allocated)
            mixer->ReleaseScriptHandle();
        mixer->DestroyTree();
    }
    EXPECT_EQ(results[0], results[1]);
}

// Layers are applied in port order to the result so far. An override layer moves it towards its
// own value by its weight, 4 + 0.5 * (2 - 4) = 3, and an additive one adds its weighted value, 4 +
// 0.5 * 2 = 5. The first layer counts in full: at weight 0.5 it still gives 4 and takes nothing
// from the default of 10.
TEST_F(MixerPlayables, LayersOverrideAndAddInPortOrder)
{
    struct Case
    {
        std::vector<std::pair<float, float>> layers; // value, weight
        std::vector<uint8_t> additive;
        float first;
    };
    const Case kCases[] = {
        {{{4.0f, 0.0f}}, {0}, 4.0f},                  // a single layer, whatever its weight
        {{{4.0f, 1.0f}, {2.0f, 0.0f}}, {0, 0}, 4.0f}, // weight 0 contributes nothing
        {{{4.0f, 1.0f}, {2.0f, 0.5f}}, {0, 0}, 4.0f + 0.5f * (2.0f - 4.0f)}, // override by half
        {{{4.0f, 1.0f}, {2.0f, 0.5f}}, {0, 1}, 4.0f + 0.5f * 2.0f},          // added by half
        {{{4.0f, 0.5f}, {2.0f, 1.0f}}, {0, 0}, 2.0f},                        // full override
        {{{4.0f, 0.5f}}, {0}, 4.0f},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.layers.size() << " " << c.first);
        auto* mixer = new AnimationLayerMixerPlayable();
        std::vector<FixedPlayable*> leaves;
        for (const auto& layer : c.layers)
            leaves.push_back(Feed(mixer, {layer})[0]);
        // Layer settings belong to ports, so they can be set only after the leaves are connected.
        for (size_t i = 0; i < c.additive.size(); ++i)
            mixer->GetLayer(int32_t(i)).additive = c.additive[i];
        mixer->AllocateMemory(m_Constant);
        mixer->Process(m_Constant, m_Input, Output());
        EXPECT_TRUE(Output().mask->m_FloatValues[0]);
        EXPECT_NEAR(Output().values->m_FloatValues[0], c.first, 1e-5f);
        // The first layer is evaluated exactly once, also in the case where its weight is 0.
        EXPECT_EQ(leaves[0]->processed, 1);
        mixer->ReleaseScriptHandle();
        mixer->DestroyTree();
    }
}

// An additive layer never moves the root, and a hand the avatar lacks is not
// blended even where a layer's mask asks for it.
TEST_F(MixerPlayables, AdditiveLayersLeaveRootMotionAndMissingHandsAreNotBlended)
{
    Human human;
    human.m_HasLeftHand = 0;
    human.m_HasRightHand = 1;
    AvatarConstant avatar;
    // The avatar refers to the local human and the constant to the local avatar, so both must stay
    // alive until Process has run.
    avatar.m_Human.Set(&human);
    m_Constant.avatar = &avatar;
    m_Constant.rootMotion = true;
    m_Constant.humanoid = true;
    auto* mixer = new AnimationLayerMixerPlayable();
    Feed(mixer, {{3.0f, 1.0f}, {5.0f, 1.0f}});
    // Both layers ask for root motion, so only the additive flag can keep the second one's 5 out
    // of the result.
    mixer->GetLayer(0).rootMotion = 1;
    mixer->GetLayer(1).rootMotion = 1;
    mixer->GetLayer(1).additive = 1;
    // Asks for both hands, so a left hand that stays at 0 is due to the avatar and not to the
    // mask.
    const HumanPoseMask full = FullHumanPoseMask();
    mixer->GetLayer(0).humanMask = &full;
    mixer->AllocateMemory(m_Constant);
    mixer->Process(m_Constant, m_Input, Output());
    EXPECT_FLOAT_EQ(Output().motion->m_MotionX.t.x, 3.0f) << "the override layer's root motion only";
    // Override 3 plus additive 5 gives 8 for the right hand, and for the body muscle below. The
    // leaves write the same numbers to the left hand, which still ends at 0.
    EXPECT_FLOAT_EQ(Output().humanPose->m_RightHandPose.m_DoFArray[0], 8.0f);
    EXPECT_FLOAT_EQ(Output().humanPose->m_LeftHandPose.m_DoFArray[0], 0.0f);
    EXPECT_FLOAT_EQ(Output().humanPose->m_DoFArray[0], 8.0f);
    mixer->ReleaseScriptHandle();
    mixer->DestroyTree();
}

// The pose playable keeps what it captured at the first pre-process with an
// output and replays it on every evaluation.
TEST_F(MixerPlayables, APosePlayableReplaysWhatItCaptured)
{
    m_Constant.rootMotion = true;
    auto* pose = new AnimationPosePlayable();
    pose->AllocateMemory(m_Constant);
    pose->RequestCapture();
    // Without an output the request is not used up; it waits for the next pre-process that has
    // one.
    pose->PreProcess(m_Constant, nullptr);
    EXPECT_TRUE(pose->IsCapturePending()) << "no output to capture";
    // Lives on the stack and is called directly. It is never connected to a node, so no
    // DestroyTree reaches it.
    FixedPlayable source(6.0f);
    source.Process(m_Constant, m_Input, Output());
    pose->PreProcess(m_Constant, &Output());
    EXPECT_FALSE(pose->IsCapturePending());
    // Each round puts other values into the output and pre-processes again. With no new request
    // pending this must not capture, so Process has to bring back the 6.
    for (float overwritten : {1.0f, 2.0f, 3.0f})
    {
        FixedPlayable(overwritten).Process(m_Constant, m_Input, Output());
        pose->PreProcess(m_Constant, &Output());
        pose->Process(m_Constant, m_Input, Output());
        // The second float has the default 20 and was just overwritten with 1, 2 or 3, so a 6 can
        // only come from the capture.
        EXPECT_FLOAT_EQ(Output().values->m_FloatValues[1], 6.0f);
        EXPECT_FLOAT_EQ(Output().motion->m_MotionX.t.x, 6.0f);
        EXPECT_TRUE(Output().mask->m_FloatValues[1]);
    }
    pose->ReleaseScriptHandle();
    pose->DestroyTree();
}
} // namespace

/*
 * Adds up the results of the weighted inputs and completes the sum with defaults. Process first
 * counts the inputs of positive weight and handles the cases of none and of a single full weight
 * without blending. Otherwise it prepares the output for summing, picks the kept scratch records
 * or temporary ones, and hands over to Blend. There each input evaluates into the same scratch,
 * which is added to the output before the next input overwrites it.
 */
#include "Runtime/Animation/AnimationMixerPlayable.h"

#include "Runtime/Animation/Runtime/ValueArrayBlend.h"

using namespace trovant;

namespace
{
// Records made from one constant have equal section counts; the kept scratch
// serves an evaluation only when its layout is the output's.
template <typename A, typename B> bool SameSections(const A& a, const B& b)
{
    return a.m_IntCount == b.m_IntCount && a.m_FloatCount == b.m_FloatCount &&
           a.m_PositionCount == b.m_PositionCount && a.m_QuaternionCount == b.m_QuaternionCount &&
           a.m_ScaleCount == b.m_ScaleCount;
}

// The kept records were sized for the constant given to AllocateMemory, while Process may be
// called with another. Besides equal section counts, the motion and pose parts must be present
// exactly when this evaluation calls for them; a surplus part also makes the scratch unfit.
bool ScratchFits(const PlayableEvalOutput* scratch, const ValueArrayWeight* sums,
                 const PlayableEvalConstant& constant, const PlayableEvalOutput& output)
{
    const bool motion = constant.rootMotion || constant.humanoid;
    return scratch != nullptr && sums != nullptr && SameSections(*scratch->values, *output.values) &&
           scratch->values->m_BoolCount == output.values->m_BoolCount &&
           SameSections(*scratch->mask, *output.mask) && SameSections(*sums, *output.values) &&
           (scratch->motion != nullptr) == motion && (scratch->humanPose != nullptr) == constant.humanoid &&
           (scratch->secondHumanPose != nullptr) == (constant.humanoid && !constant.noSecondHumanPose);
}
} // namespace

AnimationMixerPlayable::~AnimationMixerPlayable()
{
    FreeScratch();
}

void AnimationMixerPlayable::FreeScratch()
{
    // Both pointers are nulled after destruction, so the release followed by the destructor, or a
    // new allocation, does not destroy the records twice.
    DestroyPlayableEvalOutput(m_Scratch, m_Allocator);
    m_Scratch = nullptr;
    if (m_Sums != nullptr)
        DestroyValueArrayWeight(m_Sums, m_Allocator);
    m_Sums = nullptr;
}

void AnimationMixerPlayable::AllocateMemory(const PlayableEvalConstant& constant)
{
    // Without a value constant nothing can be sized, yet the node still counts as allocated. The
    // scratch then stays null and Process falls back to temporary records.
    if (!m_MemoryAllocated && constant.valueConstant != nullptr)
    {
        FreeScratch();
        m_Scratch = CreatePlayableEvalOutput(*constant.valueConstant, constant.rootMotion, constant.humanoid,
                                             constant.noSecondHumanPose, m_Allocator);
        m_Sums = CreateValueArrayWeight(*constant.valueConstant, m_Allocator);
    }
    m_MemoryAllocated = 1;
}

void AnimationMixerPlayable::ReleaseScriptHandle()
{
    if (m_MemoryAllocated)
        FreeScratch();
    AnimationPlayable::ReleaseScriptHandle();
}

void AnimationMixerPlayable::Process(const PlayableEvalConstant& constant, const PlayableEvalInput& input,
                                     PlayableEvalOutput& output)
{
    // Inputs of positive weight, in port order; a first pass counts them so
    // that nothing is collected.
    auto weighted = [this](int32_t i) { return GetInput(i) != nullptr && GetInputWeightAt(i) > 0.0f; };
    const int32_t inputCount = GetInputCount();
    int32_t count = 0;
    // Ends up as the last weighted input, so it identifies the only one just when count is 1.
    int32_t single = -1;
    for (int32_t i = 0; i < inputCount; ++i)
    {
        if (weighted(i))
        {
            ++count;
            single = i;
        }
    }
    // Weights 0, 1, 0 give count 1 and single 1, and that input writes directly into the output. A
    // lone weight of 0.5 does not qualify: it has to be blended so that defaults can supply the
    // other half.
    if (count == 1 && GetInputWeightAt(single) == 1.0f)
    {
        static_cast<AnimationPlayable*>(GetInput(single))->Process(constant, input, output);
        return;
    }
    const bool motion = constant.rootMotion || constant.humanoid;
    // The blend relies on an empty mask to see which values have been fed, and with no weighted
    // input the empty mask is itself the answer: nothing was written.
    ClearValueArrayMask(*output.mask);
    if (count == 0)
    {
        if (motion)
            MotionOutputReset(*output.motion);
        if (constant.humanoid)
        {
            HumanPoseClear(*output.humanPose);
            if (output.secondHumanPose != nullptr)
                HumanPoseClear(*output.secondHumanPose);
        }
        return;
    }
    // These outputs are summed into below, so they are prepared as an empty sum, unlike the
    // finished resting state that the branch without inputs leaves.
    if (motion)
        MotionOutputClear(*output.motion);
    if (constant.humanoid)
    {
        HumanPoseZero(*output.humanPose);
        if (output.secondHumanPose != nullptr)
            HumanPoseZero(*output.secondHumanPose);
    }
    // The kept scratch still holds what the previous evaluation left, so its mask, motion and
    // poses are reset before use. The sums are passed on as they are.
    if (ScratchFits(m_Scratch, m_Sums, constant, output))
    {
        // As a new scratch: an input that writes nothing adds nothing.
        ClearValueArrayMask(*m_Scratch->mask);
        if (m_Scratch->motion != nullptr)
            MotionOutputReset(*m_Scratch->motion);
        if (m_Scratch->humanPose != nullptr)
            *m_Scratch->humanPose = HumanPose();
        if (m_Scratch->secondHumanPose != nullptr)
            *m_Scratch->secondHumanPose = HumanPose();
        Blend(constant, input, output, *m_Scratch, *m_Sums);
        return;
    }
    // Temporary records are made and destroyed within this call, through the same allocator. This
    // path needs a value constant, which it dereferences.
    memory::TrovantAllocator temp(kMemTempAlloc);
    ValueArrayWeight* sums = CreateValueArrayWeight(*constant.valueConstant, temp);
    PlayableEvalOutput* scratch = CreatePlayableEvalOutput(
        *constant.valueConstant, constant.rootMotion, constant.humanoid, constant.noSecondHumanPose, temp);
    Blend(constant, input, output, *scratch, *sums);
    DestroyPlayableEvalOutput(scratch, temp);
    DestroyValueArrayWeight(sums, temp);
}

// The weighted sum itself; sums need no clearing, a value's weight starting
// when the value is first fed.
void AnimationMixerPlayable::Blend(const PlayableEvalConstant& constant, const PlayableEvalInput& input,
                                   PlayableEvalOutput& output, PlayableEvalOutput& scratch,
                                   ValueArrayWeight& sums)
{
    const bool motion = constant.rootMotion || constant.humanoid;
    // Without a mask from the caller the whole body takes part.
    const HumanPoseMask humanMask = input.humanMask != nullptr ? *input.humanMask : FullHumanPoseMask();
    float total = 0.0f;
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        const float w = GetInputWeightAt(i);
        // The same test as in the counting pass of Process, so both see the same inputs; a NaN
        // weight fails it as well.
        if (GetInput(i) == nullptr || !(w > 0.0f))
            continue;
        total += w;
        static_cast<AnimationPlayable*>(GetInput(i))->Process(constant, input, scratch);
        // The sums track a weight for each value, because an input may write only some of them. A
        // value fed 4 at weight 0.5 and 8 at 0.25 sums to 4 with weight 0.75; a default of 10 then
        // fills the missing 0.25, giving 6.5.
        AccumulateValueArray(*output.values, sums, *output.mask, *scratch.values, *scratch.mask, w);
        if (motion)
            MotionOutputAccumulate(*output.motion, *scratch.motion, constant.rootMotion, constant.humanoid,
                                   humanMask, w);
        if (constant.humanoid)
        {
            HumanPoseAccumulate(*output.humanPose, *scratch.humanPose, w);
            if (output.secondHumanPose != nullptr && scratch.secondHumanPose != nullptr)
                HumanPoseAccumulate(*output.secondHumanPose, *scratch.secondHumanPose, w);
        }
    }
    // Completion has to wait until every input is in, since only then is the missing weight of a
    // value known.
    FinishValueArrayBlend(*output.values, *output.mask, sums, constant.defaults);
    // Motion and poses have no weight per value, so they are finished with the total of all inputs
    // used. Weights 0.5 and 0.25 pass 0.75 here.
    if (motion)
        MotionOutputFinishAccumulate(*output.motion, constant.rootMotion, constant.humanoid, humanMask,
                                     total);
    if (constant.humanoid)
    {
        HumanPoseFinishAccumulate(*output.humanPose, total);
        if (output.secondHumanPose != nullptr)
            HumanPoseFinishAccumulate(*output.secondHumanPose, total);
    }
}

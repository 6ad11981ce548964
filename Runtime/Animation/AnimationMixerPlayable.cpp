#include "Runtime/Animation/AnimationMixerPlayable.h"

#include "Runtime/Animation/Runtime/ValueArrayBlend.h"

using namespace trovant;

void AnimationMixerPlayable::Process(const PlayableEvalConstant& constant, const PlayableEvalInput& input,
                                     PlayableEvalOutput& output)
{
    // Inputs of positive weight, in port order; a first pass counts them so
    // that nothing is collected.
    auto weighted = [this](int32_t i) { return GetInput(i) != nullptr && GetInputWeightAt(i) > 0.0f; };
    const int32_t inputCount = GetInputCount();
    int32_t count = 0;
    int32_t single = -1;
    for (int32_t i = 0; i < inputCount; ++i)
    {
        if (weighted(i))
        {
            ++count;
            single = i;
        }
    }
    if (count == 1 && GetInputWeightAt(single) == 1.0f)
    {
        static_cast<AnimationPlayable*>(GetInput(single))->Process(constant, input, output);
        return;
    }
    const bool motion = constant.rootMotion || constant.humanoid;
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
    if (motion)
        MotionOutputClear(*output.motion);
    if (constant.humanoid)
    {
        HumanPoseZero(*output.humanPose);
        if (output.secondHumanPose != nullptr)
            HumanPoseZero(*output.secondHumanPose);
    }
    memory::TrovantAllocator temp(kMemTempAlloc);
    ValueArrayWeight* sums = CreateValueArrayWeight(*constant.valueConstant, temp);
    PlayableEvalOutput* scratch = CreatePlayableEvalOutput(
        *constant.valueConstant, constant.rootMotion, constant.humanoid, constant.noSecondHumanPose, temp);
    const HumanPoseMask humanMask = input.humanMask != nullptr ? *input.humanMask : FullHumanPoseMask();
    float total = 0.0f;
    for (int32_t i = 0; i < inputCount; ++i)
    {
        if (!weighted(i))
            continue;
        const float w = GetInputWeightAt(i);
        total += w;
        static_cast<AnimationPlayable*>(GetInput(i))->Process(constant, input, *scratch);
        AccumulateValueArray(*output.values, *sums, *output.mask, *scratch->values, *scratch->mask, w);
        if (motion)
            MotionOutputAccumulate(*output.motion, *scratch->motion, constant.rootMotion, constant.humanoid,
                                   humanMask, w);
        if (constant.humanoid)
        {
            HumanPoseAccumulate(*output.humanPose, *scratch->humanPose, w);
            if (output.secondHumanPose != nullptr && scratch->secondHumanPose != nullptr)
                HumanPoseAccumulate(*output.secondHumanPose, *scratch->secondHumanPose, w);
        }
    }
    FinishValueArrayBlend(*output.values, *output.mask, *sums, constant.defaults);
    if (motion)
        MotionOutputFinishAccumulate(*output.motion, constant.rootMotion, constant.humanoid, humanMask,
                                     total);
    if (constant.humanoid)
    {
        HumanPoseFinishAccumulate(*output.humanPose, total);
        if (output.secondHumanPose != nullptr)
            HumanPoseFinishAccumulate(*output.secondHumanPose, total);
    }
    DestroyPlayableEvalOutput(scratch, temp);
    DestroyValueArrayWeight(sums, temp);
}

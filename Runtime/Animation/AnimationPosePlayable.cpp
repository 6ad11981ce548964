/*
 * Replays one stored pose as the node's whole evaluation. AllocateMemory makes the buffer, a
 * PreProcess with a capture pending fills it from the output it is given, and Process copies it
 * out; without a buffer both copies are skipped.
 */
#include "Runtime/Animation/AnimationPosePlayable.h"

using namespace trovant;

AnimationPosePlayable::~AnimationPosePlayable()
{
    FreePose();
}

void AnimationPosePlayable::FreePose()
{
    DestroyPlayableEvalOutput(m_Pose, m_Allocator);
    m_Pose = nullptr;
}

void AnimationPosePlayable::AllocateMemory(const PlayableEvalConstant& constant)
{
    // A repeated call keeps the existing buffer and the pose in it.
    if (!m_MemoryAllocated)
        m_Pose = CreatePlayableEvalOutput(*constant.valueConstant, constant.rootMotion, constant.humanoid,
                                          constant.noSecondHumanPose, m_Allocator);
    m_MemoryAllocated = 1;
}

void AnimationPosePlayable::Process(const PlayableEvalConstant& constant, const PlayableEvalInput& input,
                                    PlayableEvalOutput& output)
{
    if (m_Pose == nullptr)
        return;
    CopyPlayableEvalOutput(*m_Pose, output, constant.rootMotion, constant.humanoid,
                           input.humanMask != nullptr ? *input.humanMask : FullHumanPoseMask());
}

void AnimationPosePlayable::PreProcess(const PlayableEvalConstant& constant, PlayableEvalOutput* output)
{
    // The request stays pending until an output and a buffer are both present.
    if (m_CapturePending && output != nullptr && m_Pose != nullptr)
    {
        // Captured with the full mask, so Process can later apply whichever mask its input
        // carries.
        CopyPlayableEvalOutput(*output, *m_Pose, constant.rootMotion, constant.humanoid, FullHumanPoseMask());
        m_CapturePending = 0;
    }
    AnimationPlayable::PreProcess(constant, output);
}

void AnimationPosePlayable::ReleaseScriptHandle()
{
    if (m_MemoryAllocated)
        FreePose();
    AnimationPlayable::ReleaseScriptHandle();
}

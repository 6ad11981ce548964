#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

// Holds a pose: the first PreProcess that carries an output after a capture
// was asked for copies that output, and every evaluation replays it.
class AnimationPosePlayable : public AnimationPlayable
{
public:
    ~AnimationPosePlayable() override;

    void AllocateMemory(const PlayableEvalConstant& constant) override;
    void Process(const PlayableEvalConstant& constant, const PlayableEvalInput& input,
                 PlayableEvalOutput& output) override;
    void PreProcess(const PlayableEvalConstant& constant, PlayableEvalOutput* output) override;
    void ReleaseScriptHandle() override;

    // Asked by the state machine when it freezes an interrupted transition.
    void RequestCapture() { m_CapturePending = 1; }
    bool IsCapturePending() const { return m_CapturePending != 0; }

private:
    void FreePose();

    PlayableEvalOutput* m_Pose = nullptr;
};

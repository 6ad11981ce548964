#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

// Blends its inputs by their port weights into one output: the weighted sum
// of every input of positive weight, completed with default values (and
// identity rotations) where the weights sum below 1, never divided by the
// total. A single input of weight exactly 1 passes straight through. Each
// input evaluates into a scratch output that the node keeps from its memory
// allocation to its release, so a frame allocates nothing; evaluated without
// it (or with records of another layout) it takes temporary ones.
class AnimationMixerPlayable : public AnimationPlayable
{
public:
    ~AnimationMixerPlayable() override;

    void AllocateMemory(const PlayableEvalConstant& constant) override;
    void Process(const PlayableEvalConstant& constant, const PlayableEvalInput& input,
                 PlayableEvalOutput& output) override;
    void ReleaseScriptHandle() override;

private:
    void FreeScratch();
    void Blend(const PlayableEvalConstant& constant, const PlayableEvalInput& input,
               PlayableEvalOutput& output, PlayableEvalOutput& scratch, trovant::ValueArrayWeight& sums);

    PlayableEvalOutput* m_Scratch = nullptr;
    trovant::ValueArrayWeight* m_Sums = nullptr;
};

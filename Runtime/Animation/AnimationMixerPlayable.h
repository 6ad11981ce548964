#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

// Blends its inputs by their port weights into one output: the weighted sum
// of every input of positive weight, completed with default values (and
// identity rotations) where the weights sum below 1, never divided by the
// total. A single input of weight exactly 1 passes straight through.
class AnimationMixerPlayable : public AnimationPlayable
{
public:
    void Process(const PlayableEvalConstant& constant, const PlayableEvalInput& input,
                 PlayableEvalOutput& output) override;
};

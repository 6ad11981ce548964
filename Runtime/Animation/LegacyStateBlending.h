#pragma once

#include <cstddef>
#include <cstdint>

class AnimationState;

// The blend weights of one curve: states grouped by layer in list order (a state that takes part and whose
// layer differs from the previous state's starts the next group); each group takes what the groups before
// it left (weights summing above 1 scaled to 1), and the weights used are normalised to sum to 1 (all 0 when
// their total is 0.0001 or less). takesPart[i] false gives state i weight 0.
void ComputeLayerWeights(AnimationState* const* states, const bool* takesPart, size_t count, float* weights);

// The blending order: higher layers first, then names in descending byte order.
bool CompareStatesForBlending(const AnimationState& a, const AnimationState& b);

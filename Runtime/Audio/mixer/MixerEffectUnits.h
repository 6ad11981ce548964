#pragma once

#include "Runtime/Audio/AudioEffectDefinition.h"

#include <cstdint>

// The engine's own effects that a mixer places in its groups, run as kit
// units through the effect adapter (AudioEffectWrapper):
// - "Duck Volume": a compressor whose level detector listens to its
//   side-chain buffer (what sends fill) mixed with its input; seven
//   parameters (threshold, ratio, attack, release, make-up gain, knee,
//   side-chain mix); its float buffer is the meter pair (level, gain) in dB.
// - "Send": adds its input, scaled by a level ramped over each block towards
//   its target, into the side-chain buffer of a receiving unit; its effect
//   data is that level (MixerSendLevel), which the mixer owns.
// - "Receive": adds its side-chain buffer to its input; the adapter clears
//   the buffer after each block, so what a send adds is heard once.
// The process functions run on the mixing thread without allocating or
// locking; the definitions are built once and never change.

// Duck Volume's effect data: made zeroed by its create function, freed by its release function.
struct DuckVolumeData
{
    float level;     // the detector's mean-square follower (power)
    float gain;      // the gain applied to the last sample (linear)
    float threshold; // dB
    float ratio;
    float attackTime;   // s
    float releaseTime;  // s
    float makeUpGain;   // dB
    float knee;         // dB
    float sideChainMix; // 0..1
    uint32_t padding[7];
};
static_assert(sizeof(DuckVolumeData) == 64, "the effect data the definition's create allocates");

// A send's level: the target it ramps to over each block, and where the ramp has reached.
struct MixerSendLevel
{
    float target = 0.0f;
    float current = 0.0f;
};

const AudioEffectDefinition& GetDuckVolumeDefinition();
const AudioEffectDefinition& GetSendDefinition();
const AudioEffectDefinition& GetReceiveDefinition();

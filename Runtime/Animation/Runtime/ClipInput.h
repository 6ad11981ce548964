#pragma once

#include <cstdint>

// What a clip playable tells one evaluation of its clip: where it is now and
// was before (normalized times, 0 at the clip's start and 1 at its stop), the
// body part and time a target match asks for, the playback speed (only its
// sign and size matter), whether the evaluation mirrors, and an extra cycle
// offset added to the clip's own.
namespace trovant
{

struct ClipInput
{
    float m_NormalizedTime = 0.0f;
    float m_PreviousTime = 0.0f;
    int32_t m_TargetIndex =
        0; // 0 motion, 1 body root, 2-5 the goals left foot, right foot, left hand, right hand
    float m_TargetTime = 1.0f; // normalized; exactly 1 reports the stop transforms
    float m_PlaybackSpeed = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
};

} // namespace trovant

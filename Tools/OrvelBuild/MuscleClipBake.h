#pragma once

#include "Tools/OrvelBuild/ManifestKeys.h"

#include <span>
#include <string>

#include <toml++/toml.h>

class AnimationClip;

// The muscle clip of an animator clip, baked from its keyframe curves: each
// transform path's positions, rotations and scales and each float curve
// become bound curves (streamed cubic segments, dense rows at a fixed rate, or
// constants), humanoid attributes of the Animator find their curves through
// the index table, and the start values, start transforms, delta pose and
// average speeds come from the curves at the clip's start and stop. The
// constant is laid out in one block (its size is m_MuscleClipSize) in the
// clip's allocator.
struct MuscleClipSettings
{
    bool loopTime = false;
    bool loopBlend = false;
    bool loopBlendOrientation = false;
    bool loopBlendPositionY = false;
    bool loopBlendPositionXZ = false;
    bool keepOriginalOrientation = false;
    bool keepOriginalPositionY = true;
    bool keepOriginalPositionXZ = false;
    bool heightFromFeet = false;
    bool mirror = false;
    float cycleOffset = 0.0f;
    float level = 0.0f;
    float orientationOffsetY = 0.0f;
    // Curves keyed at every frame of the clip's sample rate from its start with
    // linear slopes (sampled linear animation) go to the dense block.
    bool denseLinearCurves = false;
};

// The settings keys of a clip table entry ("loopTime" ... "orientationOffsetY"), for the table's key
// list (unknown keys are the table's to refuse).
std::span<const ManifestKey> MuscleClipSettingKeys();
// The settings an entry gives, each key checked at its line (a ManifestError "file:line: key: message").
MuscleClipSettings ReadMuscleClipSettings(const toml::table& entry, const std::string& key);

// False with error set when the clip cannot be baked (Euler-angle curves, a
// legacy clip, non-finite keys); the clip is then left as it was.
bool BakeMuscleClip(AnimationClip& clip, const MuscleClipSettings& settings, std::string& error);

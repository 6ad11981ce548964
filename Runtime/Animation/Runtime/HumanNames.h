#pragma once

#include <cstdint>

// The texts of the human body that the humanoid attribute names, the human
// body tables and the clip curves share, in their fixed orders.
namespace trovant::human
{

constexpr uint32_t kBoneCount = 24;
constexpr uint32_t kMuscleCount = 52;
constexpr uint32_t kFingerCount = 5;
constexpr uint32_t kPhalanxCount = 3;
constexpr uint32_t kFingerMuscleCount = 4;
constexpr uint32_t kHandMuscleCount = kFingerCount * kFingerMuscleCount;
constexpr uint32_t kTDoFBoneCount = 7;

// Hips, legs, feet, spine, chest, neck, head, shoulders, arms, hands, toes,
// eyes and jaw, in the order of the human bone table (Human.h).
extern const char* const kBoneNames[kBoneCount];
// Spine, chest, neck, head, eyes and jaw (0-17), left leg (18-25), right leg
// (26-33), left arm (34-42), right arm (43-51).
extern const char* const kMuscleNames[kMuscleCount];
// Thumb, Index, Middle, Ring, Little.
extern const char* const kFingerNames[kFingerCount];
// Proximal, Intermediate, Distal.
extern const char* const kPhalanxNames[kPhalanxCount];
// "1 Stretched", "Spread", "2 Stretched", "3 Stretched".
extern const char* const kFingerMuscleNames[kFingerMuscleCount];
// The bones with translation degrees of freedom: Spine, Chest, Neck,
// LeftUpperLeg, RightUpperLeg, LeftShoulder, RightShoulder.
extern const char* const kTDoFBoneNames[kTDoFBoneCount];

} // namespace trovant::human

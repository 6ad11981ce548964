#pragma once

#include <cstdint>

// The 155 humanoid attributes: the fixed names under which a humanoid clip
// binds its root motion, goals, muscles, fingers and translation degrees of
// freedom as float curves of the Animator class, each at a fixed index that
// lines up with the HumanPose record:
//   0-6 motion T/Q, 7-13 root T/Q, 14-41 the goals LeftFoot, RightFoot,
//   LeftHand, RightHand (T.x .. Q.w each), 42-93 the 52 muscles, 94-113 and
//   114-133 "LeftHand." / "RightHand." + finger + "." + finger muscle,
//   134-154 the seven translation bones + "TDOF.x" .. ".z".
// Identifiers are the CRC-32 of the names, compared exactly.
namespace trovant
{

constexpr uint32_t kHumanoidAttributeCount = 155;
// Attributes above this index (goals, muscles, fingers, translations) make a
// clip humanoid; motion and root curves alone do not.
constexpr int32_t kLastRootAttribute = 13;

// Builds the table once; later calls (from any thread) do nothing.
void InitializeHumanoidAttributes();
// The index whose name has identifier id, or -1 (also before the table is
// built).
int32_t FindHumanoidAttribute(uint32_t id);

} // namespace trovant

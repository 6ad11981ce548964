/*
 * Turns muscle values into local bone rotations and measures a posed human skeleton: part centres,
 * centre of mass, body orientation and hint positions. FoldMissingBoneMuscles has to run before
 * SetBoneRotationsFromMuscles if the muscles of absent bones are to have an effect. The measuring
 * functions read a global pose instead and find joints through the human's bone index table. No
 * state is kept between calls; the tables are constant.
 */
#include "Runtime/Animation/Runtime/Human.h"

#include "Runtime/Animation/Runtime/Axes.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace trovant
{
namespace human
{

// Each row is end, top, middle, not the order along the limb, and the row number is the goal: row
// 2 is the left hand.
const LimbChain kGoalChains[kHumanGoalCount] = {{kLeftFoot, kLeftUpperLeg, kLeftLowerLeg},
                                                {kRightFoot, kRightUpperLeg, kRightLowerLeg},
                                                {kLeftHand, kLeftUpperArm, kLeftLowerArm},
                                                {kRightHand, kRightUpperArm, kRightLowerArm}};

const char* GetBoneName(uint32_t bone)
{
    return kBoneNames[bone];
}
const char* GetMuscleName(uint32_t muscle)
{
    return kMuscleNames[muscle];
}
const char* GetFingerName(uint32_t finger)
{
    return kFingerNames[finger];
}
const char* GetPhalanxName(uint32_t phalanx)
{
    return kPhalanxNames[phalanx];
}
const char* GetFingerMuscleName(uint32_t muscle)
{
    return kFingerMuscleNames[muscle];
}

int32_t GetTDoFBone(int32_t i)
{
    static constexpr int32_t kBones[kTDoFBoneCount] = {
        kSpine, kChest, kNeck, kLeftUpperLeg, kRightUpperLeg, kLeftShoulder, kRightShoulder};
    // The cast lets one comparison cover both ends: -1 becomes 4294967295 and fails the test just
    // as 7 does.
    return uint32_t(i) < kTDoFBoneCount ? kBones[i] : -1;
}

} // namespace human

namespace
{

using math::float4;
using namespace human;

// Per bone the muscles of its first, second and third slot, -1 for none.
constexpr int32_t kBoneMuscles[kBoneCount][3] = {
    {-1, -1, -1}, {18, 19, 20}, {26, 27, 28}, {21, -1, 22}, {29, -1, 30}, {23, 24, -1},
    {31, 32, -1}, {0, 1, 2},    {3, 4, 5},    {6, 7, 8},    {9, 10, 11},  {34, 35, -1},
    {43, 44, -1}, {36, 37, 38}, {45, 46, 47}, {39, -1, 40}, {48, -1, 49}, {41, 42, -1},
    {50, 51, -1}, {25, -1, -1}, {33, -1, -1}, {12, 13, -1}, {14, 15, -1}, {16, 17, -1}};

} // namespace

int32_t human::GetBoneMuscle(uint32_t bone, uint32_t slot)
{
    return kBoneMuscles[bone][slot];
}

namespace
{

float Slot(const float* values, int32_t muscle)
{
    return muscle < 0 ? 0.0f : values[muscle];
}

// to += from for each pair, then every from becomes 0.
void Fold(float* values, std::initializer_list<std::pair<int, int>> pairs)
{
    for (auto [to, from] : pairs)
    {
        // Clearing the source keeps a second pass from adding it again: 0.25 and 0.5 become 0.75
        // and 0, and stay so. The sum is not clamped.
        values[to] += values[from];
        values[from] = 0.0f;
    }
}

void SetHandRotations(const Skeleton& skeleton, const int32_t* nodes, const HandPose& hand,
                      SkeletonPose& localPose)
{
    for (uint32_t finger = 0; finger < kFingerCount; ++finger)
    {
        // Muscles 1 Stretched, Spread, 2 Stretched, 3 Stretched of the finger.
        const float* m = hand.m_DoFArray + finger * kFingerMuscleCount;
        // Spread turns the first phalanx about y and the stretches turn each phalanx about z, so
        // m[1] comes before m[0].
        const float4 muscles[kPhalanxCount] = {
            {0.0f, m[1], m[0], 0.0f}, {0.0f, 0.0f, m[2], 0.0f}, {0.0f, 0.0f, m[3], 0.0f}};
        for (uint32_t phalanx = 0; phalanx < kPhalanxCount; ++phalanx)
        {
            const int32_t node = nodes[finger * kPhalanxCount + phalanx];
            if (node != -1)
                AxesComponentsToRotation(skeleton, localPose, muscles[phalanx], node);
        }
    }
}

// The bone must be present, since its index goes straight into the transform array and -1 marks an
// absent bone.
float4 Position(const Human& h, const SkeletonPose& globalPose, int32_t bone)
{
    return globalPose.m_Transforms[h.m_HumanBoneIndex[bone]].t;
}

bool Has(const Human& h, int32_t bone)
{
    return h.m_HumanBoneIndex[bone] != -1;
}

float4 Normalize3(const float4& v)
{
    const float length = math::Length3(v);
    return length > 0.0f ? v * (1.0f / length) : float4{};
}

} // namespace

// Hands the muscles of an absent bone to a neighbour: neck to head, chest to spine, shoulder to
// upper arm. Otherwise they would be lost, as absent bones get no rotation. The four groups touch
// separate muscles, so their order does not matter.
void FoldMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    float* v = pose.m_DoFArray;
    if (!Has(human, kNeck))
        Fold(v, {{9, 6}, {10, 7}, {11, 8}});
    if (!Has(human, kChest))
        Fold(v, {{0, 3}, {1, 4}, {2, 5}});
    if (!Has(human, kLeftShoulder))
        Fold(v, {{36, 34}, {37, 35}});
    if (!Has(human, kRightShoulder))
        Fold(v, {{45, 43}, {46, 44}});
}

void SetBoneRotationsFromMuscles(const Human& human, const HumanPose& pose, SkeletonPose& localPose)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    // Starts at 1 because the Hips, bone 0, have no muscles.
    for (uint32_t bone = 1; bone < kBoneCount; ++bone)
    {
        const int32_t node = human.m_HumanBoneIndex[bone];
        if (node == -1)
            continue;
        const int32_t* slots = kBoneMuscles[bone];
        // Slots are listed z, y, x, hence the reversed order: the left lower leg's row {21, -1,
        // 22} gives (v[22], 0, v[21]).
        const float4 muscles{Slot(pose.m_DoFArray, slots[2]), Slot(pose.m_DoFArray, slots[1]),
                             Slot(pose.m_DoFArray, slots[0]), 0.0f};
        AxesComponentsToRotation(skeleton, localPose, muscles, node);
    }
    if (human.m_HasLeftHand != 0)
        SetHandRotations(skeleton, human.m_LeftHandBoneIndex, pose.m_LeftHandPose, localPose);
    if (human.m_HasRightHand != 0)
        SetHandRotations(skeleton, human.m_RightHandBoneIndex, pose.m_RightHandPose, localPose);
}

float4 GetBodyPartCenter(const Human& human, const SkeletonPose& globalPose, int32_t bone)
{
    auto pos = [&](int32_t b) { return Position(human, globalPose, b); };
    constexpr float kThird = 0.33333334f;
    switch (bone)
    {
    case kHips:
        return (pos(kLeftUpperLeg) + pos(kRightUpperLeg) + pos(kSpine)) * kThird;
    case kLeftUpperLeg:
    case kRightUpperLeg:
    case kLeftLowerLeg:
    case kRightLowerLeg:
    case kLeftShoulder:
    case kRightShoulder:
    case kLeftUpperArm:
    case kRightUpperArm:
    case kLeftLowerArm:
    case kRightLowerArm:
        // The part reaches to the next joint of the limb, which is bone + 2 because the enum
        // alternates left and right: kLeftUpperLeg 1 to kLeftLowerLeg 3, kLeftShoulder 11 to
        // kLeftUpperArm 13. Reordering the enum breaks this.
        return (pos(bone) + pos(bone + 2)) * 0.5f;
    case kSpine:
        // Without a chest the arms dominate; the weights 0.1 + 2 x 0.45 still sum to 1.
        return Has(human, kChest) ? (pos(kSpine) + pos(kChest)) * 0.5f
                                  : pos(kSpine) * 0.1f + (pos(kLeftUpperArm) + pos(kRightUpperArm)) * 0.45f;
    case kChest:
        if (Has(human, kNeck) && Has(human, kLeftShoulder) && Has(human, kRightShoulder))
            return (pos(kChest) + pos(kNeck) + pos(kLeftShoulder) + pos(kRightShoulder)) * 0.25f;
        return (pos(kChest) + pos(kLeftUpperArm) + pos(kRightUpperArm)) * kThird;
    case kNeck:
        return (pos(kNeck) + pos(kHead)) * 0.5f;
    default:
        return pos(bone);
    }
}

float4 GetCenterOfMass(const Human& human, const SkeletonPose& globalPose)
{
    float4 sum;
    float mass = 0.0f;
    for (uint32_t bone = 0; bone < kBoneCount; ++bone)
    {
        if (!Has(human, int32_t(bone)))
            continue;
        sum += GetBodyPartCenter(human, globalPose, int32_t(bone)) * human.m_HumanBoneMass[bone];
        mass += human.m_HumanBoneMass[bone];
    }
    // Dividing by the mass of the present bones keeps absent ones from pulling the centre towards
    // the origin: masses 2 and 1 weigh 2/3 and 1/3.
    return mass > 0.0f ? sum * (1.0f / mass) : Position(human, globalPose, kHips);
}

float4 GetBodyOrientation(const Human& human, const SkeletonPose& globalPose)
{
    const float4 l = Position(human, globalPose, kLeftUpperLeg),
                 r = Position(human, globalPose, kRightUpperLeg);
    const float4 la = Position(human, globalPose, kLeftUpperArm),
                 ra = Position(human, globalPose, kRightUpperArm);
    const float4 up = Normalize3((la + ra) * 0.5f - (l + r) * 0.5f);
    const float4 right = Normalize3((r - l) + (ra - la));
    // Removes the part of right that lies along up, making the axes perpendicular: up (0, 1, 0)
    // and right (0.6, 0.8, 0) leave (0.6, 0, 0), normalised to (1, 0, 0). If nothing is left,
    // Normalize3 returns zero and the identity frame stays.
    const float4 x = Normalize3(right - up * (right.x * up.x + right.y * up.y + right.z * up.z));
    float4 frame = math::kQuatIdentity;
    if (math::Length3(up) > 0.0f && math::Length3(x) > 0.0f)
        frame = math::QuatFromAxes(x, up, math::Cross3(x, up));
    // The conjugate cancels the rest rotation, so a body whose frame equals m_RootX yields the
    // identity.
    return math::QuatNormalize(math::QuatMul(frame, math::QuatConj(human.m_RootX)));
}

float4 GetDefaultHintPosition(const Human& human, const SkeletonPose& globalPose, uint32_t goal)
{
    const LimbChain& chain = kGoalChains[goal];
    const float4 middle = Position(human, globalPose, chain.middle);
    if (goal >= kLeftHandGoal)
        return middle;
    const int32_t foot = human.m_HumanBoneIndex[chain.end];
    const float4 q = NodeRotationToAxes(human, foot, globalPose.m_Transforms[foot].q);
    const float4 a = math::QuatRotate(q, {0.0f, 1.0f, 0.0f, 0.0f});
    // Moves the knee position against the y axis of the foot's muscle frame, by 0.25 units at
    // scale 1.
    return middle - a * (0.25f * human.m_Scale);
}

float4 NodeRotationToAxes(const Human& human, int32_t node, const float4& q)
{
    return math::QuatNormalize(math::QuatMul(q, GetNodeAxes(*human.m_Skeleton, node)->m_PostRotation));
}

float4 NodeRotationFromAxes(const Human& human, int32_t node, const float4& q)
{
    // Undoes NodeRotationToAxes: q x post x conj(post) is q again for unit quaternions.
    return math::QuatNormalize(
        math::QuatMul(q, math::QuatConj(GetNodeAxes(*human.m_Skeleton, node)->m_PostRotation)));
}

float4 NodeFrameRotation(const Human& human, const SkeletonPose& globalPose, int32_t node)
{
    const Axes* axes = GetNodeAxes(*human.m_Skeleton, node);
    const float4& q = globalPose.m_Transforms[node].q;
    return axes == nullptr ? math::QuatNormalize(q)
                           : math::QuatNormalize(math::QuatMul(q, axes->m_PostRotation));
}

} // namespace trovant

#pragma once

#include <Eigen/Geometry>

#include <array>
#include <map>
#include <string>
#include <vector>

// The Humanoid sample worked out from its manifest alone, in double
// precision and without engine code: each humanoid character's rest pose
// (its scene objects below the game object that stands for the avatar's
// root), the muscle frame of every mapped body bone derived from that rest
// pose the way an avatar is built (x along the bone to its child, z towards
// the body's front for arms and its left elsewhere, the right side's y and z
// mirrored, twisting bones swing then twist) with the avatar's limits, and
// the clip's float curves (muscles, motion and foot goals).
constexpr int kHumanBoneCount = 24;
constexpr int kBodyMuscleCount = 52;
// Body bones in the avatar's order.
enum HumanBone
{
    kBoneHips,
    kBoneLeftUpperLeg,
    kBoneRightUpperLeg,
    kBoneLeftLowerLeg,
    kBoneRightLowerLeg,
    kBoneLeftFoot,
    kBoneRightFoot,
    kBoneSpine,
    kBoneChest,
    kBoneNeck,
    kBoneHead,
    kBoneLeftShoulder,
    kBoneRightShoulder,
    kBoneLeftUpperArm,
    kBoneRightUpperArm,
    kBoneLeftLowerArm,
    kBoneRightLowerArm,
    kBoneLeftHand,
    kBoneRightHand,
    kBoneLeftToes,
    kBoneRightToes,
    kBoneLeftEye,
    kBoneRightEye,
    kBoneJaw,
};
const char* HumanBoneName(int bone);
const char* BodyMuscleName(int muscle);

struct BodyNode
{
    std::string path; // below the character's game object
    int parent = -1;  // into the nodes, -1 for a child of the game object
    Eigen::Vector3d position = Eigen::Vector3d::Zero();
    Eigen::Quaterniond rotation = Eigen::Quaterniond::Identity();
};

// A bone's muscle frame: its local rotation q has the muscles of
// conj(pre) q post, read as twist (x) and swing (y, z) half-angle tangents.
struct MuscleFrame
{
    int node = -1;
    Eigen::Quaterniond pre = Eigen::Quaterniond::Identity();
    Eigen::Quaterniond post = Eigen::Quaterniond::Identity();
    Eigen::Vector3d sign = Eigen::Vector3d::Ones();
    Eigen::Vector3d minAngle = Eigen::Vector3d::Zero(); // radians
    Eigen::Vector3d maxAngle = Eigen::Vector3d::Zero();
    std::array<int, 3> muscle{-1, -1, -1}; // per axis, -1 where the bone has none
    bool swingTwist = false;
};

struct HumanoidBody
{
    std::string object; // the game object's name
    std::string avatar;
    Eigen::Vector3d start = Eigen::Vector3d::Zero();
    bool applyRootMotion = false;
    double scale = 1.0; // the hips' rest height above the game object
    double legLength = 0.0;
    std::array<double, 2> footLength{}; // left, right: ankle to toes at rest
    std::vector<BodyNode> nodes;        // depth first, in child order
    std::array<int, kHumanBoneCount> boneNode{};
    std::array<MuscleFrame, kHumanBoneCount> frames{};
};

struct FloatKey
{
    double time = 0.0, value = 0.0, inSlope = 0.0, outSlope = 0.0;
};
using FloatCurve = std::vector<FloatKey>;

struct HumanoidSample
{
    std::vector<HumanoidBody> bodies;
    std::map<std::string, FloatCurve> curves; // the played clip's animator curves by attribute
};

// Reads the sample from the manifest; on failure error is "MANIFEST:LINE: reason" (or "MANIFEST: reason").
bool ReadHumanoidSample(const std::string& manifest, HumanoidSample& sample, std::string& error);

// A clamped Hermite curve's value at time; 0 for a curve the clip lacks.
double EvaluateCurve(const HumanoidSample& sample, const std::string& attribute, double time);

Eigen::Vector3d RotationToMuscles(const MuscleFrame& frame, const Eigen::Quaterniond& local);
Eigen::Quaterniond MusclesToRotation(const MuscleFrame& frame, const Eigen::Vector3d& muscles);

// Globals of the nodes (relative to the game object) for these locals.
std::vector<Eigen::Isometry3d> BodyGlobals(const HumanoidBody& body, const std::vector<BodyNode>& locals);

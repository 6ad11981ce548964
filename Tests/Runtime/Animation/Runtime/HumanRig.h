#pragma once

#include "Runtime/Animation/Runtime/Axes.h"
#include "Runtime/Animation/Runtime/Human.h"

#include <Eigen/Geometry>

#include <memory>
#include <random>
#include <set>
#include <vector>

// Humanoid rigs for the human body tests, built the way the content builder
// builds an avatar: the rest pose from joint positions and per-node rest
// rotations, and one Axes record per human bone whose muscle value 0 gives
// the rest pose, whose x axis runs along the bone to its child and whose
// y and z axes are the same body directions on every rig. Rigs differ in
// height, arm pose (T or A) and the rest rotations ("bone rolls") of their
// nodes; bones can be left out (their children then hang from the nearest
// present ancestor).
namespace human_rig
{

using trovant::Axes;
using trovant::Human;
using trovant::Skeleton;
using trovant::SkeletonNode;
using trovant::SkeletonPose;
using trovant::math::float4;
using trovant::math::xform;
namespace human = trovant::human;

struct RigShape
{
    double height = 1.0;
    bool aPose = false;
    unsigned rollSeed = 0; // 0: identity rest rotations
    std::set<int> missingBones;
    bool fingers = true;
    std::set<int> missingFingerBones; // indices 0-14 of the left hand
};

inline float4 F4(const Eigen::Vector3d& v, double w = 0.0)
{
    return {float(v.x()), float(v.y()), float(v.z()), float(w)};
}
inline float4 F4(const Eigen::Quaterniond& q)
{
    return {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}

// The muscle limits of a bone's axes (x twist, y and z swing), radians; 0 on
// an axis whose muscle slot is empty.
struct Limits
{
    Eigen::Vector3d min, max;
};

class HumanRig
{
public:
    explicit HumanRig(const RigShape& shape) : m_Human(std::make_unique<Human>()) { Build(shape); }
    HumanRig(const HumanRig&) = delete;

    const Human& human() const { return *m_Human; }
    Human& human() { return *m_Human; }
    const Skeleton& skeleton() const { return *m_Skeleton; }
    uint32_t nodeCount() const { return uint32_t(m_Nodes.size()); }
    const std::vector<Axes>& axes() const { return m_Axes; }
    const std::vector<SkeletonNode>& nodes() const { return m_Nodes; }
    const std::vector<xform>& restPose() const { return m_Rest; }
    // The node of a human bone, or -1.
    int32_t node(int bone) const { return m_Human->m_HumanBoneIndex[bone]; }
    double armLength() const { return m_ArmLength; }
    double legLength() const { return m_LegLength; }

    // A pose array of this rig; it lives as long as the rig.
    SkeletonPose& NewPose()
    {
        m_PoseStorage.emplace_back(std::make_unique<std::vector<xform>>(m_Nodes.size()));
        m_Poses.emplace_back(std::make_unique<SkeletonPose>());
        m_Poses.back()->m_Count = uint32_t(m_Nodes.size());
        m_Poses.back()->m_Transforms.Set(m_PoseStorage.back()->data());
        return *m_Poses.back();
    }

private:
    struct Joint
    {
        int parent;     // index into the joint list, -1 for the root
        int bone;       // human bone, -1 for none
        int fingerBone; // 0-14 of the left hand, 15-29 of the right, -1 for none
        Eigen::Vector3d position;
        int child; // joint the bone's x axis points to, -1: along direction
        Eigen::Vector3d direction;
        Eigen::Vector3d side; // the body direction the z axis follows
    };

    void Build(const RigShape& shape);
    std::vector<Joint> Joints(const RigShape& shape) const;

    std::unique_ptr<Human> m_Human;
    std::vector<SkeletonNode> m_Nodes;
    std::vector<uint32_t> m_Ids;
    std::vector<Axes> m_Axes;
    std::vector<xform> m_Rest;
    std::unique_ptr<Skeleton> m_Skeleton = std::make_unique<Skeleton>();
    SkeletonPose m_RestPose;
    std::vector<std::unique_ptr<std::vector<xform>>> m_PoseStorage;
    std::vector<std::unique_ptr<SkeletonPose>> m_Poses;
    double m_ArmLength = 0.0, m_LegLength = 0.0;
};

// Which muscle slots (first, second, third) a bone has, as in the body table.
inline Eigen::Vector3i BoneSlots(int bone)
{
    static const int kSlots[human::kBoneCount][3] = {
        {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 0, 1}, {1, 0, 1}, {1, 1, 0}, {1, 1, 0}, {1, 1, 1},
        {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 0}, {1, 1, 0}, {1, 1, 1}, {1, 1, 1}, {1, 0, 1},
        {1, 0, 1}, {1, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}};
    // Muscle vector (x, y, z) = (third, second, first slot).
    return {kSlots[bone][2], kSlots[bone][1], kSlots[bone][0]};
}

inline std::vector<HumanRig::Joint> HumanRig::Joints(const RigShape& shape) const
{
    using V = Eigen::Vector3d;
    const double h = shape.height;
    // The frames' z axes: the body's right for the trunk and legs, so that y
    // points backwards and -y (the gaze of the head) forwards.
    const V right(-1, 0, 0), forward(0, 0, 1), up(0, 1, 0);
    std::vector<Joint> j;
    // along: the parent's bone runs to this joint.
    auto add = [&](int parent, int bone, V p, V side, bool along, int finger = -1)
    {
        j.push_back({parent, bone, finger, p * h, -1, V::Zero(), side});
        if (along)
            j[parent].child = int(j.size() - 1);
        return int(j.size() - 1);
    };
    const int root = add(-1, -1, V(0, 0, 0), right, false);
    const int hips = add(root, human::kHips, V(0, 1.0, 0), right, false);
    int legs[2][4];
    for (int s = 0; s < 2; ++s)
    {
        const double x = s == 0 ? 0.1 : -0.1;
        legs[s][0] = add(hips, human::kLeftUpperLeg + s, V(x, 0.95, 0), right, false);
        legs[s][1] = add(legs[s][0], human::kLeftLowerLeg + s, V(x, 0.52, 0.01), right, true);
        legs[s][2] = add(legs[s][1], human::kLeftFoot + s, V(x, 0.08, 0), right, true);
        legs[s][3] = add(legs[s][2], human::kLeftToes + s, V(x, 0.0, 0.13), right, true);
    }
    const int spine = add(hips, human::kSpine, V(0, 1.1, 0), right, true);
    const int chest = add(spine, human::kChest, V(0, 1.3, 0.01), right, true);
    const int neck = add(chest, human::kNeck, V(0, 1.5, 0), right, true);
    const int head = add(neck, human::kHead, V(0, 1.6, 0.01), right, true);
    add(head, human::kLeftEye, V(0.03, 1.68, 0.08), right, false);
    add(head, human::kRightEye, V(-0.03, 1.68, 0.08), right, false);
    add(head, human::kJaw, V(0, 1.58, 0.05), right, false);
    const double drop = shape.aPose ? 0.7853981634 : 0.0;
    for (int s = 0; s < 2; ++s)
    {
        const double sign = s == 0 ? 1.0 : -1.0;
        const V shoulder(sign * 0.05, 1.45, 0);
        const V top = shoulder + V(sign * 0.13, 0, 0);
        const V dir(sign * std::cos(drop), -std::sin(drop), 0);
        const int sh = add(chest, human::kLeftShoulder + s, shoulder, forward, false);
        const int upper = add(sh, human::kLeftUpperArm + s, top, forward, true);
        const int lower = add(upper, human::kLeftLowerArm + s, top + dir * 0.28, forward, true);
        const int hand = add(lower, human::kLeftHand + s, top + dir * 0.54, forward, true);
        if (!shape.fingers)
            continue;
        for (int f = 0; f < 5; ++f)
        {
            int parent = hand;
            const V base = top + dir * (f == 0 ? 0.57 : 0.62) + forward * (0.04 - 0.02 * f);
            for (int p = 0; p < 3; ++p)
                parent = add(parent, -1, base + dir * (0.03 * p), forward, p > 0, s * 15 + f * 3 + p);
        }
    }
    // Bone directions: towards the child joint, or along the parent's.
    for (Joint& joint : j)
    {
        if (joint.child >= 0)
            joint.direction = (j[joint.child].position - joint.position).normalized();
        else if (joint.bone == human::kLeftEye || joint.bone == human::kRightEye ||
                 joint.bone == human::kJaw || joint.bone == human::kLeftToes ||
                 joint.bone == human::kRightToes)
            joint.direction = forward;
        else if (joint.parent >= 0)
            joint.direction = j[joint.parent].direction;
        else
            joint.direction = up;
    }
    return j;
}

inline Eigen::Quaterniond RandomRotation(std::mt19937& random)
{
    std::normal_distribution<double> n;
    Eigen::Quaterniond q(n(random), n(random), n(random), n(random));
    return q.normalized();
}

inline void HumanRig::Build(const RigShape& shape)
{
    std::vector<Joint> joints = Joints(shape);
    std::mt19937 random(shape.rollSeed);
    Human& h = *m_Human;
    std::fill(std::begin(h.m_HumanBoneIndex), std::end(h.m_HumanBoneIndex), -1);
    std::fill(std::begin(h.m_LeftHandBoneIndex), std::end(h.m_LeftHandBoneIndex), -1);
    std::fill(std::begin(h.m_RightHandBoneIndex), std::end(h.m_RightHandBoneIndex), -1);
    // Joint index to node index, -1 for a left-out bone.
    std::vector<int> nodeOf(joints.size(), -1);
    std::vector<Eigen::Quaterniond> restGlobal;
    std::vector<Eigen::Vector3d> positions;
    std::vector<int> jointOf;
    for (size_t i = 0; i < joints.size(); ++i)
    {
        const Joint& joint = joints[i];
        if ((joint.bone >= 0 && shape.missingBones.count(joint.bone) != 0) ||
            (joint.fingerBone >= 0 && joint.fingerBone < 15 &&
             shape.missingFingerBones.count(joint.fingerBone)))
            continue;
        int parent = joint.parent;
        while (parent >= 0 && nodeOf[parent] < 0)
            parent = joints[parent].parent;
        nodeOf[i] = int(m_Nodes.size());
        m_Nodes.push_back({parent < 0 ? -1 : nodeOf[parent], -1});
        m_Ids.push_back(uint32_t(0x1000 + i));
        restGlobal.push_back(shape.rollSeed == 0 || i == 0 ? Eigen::Quaterniond::Identity()
                                                           : RandomRotation(random));
        positions.push_back(joint.position);
        jointOf.push_back(int(i));
        if (joint.bone >= 0)
            h.m_HumanBoneIndex[joint.bone] = nodeOf[i];
        if (joint.fingerBone >= 0)
            (joint.fingerBone < 15 ? h.m_LeftHandBoneIndex : h.m_RightHandBoneIndex)[joint.fingerBone % 15] =
                nodeOf[i];
    }
    for (size_t n = 0; n < m_Nodes.size(); ++n)
    {
        const int p = m_Nodes[n].m_ParentIndex;
        xform x;
        const Eigen::Quaterniond parentQ = p < 0 ? Eigen::Quaterniond::Identity() : restGlobal[p];
        const Eigen::Vector3d parentT = p < 0 ? Eigen::Vector3d::Zero() : positions[p];
        x.t = F4(parentQ.conjugate() * (positions[n] - parentT));
        x.q = F4((parentQ.conjugate() * restGlobal[n]).normalized());
        m_Rest.push_back(x);
        const Joint& joint = joints[jointOf[n]];
        const bool hasMuscles = joint.bone > 0 || joint.fingerBone >= 0;
        if (!hasMuscles)
            continue;
        // The body frame of the bone: x along it, z the body direction side.
        const Eigen::Vector3d bx = joint.direction;
        const Eigen::Vector3d bz = (joint.side - bx * joint.side.dot(bx)).normalized();
        Eigen::Matrix3d frame;
        frame.col(0) = bx;
        frame.col(1) = bz.cross(bx);
        frame.col(2) = bz;
        const Eigen::Quaterniond f(frame);
        Axes a;
        a.m_PreRotation = F4((parentQ.conjugate() * f).normalized());
        a.m_PostRotation = F4((restGlobal[n].conjugate() * f).normalized());
        const int id = joint.bone >= 0 ? joint.bone : 24 + joint.fingerBone % 3;
        const Eigen::Vector3i slots = joint.bone >= 0
                                          ? BoneSlots(joint.bone)
                                          : Eigen::Vector3i(0, joint.fingerBone % 3 == 0 ? 1 : 0, 1);
        const bool right = joint.position.x() < 0.0;
        a.m_AxisSign = right ? float4{1, -1, -1, 1} : float4{1, 1, 1, 1};
        for (int k = 0; k < 3; ++k)
        {
            (&a.m_MinAngles.x)[k] = slots[k] ? float(-0.5 - 0.02 * id - 0.1 * k) : 0.0f;
            (&a.m_MaxAngles.x)[k] = slots[k] ? float(0.6 + 0.03 * id + 0.05 * k) : 0.0f;
        }
        a.m_Length = joint.child >= 0 ? float((positions[n] - joints[joint.child].position).norm()) : 0.1f;
        a.m_AxesType = joint.bone >= 0 ? id % 3 : 0;
        m_Nodes[n].m_AxesIndex = int32_t(m_Axes.size());
        m_Axes.push_back(a);
    }
    m_Skeleton->m_NodeCount = uint32_t(m_Nodes.size());
    m_Skeleton->m_Nodes.Set(m_Nodes.data());
    m_Skeleton->m_NodeIDs.Set(m_Ids.data());
    m_Skeleton->m_AxesCount = uint32_t(m_Axes.size());
    m_Skeleton->m_Axes.Set(m_Axes.data());
    m_RestPose.m_Count = uint32_t(m_Rest.size());
    m_RestPose.m_Transforms.Set(m_Rest.data());
    h.m_Skeleton.Set(m_Skeleton.get());
    h.m_SkeletonPose.Set(&m_RestPose);
    static const float kMasses[human::kBoneCount] = {
        0.145f, 0.12f,  0.12f,  0.05f, 0.05f, 0.01f,  0.01f,  0.025f, 0.1f,   0.01f, 0.07f, 0.01f,
        0.01f,  0.025f, 0.025f, 0.02f, 0.02f, 0.005f, 0.005f, 0.002f, 0.002f, 0.0f,  0.0f,  0.0f};
    std::copy(std::begin(kMasses), std::end(kMasses), h.m_HumanBoneMass);
    h.m_Scale = float(shape.height);
    h.m_HasLeftHand = h.m_HasRightHand = shape.fingers ? 1 : 0;
    h.m_HasTDoF = 0;
    m_ArmLength = 0.54 * shape.height;
    m_LegLength = 0.87 * shape.height;
}

} // namespace human_rig

#pragma once

#include "Runtime/Animation/Runtime/HumanPose.h"
#include "Tests/Runtime/Animation/Runtime/EigenReference.h"
#include "Tests/Runtime/Animation/Runtime/HumanRig.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

// The human body's steps in double precision with exact trigonometry,
// written from their definitions rather than from the runtime's code: muscle
// values to bone rotations over a rig's stored axes, the rig's globals, its
// centre of mass and body orientation, and the whole muscles-to-skeleton
// step. The retarget and inverse-kinematics tests and the humanoid benchmark
// compare the runtime against it. A rig is anything with the HumanRig's
// node(), nodes(), axes(), human() and restPose(): the tests' built rigs, or
// an avatar loaded from a bundle.
namespace human_reference
{

using Eigen::Quaterniond;
using Eigen::Vector3d;
using eigen_reference::Transform;
namespace human = trovant::human;

inline Quaterniond Q(const trovant::math::float4& q)
{
    return Quaterniond(q.w, q.x, q.y, q.z).normalized();
}

inline double LimitAngle(double m, double minAngle, double maxAngle)
{
    if (m < 0.0)
        return minAngle < 0.0 ? -m * minAngle : (minAngle > 0.0 ? m : 0.0);
    return maxAngle > 0.0 ? m * maxAngle : (maxAngle < 0.0 ? m : 0.0);
}

// Local rotation of muscle values m in the frame a.
inline Quaterniond MusclesToLocal(const trovant::Axes& a, const Vector3d& m)
{
    const Vector3d minA = eigen_reference::Vector(a.m_MinAngles),
                   maxA = eigen_reference::Vector(a.m_MaxAngles);
    const Vector3d sign = eigen_reference::Vector(a.m_AxisSign);
    Vector3d t;
    for (int i = 0; i < 3; ++i)
        t[i] = std::tan(LimitAngle(m[i], minA[i], maxA[i]) / 2.0) * (sign[i] < 0.0 ? -1.0 : 1.0);
    // Twist about x and swing about y, z composed in the frame's order.
    const Quaterniond twist(1.0, t.x(), 0.0, 0.0), swing(1.0, 0.0, t.y(), t.z());
    Quaterniond g = a.m_AxesType == 1   ? swing * twist
                    : a.m_AxesType == 2 ? twist * swing
                                        : Quaterniond(1.0, t.x(), t.y(), t.z());
    g.normalize();
    return (Q(a.m_PreRotation) * g * Q(a.m_PostRotation).conjugate()).normalized();
}

// The muscle vector (x, y, z) of bone b from a pose's values (the third,
// second and first muscle slot), after folding bones the rig lacks.
inline Vector3d BoneMuscles(const float* values, int bone)
{
    static const int kMuscles[human::kBoneCount][3] = {
        {-1, -1, -1}, {18, 19, 20}, {26, 27, 28}, {21, -1, 22}, {29, -1, 30}, {23, 24, -1},
        {31, 32, -1}, {0, 1, 2},    {3, 4, 5},    {6, 7, 8},    {9, 10, 11},  {34, 35, -1},
        {43, 44, -1}, {36, 37, 38}, {45, 46, 47}, {39, -1, 40}, {48, -1, 49}, {41, 42, -1},
        {50, 51, -1}, {25, -1, -1}, {33, -1, -1}, {12, 13, -1}, {14, 15, -1}, {16, 17, -1}};
    auto v = [&](int s) { return kMuscles[bone][s] < 0 ? 0.0 : double(values[kMuscles[bone][s]]); };
    return {v(2), v(1), v(0)};
}

inline std::vector<Transform> Locals(const std::vector<trovant::math::xform>& pose)
{
    std::vector<Transform> r;
    for (const auto& x : pose)
        r.push_back(eigen_reference::FromXform(x));
    return r;
}
inline std::vector<Transform> Locals(const trovant::SkeletonPose& pose)
{
    std::vector<Transform> r;
    for (uint32_t i = 0; i < pose.m_Count; ++i)
        r.push_back(eigen_reference::FromXform(pose.m_Transforms[i]));
    return r;
}

template <typename Rig> std::vector<Transform> Globals(const Rig& rig, const std::vector<Transform>& locals)
{
    std::vector<Transform> g(locals.size());
    for (size_t i = 0; i < locals.size(); ++i)
    {
        const int p = rig.nodes()[i].m_ParentIndex;
        g[i] = p < 0 ? locals[i] : eigen_reference::Compose(g[p], locals[i]);
    }
    return g;
}

template <typename Rig> Vector3d BoneCentre(const Rig& rig, const std::vector<Transform>& g, int bone)
{
    auto pos = [&](int b) { return g[rig.node(b)].t; };
    using namespace human;
    if (bone == kHips)
        return (pos(kLeftUpperLeg) + pos(kRightUpperLeg) + pos(kSpine)) / 3.0;
    if ((bone >= kLeftUpperLeg && bone <= kRightLowerLeg) ||
        (bone >= kLeftShoulder && bone <= kRightLowerArm))
        return (pos(bone) + pos(bone + 2)) / 2.0;
    if (bone == kSpine)
        return rig.node(kChest) >= 0
                   ? Vector3d((pos(kSpine) + pos(kChest)) / 2.0)
                   : Vector3d(0.1 * pos(kSpine) + 0.45 * (pos(kLeftUpperArm) + pos(kRightUpperArm)));
    if (bone == kChest)
        return rig.node(kNeck) >= 0 && rig.node(kLeftShoulder) >= 0 && rig.node(kRightShoulder) >= 0
                   ? Vector3d((pos(kChest) + pos(kNeck) + pos(kLeftShoulder) + pos(kRightShoulder)) / 4.0)
                   : Vector3d((pos(kChest) + pos(kLeftUpperArm) + pos(kRightUpperArm)) / 3.0);
    if (bone == kNeck)
        return (pos(kNeck) + pos(kHead)) / 2.0;
    return pos(bone);
}

template <typename Rig> Vector3d CenterOfMass(const Rig& rig, const std::vector<Transform>& g)
{
    Vector3d sum = Vector3d::Zero();
    double mass = 0.0;
    for (int b = 0; b < int(human::kBoneCount); ++b)
        if (rig.node(b) >= 0)
        {
            sum += rig.human().m_HumanBoneMass[b] * BoneCentre(rig, g, b);
            mass += rig.human().m_HumanBoneMass[b];
        }
    return sum / mass;
}

template <typename Rig> Quaterniond BodyOrientation(const Rig& rig, const std::vector<Transform>& g)
{
    auto pos = [&](int b) { return g[rig.node(b)].t; };
    const Vector3d up = ((pos(human::kLeftUpperArm) + pos(human::kRightUpperArm)) / 2.0 -
                         (pos(human::kLeftUpperLeg) + pos(human::kRightUpperLeg)) / 2.0)
                            .normalized();
    const Vector3d right = ((pos(human::kRightUpperLeg) - pos(human::kLeftUpperLeg)) +
                            (pos(human::kRightUpperArm) - pos(human::kLeftUpperArm)))
                               .normalized();
    const Vector3d x = (right - up * right.dot(up)).normalized();
    Eigen::Matrix3d m;
    m << x, up, x.cross(up);
    return (Quaterniond(m) * Q(rig.human().m_RootX).conjugate()).normalized();
}

// Rotates node by r in the world: its local rotation becomes
// parent^-1 r global.
template <typename Rig>
void RotateNode(const Rig& rig, std::vector<Transform>& locals, const std::vector<Transform>& g, int node,
                const Quaterniond& r)
{
    const int p = rig.nodes()[node].m_ParentIndex;
    const Quaterniond parent = p < 0 ? Quaterniond::Identity() : g[p].q;
    locals[node].q = (parent.conjugate() * r * g[node].q).normalized();
}

template <typename Rig> Quaterniond FrameRotation(const Rig& rig, const std::vector<Transform>& g, int node)
{
    const int axes = rig.nodes()[node].m_AxesIndex;
    return axes < 0 ? g[node].q : (g[node].q * Q(rig.axes()[axes].m_PostRotation)).normalized();
}

// The head turned three times towards the target with weight h^2 about its
// gaze, -y of its frame from its position.
template <typename Rig>
void LookAt(const Rig& rig, std::vector<Transform>& locals, const Vector3d& target, double h)
{
    const int head = rig.node(human::kHead);
    for (int i = 0; i < 3; ++i)
    {
        const std::vector<Transform> g = Globals(rig, locals);
        const Vector3d eye = g[head].t;
        const Vector3d v =
            eye - FrameRotation(rig, g, head) * Vector3d(0, (target - eye).norm(), 0) - g[head].t;
        Quaterniond r = Quaterniond::FromTwoVectors(v, target - g[head].t);
        r = Quaterniond(r.w(), h * h * r.x(), h * h * r.y(), h * h * r.z()).normalized();
        RotateNode(rig, locals, g, head, r);
    }
}

// The limb of a goal bent by the law of cosines to the goal's distance and
// turned onto it, at full weight.
template <typename Rig>
void SolveLimb(const Rig& rig, std::vector<Transform>& locals, uint32_t goal, const Vector3d& target)
{
    const human::LimbChain& chain = human::kGoalChains[goal];
    const int top = rig.node(chain.top), middle = rig.node(chain.middle), end = rig.node(chain.end);
    std::vector<Transform> g = Globals(rig, locals);
    const Vector3d a = g[top].t, b = g[middle].t, c = g[end].t;
    const double upper = (b - a).norm(), lower = (c - b).norm();
    auto angle = [&](double d) {
        return std::acos(
            std::clamp((upper * upper + lower * lower - d * d) / (2 * upper * lower), -1.0, 1.0));
    };
    Vector3d axis = (b - a).cross(c - b);
    axis = axis.norm() < 1e-6 * upper * lower ? Vector3d(FrameRotation(rig, g, middle) * Vector3d::UnitZ())
                                              : Vector3d(axis.normalized());
    RotateNode(rig, locals, g, middle,
               Quaterniond(Eigen::AngleAxisd(angle((c - a).norm()) - angle((target - a).norm()), axis)));
    g = Globals(rig, locals);
    RotateNode(rig, locals, g, top, Quaterniond::FromTwoVectors(g[end].t - a, target - a));
}

// The local pose of pose on the rig under root, without a second pose or
// translation degrees of freedom.
template <typename Rig>
std::vector<Transform> HumanPoseToSkeleton(const Rig& rig, const trovant::HumanPose& pose,
                                           const Transform& root)
{
    float values[human::kMuscleCount];
    std::copy(std::begin(pose.m_DoFArray), std::end(pose.m_DoFArray), values);
    auto fold = [&](int bone, std::initializer_list<std::pair<int, int>> pairs)
    {
        if (rig.node(bone) < 0)
            for (auto [to, from] : pairs)
            {
                values[to] += values[from];
                values[from] = 0.0f;
            }
    };
    fold(human::kNeck, {{9, 6}, {10, 7}, {11, 8}});
    fold(human::kChest, {{0, 3}, {1, 4}, {2, 5}});
    fold(human::kLeftShoulder, {{36, 34}, {37, 35}});
    fold(human::kRightShoulder, {{45, 43}, {46, 44}});
    std::vector<Transform> l = Locals(rig.restPose());
    for (int b = 1; b < int(human::kBoneCount); ++b)
        if (rig.node(b) >= 0)
            l[rig.node(b)].q =
                MusclesToLocal(rig.axes()[rig.nodes()[rig.node(b)].m_AxesIndex], BoneMuscles(values, b));
    const std::vector<Transform> g = Globals(rig, l);
    const Vector3d c = CenterOfMass(rig, g);
    const Quaterniond body = BodyOrientation(rig, g);
    const int hips = rig.node(human::kHips);
    l[hips] = {body.conjugate() * (g[hips].t - c), (body.conjugate() * g[hips].q).normalized(), g[hips].s};
    Transform r = eigen_reference::FromXform(pose.m_RootX);
    r.t *= rig.human().m_Scale;
    l[0] = eigen_reference::Compose(root, r);
    return l;
}

struct NamedPose
{
    std::string name;
    trovant::HumanPose pose;
};

// Rest, each muscle alone at +1 and -1, and a random mix from the seed (with a
// moved and turned root).
inline std::vector<NamedPose> PoseTable(uint32_t seed)
{
    std::vector<NamedPose> poses{{"rest", {}}};
    for (uint32_t m = 0; m < trovant::human::kMuscleCount; ++m)
        for (float v : {1.0f, -1.0f})
        {
            NamedPose p{std::string(trovant::human::GetMuscleName(m)) + (v > 0 ? " +1" : " -1"), {}};
            p.pose.m_DoFArray[m] = v;
            poses.push_back(p);
        }
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    NamedPose mix{"random mix", {}};
    for (float& v : mix.pose.m_DoFArray)
        v = value(random);
    mix.pose.m_RootX.t = {0.1f, 0.9f, -0.2f, 0.0f};
    mix.pose.m_RootX.q =
        human_rig::F4(Eigen::Quaterniond(Eigen::AngleAxisd(0.4, Eigen::Vector3d(0, 1, 0.2).normalized())));
    poses.push_back(mix);
    return poses;
}
} // namespace human_reference

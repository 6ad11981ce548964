/*
 * Checks the conversion between muscle values and a bone's local rotation, in both directions,
 * against closed formulas and an Eigen reference. OneBone wraps a single set of axes in the
 * smallest skeleton and pose the functions accept, and SampleAxes supplies repeatable random axes.
 * The conversion to a rotation writes into the bone's pose, and the way back reads it from there,
 * so round trips depend on that order.
 */
#include "Runtime/Animation/Runtime/Axes.h"

#include "Tests/Runtime/Animation/Runtime/HumanReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

using namespace trovant;
using math::float4;
namespace ref = eigen_reference;
using human_reference::Q;

// A one-node skeleton whose node has the given axes, or none.
struct OneBone
{
    // The skeleton and pose point at this object's own members, so it has to outlive their use. A
    // null argument leaves the node with axes index -1 and the skeleton with no axes.
    explicit OneBone(const Axes* a)
    {
        if (a != nullptr)
            axes = *a;
        node = {-1, a != nullptr ? 0 : -1};
        skeleton.m_NodeCount = 1;
        skeleton.m_Nodes.Set(&node);
        skeleton.m_AxesCount = a != nullptr ? 1 : 0;
        skeleton.m_Axes.Set(a != nullptr ? &axes : nullptr);
        pose.m_Count = 1;
        pose.m_Transforms.Set(&x);
    }
    // A copy would still point at the members of the object it was copied from.
    OneBone(const OneBone&) = delete;

    Axes axes;
    SkeletonNode node;
    Skeleton skeleton;
    math::xform x;
    SkeletonPose pose;
};

// The same seed gives the same axes whatever the type. Seeds 0 to 3 already cover the four sign
// combinations of x and z: (+, -), (-, +), (+, +), (-, -). The limits differ on the two sides of
// zero, so mixing up min and max changes the result.
Axes SampleAxes(int type, int seed)
{
    std::mt19937 random{unsigned(seed)};
    Axes a;
    a.m_PreRotation = human_rig::F4(human_rig::RandomRotation(random));
    a.m_PostRotation = human_rig::F4(human_rig::RandomRotation(random));
    a.m_AxisSign = {seed % 2 ? -1.0f : 1.0f, 1.0f, seed % 3 ? 1.0f : -1.0f, 1.0f};
    a.m_MinAngles = {-0.6f, -1.0f, -0.4f, 0.0f};
    a.m_MaxAngles = {0.8f, 0.5f, 1.2f, 0.0f};
    a.m_AxesType = type;
    return a;
}

TEST(AnimationRuntimeAxes, MuscleOneOnAPlainAxisIsTheTangentOfHalfTheLimit)
{
    Axes a;
    // Muscle 1 reaches the upper limit, an angle of 0.5, and x / w of a rotation about X is the
    // tangent of half the angle: tan(0.25), about 0.255.
    a.m_MaxAngles = {0.5f, 0.0f, 0.0f, 0.0f};
    OneBone bone(&a);
    AxesComponentsToRotation(bone.skeleton, bone.pose, {1.0f, 0.0f, 0.0f, 0.0f}, 0);
    const float4 q = bone.x.q;
    // Within the sine polynomial's error.
    EXPECT_NEAR(q.x / q.w, std::tan(0.25), 5e-4);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
}

TEST(AnimationRuntimeAxes, NodeWithoutAxesTakesTheMusclesAsAVector)
{
    OneBone bone(nullptr);
    // The fourth component, 9, must not matter. The expected quaternion is (0.2, -0.4, 0.6) with w
    // = 1, normalised; Eigen's constructor takes w first.
    AxesComponentsToRotation(bone.skeleton, bone.pose, {0.2f, -0.4f, 0.6f, 9.0f}, 0);
    ref::ExpectSameRotation(bone.x.q, Eigen::Quaterniond(1.0, 0.2, -0.4, 0.6).normalized(), 1e-6);
}

TEST(AnimationRuntimeAxes, MusclesToRotationMatchesTheReferenceAndRoundTrips)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int type : {0, 1, 2, 3})
        for (int seed = 0; seed < 6; ++seed)
        {
            const Axes a = SampleAxes(type, seed);
            OneBone bone(&a);
            for (int i = 0; i < 20; ++i)
            {
                const float4 m{value(random), value(random), value(random), 0.0f};
                AxesComponentsToRotation(bone.skeleton, bone.pose, m, 0);
                const Eigen::Quaterniond expected = human_reference::MusclesToLocal(a, ref::Vector(m));
                EXPECT_LT(Q(bone.x.q).angularDistance(expected), 2e-3) << "type " << type << " seed " << seed;
                // Reads the rotation that the call above stored in the pose. The muscles stay
                // within -1 to 1, inside the limits, so they can be recovered.
                ref::ExpectNear(RotationToAxesComponents(bone.skeleton, bone.pose, 0), ref::Vector(m), 2e-3);
            }
        }
}

TEST(AnimationRuntimeAxes, TypeThreeConvertsAsTypeZero)
{
    const Axes plain = SampleAxes(0, 2), three = SampleAxes(3, 2);
    const float4 m{0.3f, -0.7f, 0.5f, 0.0f};
    // Same seed, so the two differ in the type alone and exact equality is expected.
    EXPECT_EQ(AxesMusclesToRotation(plain, m), AxesMusclesToRotation(three, m));
}

TEST(AnimationRuntimeAxes, LimitsOfTheWrongSignOrZero)
{
    Axes a;
    a.m_MinAngles = {0.5f, 0.0f, -0.5f, 0.0f}; // x: wrong sign, y: none
    a.m_MaxAngles = {-0.5f, 0.0f, 0.5f, 0.0f};
    // The muscle of -0.4 becomes an angle of -0.4, giving tan(-0.2). The 0.8 on y is lost, so the
    // way back yields 0 for it.
    const float4 q = AxesMusclesToRotation(a, {-0.4f, 0.8f, 0.0f, 0.0f});
    // x passes the value through as its angle, y has no share.
    EXPECT_NEAR(q.x / q.w, std::tan(-0.2), 5e-4);
    EXPECT_NEAR(q.y, 0.0f, 1e-7);
    ref::ExpectNear(AxesRotationToMuscles(a, q), {-0.4, 0.0, 0.0}, 1e-3);
}

TEST(AnimationRuntimeAxes, AlignBoneAxisKeepsTheReferenceDirection)
{
    const Axes a = SampleAxes(1, 4);
    OneBone bone(&a);
    std::mt19937 random(5);
    for (int i = 0; i < 10; ++i)
    {
        const Eigen::Quaterniond d = human_rig::RandomRotation(random), e = human_rig::RandomRotation(random);
        float4 rotation = human_rig::F4(e);
        AlignBoneAxis(bone.skeleton, human_rig::F4(d), rotation, 0);
        const Eigen::Quaterniond post = Q(a.m_PostRotation);
        // The bone's direction is the X axis taken through the post rotation. Only this direction
        // is compared, as the twist about it may differ from that of d.
        const Eigen::Vector3d want = d * post * Eigen::Vector3d::UnitX();
        EXPECT_LT((Q(rotation) * post * Eigen::Vector3d::UnitX() - want).norm(), 1e-5);
    }
    // Without axes nothing changes.
    OneBone plain(nullptr);
    float4 rotation = human_rig::F4(human_rig::RandomRotation(random));
    const float4 before = rotation;
    AlignBoneAxis(plain.skeleton, math::kQuatIdentity, rotation, 0);
    EXPECT_EQ(rotation, before);
}

} // namespace

/*
 * Converts the runtime's float vectors, quaternions, transforms and matrices to Eigen doubles,
 * composes them there, and compares runtime results with the outcome. Vectors are compared
 * component by component, rotations up to sign, and affine matrices as a whole with a relative
 * tolerance.
 */
#pragma once

#include "Runtime/Animation/Runtime/Xform.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

// An independent double-precision computation of the runtime's transforms,
// for the tests to check the single-precision code against.
namespace eigen_reference
{

// Acts on a point as scale, then rotation, then translation: t + q * (s * v). The formulas below
// need q to be of unit length.
struct Transform
{
    Eigen::Vector3d t;
    Eigen::Quaterniond q;
    Eigen::Vector3d s;
};

inline Eigen::Vector3d Vector(const trovant::math::float4& v)
{
    return {v.x, v.y, v.z};
}
inline Eigen::Quaterniond Rotation(const trovant::math::float4& q)
{
    // Eigen's constructor takes w first, although float4 lists it last. Normalising removes the
    // float rounding in the length.
    return Eigen::Quaterniond(q.w, q.x, q.y, q.z).normalized();
}
inline Transform FromXform(const trovant::math::xform& x)
{
    return {Vector(x.t), Rotation(x.q), Vector(x.s)};
}

// parent o local
inline Transform Compose(const Transform& p, const Transform& l)
{
    // With no rotation, a parent at x = 1 with scale 2 puts a child at local x = 3 at 1 + 2 * 3 =
    // 7. Scales multiply per axis, so the shear that a matrix product can give is not represented.
    return {p.t + p.q * p.s.cwiseProduct(l.t), (p.q * l.q).normalized(), p.s.cwiseProduct(l.s)};
}
// parent^-1 o global
inline Transform InverseCompose(const Transform& p, const Transform& g)
{
    // The parent's scale must have no zero component. The steps of Compose are undone in reverse:
    // 7 - 1 = 6, then 6 / 2 = 3. The conjugate serves as the inverse because q has unit length.
    const Eigen::Vector3d inverseScale = p.s.cwiseInverse();
    return {inverseScale.cwiseProduct(p.q.conjugate() * (g.t - p.t)), (p.q.conjugate() * g.q).normalized(),
            g.s.cwiseProduct(inverseScale)};
}

// The affine matrix of a transform: rotation times scale, then translation.
inline Eigen::Affine3d Matrix(const Transform& x)
{
    Eigen::Affine3d m = Eigen::Affine3d::Identity();
    m.linear() = x.q.toRotationMatrix() * x.s.asDiagonal();
    m.translation() = x.t;
    return m;
}
inline Eigen::Affine3d Matrix(const trovant::math::affine& a)
{
    Eigen::Affine3d m = Eigen::Affine3d::Identity();
    m.linear().col(0) = Vector(a.x);
    m.linear().col(1) = Vector(a.y);
    m.linear().col(2) = Vector(a.z);
    m.translation() = Vector(a.t);
    return m;
}

// The rotation by |v| radians about v.
inline Eigen::Quaterniond FromRotationVector(const Eigen::Vector3d& v)
{
    // A zero vector has no axis, and dividing by its length would give not-a-number.
    const double angle = v.norm();
    return angle == 0.0 ? Eigen::Quaterniond::Identity()
                        : Eigen::Quaterniond(Eigen::AngleAxisd(angle, v / angle));
}
// Axis times angle of a rotation, the short way round.
inline Eigen::Vector3d ToRotationVector(Eigen::Quaterniond q)
{
    // A negative w means an angle above half a turn. For 270 degrees about z, w is about -0.71;
    // the negated quaternion is the same rotation, written as 90 degrees about -z.
    if (q.w() < 0.0)
        q.coeffs() = -q.coeffs();
    const Eigen::AngleAxisd a(q);
    return a.axis() * a.angle();
}

inline void ExpectNear(const trovant::math::float4& v, const Eigen::Vector3d& r, double tolerance)
{
    EXPECT_NEAR(v.x, r.x(), tolerance);
    EXPECT_NEAR(v.y, r.y(), tolerance);
    EXPECT_NEAR(v.z, r.z(), tolerance);
}
// The same rotation: q or -q.
inline void ExpectSameRotation(const trovant::math::float4& q, const Eigen::Quaterniond& r, double tolerance)
{
    const double sign = q.w * r.w() + q.x * r.x() + q.y * r.y() + q.z * r.z() < 0.0 ? -1.0 : 1.0;
    EXPECT_NEAR(q.x, sign * r.x(), tolerance);
    EXPECT_NEAR(q.y, sign * r.y(), tolerance);
    EXPECT_NEAR(q.z, sign * r.z(), tolerance);
    EXPECT_NEAR(q.w, sign * r.w(), tolerance);
}
inline void ExpectNear(const trovant::math::xform& x, const Transform& r, double tolerance)
{
    ExpectNear(x.t, r.t, tolerance);
    ExpectSameRotation(x.q, r.q, tolerance);
    ExpectNear(x.s, r.s, tolerance);
}
inline void ExpectNear(const trovant::math::affine& a, const Eigen::Affine3d& r, double tolerance)
{
    // isApprox scales the tolerance by the smaller matrix norm, unlike the absolute tolerances
    // above.
    EXPECT_TRUE(Matrix(a).matrix().isApprox(r.matrix(), tolerance)) << Matrix(a).matrix() << "\n\n"
                                                                    << r.matrix();
}

} // namespace eigen_reference

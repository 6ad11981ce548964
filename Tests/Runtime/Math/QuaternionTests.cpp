/*
 * Checks quaternion conversions, interpolation, look rotations and products, mostly against
 * expected values built another way. Euler angles and products are turned into matrices by
 * RotationOf and compared with products of ReferenceMatrix axis rotations; elsewhere quaternions
 * are compared through ExpectSameRotation, which ignores their overall sign. An order number from
 * 0 to 5 selects a row of kAxes, and the Euler tests read the same row to find the leftmost,
 * middle and last axis of that order.
 */
#include "Runtime/Math/Matrix4x4f.h"
#include "Tests/Runtime/Math/MathTestSupport.h"

#include <cmath>

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// The factors of each order, left to right, as the rotation orders are defined.
constexpr int kAxes[6][3] = {{2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1}, {1, 0, 2}, {0, 1, 2}};

// Angles are indexed by axis, not by their place in the order. The rightmost factor turns first:
// order 4 is Ry * Rx * Rz, so z is applied first, then x, then y.
ReferenceMatrix EulerReference(const Vector3f& angles, int order)
{
    const int* a = kAxes[order];
    return ReferenceMatrix::Rotation(a[0], angles[a[0]]) * ReferenceMatrix::Rotation(a[1], angles[a[1]]) *
           ReferenceMatrix::Rotation(a[2], angles[a[2]]);
}

Matrix4x4f RotationOf(const Quaternionf& q)
{
    Matrix4x4f m;
    QuaternionToMatrix4x4(q, m);
    return m;
}

void ExpectSameRotation(const Quaternionf& actual, const Quaternionf& expected, float tolerance = 1e-5f)
{
    // q and -q are the same rotation, so the absolute dot product is compared with 1. For unit
    // quaternions a difference of d radians gives cos(d / 2), so a tolerance of 1e-5 lets about
    // 0.009 radians through.
    EXPECT_NEAR(std::fabs(Dot(actual, expected)), 1.0f, tolerance)
        << actual.x << " " << actual.y << " " << actual.z << " " << actual.w;
}

// The angle brought into [-0.0001, 2 pi - 0.0001].
double Wrapped(double angle)
{
    // std::fmod keeps the sign of the angle, so -2.5 stays -2.5 and becomes about 3.783 once a
    // full turn is added. Values just below zero are left alone, so rounding noise around 0 does
    // not jump to nearly 2 pi.
    double wrapped = std::fmod(angle, kTwoPi);
    return wrapped < -0.0001 ? wrapped + kTwoPi : wrapped;
}

} // namespace

TEST(QuaternionEuler, EveryOrderComposesItsAxisRotations)
{
    // The first two sets have three different angles, so a swapped factor shows up as another
    // matrix; the last set turns about z alone.
    const Vector3f angleSets[] = {
        {0.3f, -0.4f, 1.2f}, {-2.5f, 0.7f, 0.1f}, {1.0f, 1.0f, -3.0f}, {0, 0, 0.5f}};
    for (int order = 0; order < 6; ++order)
        for (const Vector3f& angles : angleSets)
        {
            SCOPED_TRACE(testing::Message() << "order " << order << " angles " << angles.x << " " << angles.y
                                            << " " << angles.z);
            const Quaternionf q = EulerToQuaternion(angles, order);
            EXPECT_NEAR(Dot(q, q), 1.0f, 1e-5f);
            ExpectMatrixNear(RotationOf(q), EulerReference(angles, order), 1e-5);
        }
}

TEST(QuaternionEuler, RoundTripsAnglesModuloTwoPi)
{
    // Middle angles within (-pi/2, pi/2) make the decomposition unique.
    const Vector3f angleSets[] = {{0.3f, -0.4f, 1.2f}, {-2.5f, 0.7f, 0.1f}, {2.0f, -1.2f, -3.0f}, {0, 0, 0}};
    for (int order = 0; order < 6; ++order)
        for (Vector3f angles : angleSets)
        {
            const int middle = kAxes[order][1];
            // Keeps the middle angle below pi/2 in size, with its sign: -2.5 becomes -1.0 and 2.0
            // becomes 0.5. The loop variable is a copy, so the next order starts from the
            // unchanged set.
            angles[middle] = std::fmod(angles[middle], 1.5f);
            SCOPED_TRACE(testing::Message() << "order " << order);
            const Vector3f back = QuaternionToEuler(EulerToQuaternion(angles, order), order);
            for (int axis = 0; axis < 3; ++axis)
            {
                EXPECT_GE(back[axis], -0.0001f);
                // The upper bound is 2 pi - 0.0001, a full turn above the lower bound, so an angle
                // has one accepted form.
                EXPECT_LE(back[axis], 6.2830853f);
                EXPECT_NEAR(back[axis], Wrapped(angles[axis]), 2e-4) << "axis " << axis;
            }
        }
}

TEST(QuaternionEuler, GimbalLockPutsTheWholeTurnOnTheLeftmostAxis)
{
    for (int order = 0; order < 6; ++order)
        for (float middle : {1.5707964f, -1.5707964f})
        {
            SCOPED_TRACE(testing::Message() << "order " << order << " middle " << middle);
            // With the middle angle at a quarter turn the outer two axes coincide, and just the
            // sum or the difference of 0.9 and 0.3 can be recovered. The angles that come back
            // therefore differ from those put in, so the rotation is compared instead, with a
            // wider tolerance.
            Vector3f angles(0.4f, 0.4f, 0.4f);
            angles[kAxes[order][0]] = 0.9f;
            angles[kAxes[order][1]] = middle;
            angles[kAxes[order][2]] = 0.3f;
            const Quaternionf q = EulerToQuaternion(angles, order);
            const Vector3f back = QuaternionToEuler(q, order);
            EXPECT_EQ(back[kAxes[order][2]], 0.0f);
            ExpectSameRotation(EulerToQuaternion(back, order), q, 1e-4f);
        }
    // The scripting order at x = pi/2: z becomes 0.
    EXPECT_EQ(QuaternionToEuler(EulerToQuaternion(Vector3f(1.5707964f, 0.2f, 0.5f), 4), 4).z, 0.0f);
}

TEST(QuaternionEuler, UnknownOrdersGiveZero)
{
    for (int order : {-1, 6, 100})
    {
        // The answer has w = 0 as well, so it is not the identity and not a usable rotation.
        EXPECT_EQ(EulerToQuaternion(Vector3f(1, 2, 3), order), Quaternionf(0, 0, 0, 0));
        EXPECT_EQ(QuaternionToEuler(Quaternionf(0.5f, 0.5f, 0.5f, 0.5f), order), Vector3f());
    }
}

TEST(QuaternionSlerp, InterpolatesAtAndBetweenItsEnds)
{
    const Vector3f axis = Normalize(Vector3f(1, 2, 2));
    const Quaternionf a = AxisAngleToQuaternion(axis, 0.2f);
    // The ends are 2 radians apart, which gives a dot product of cos(1), about 0.54, well below
    // the 0.95 used in the linear blend test. The expected angle is 0.2 + 2t, so t = 0.25 gives
    // 0.7.
    const Quaternionf b = AxisAngleToQuaternion(axis, 2.2f);
    struct Case
    {
        float t;
        float angle; // about axis, as slerp along one axis turns at constant speed
    };
    for (const Case& c : {Case{0.0f, 0.2f}, Case{1.0f, 2.2f}, Case{0.5f, 1.2f}, Case{0.25f, 0.7f}})
        ExpectSameRotation(Slerp(a, b, c.t), AxisAngleToQuaternion(axis, c.angle));
    // The shorter arc: b and -b are one rotation.
    ExpectSameRotation(Slerp(a, -b, 0.5f), AxisAngleToQuaternion(axis, 1.2f));
    for (float t : {0.0f, 0.3f, 1.0f})
    {
        // The ends have a dot product of -1 and are the same rotation. The signed dot product is
        // checked here, so the result must stay a itself and must not drift towards -a, even at t
        // = 1.
        const Quaternionf s = Slerp(a, -a, t);
        EXPECT_NEAR(Dot(s, a), 1.0f, 1e-5f) << t;
    }
}

TEST(QuaternionSlerp, NearlyParallelEndsBlendLinearly)
{
    // A dot product of exactly 0.95 takes the linear branch.
    const Quaternionf a(0, 0, 0, 1);
    // x is about 0.312, which makes b a unit quaternion. The assertion below guards the setup: a
    // rounding error in the dot product could move the case to the other branch.
    const Quaternionf b(std::sqrt(1.0f - 0.95f * 0.95f), 0, 0, 0.95f);
    ASSERT_EQ(Dot(a, b), 0.95f);
    for (float t : {0.0f, 0.4f, 1.0f})
    {
        const Quaternionf blend = a + (b - a) * t;
        const float length = std::sqrt(Dot(blend, blend));
        const Quaternionf s = Slerp(a, b, t);
        EXPECT_NEAR(s.x, blend.x / length, 1e-6f) << t;
        EXPECT_NEAR(s.w, blend.w / length, 1e-6f) << t;
    }
    // A blend of zero length: nothing to normalise, the identity.
    EXPECT_EQ(Slerp(Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, 3), -0.5f), Quaternionf::Identity());
}

TEST(QuaternionLookRotation, BuildsTheBasisOrRefusesDegenerateInput)
{
    Quaternionf q;
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(0, 0, 5), Vector3f(0, 1, 0), q));
    ExpectSameRotation(q, Quaternionf::Identity());
    // Looking along +x with y up is a quarter turn about y.
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(2, 0, 0), Vector3f(0, 3, 0), q));
    ExpectSameRotation(q, AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    Matrix3x3f m;
    // Forward is tilted 45 degrees from the given up, so up has to be made perpendicular to it:
    // (0, h, -h) beside forward (0, h, h). The right column is not set below and keeps the
    // reference's default, the x axis.
    ASSERT_TRUE(LookRotationToMatrix(Vector3f(0, 1, 1), Vector3f(0, 1, 0), m));
    const float h = std::sqrt(0.5f);
    ReferenceMatrix expected; // columns right, up, forward
    expected.e[1][1] = h, expected.e[2][1] = -h;
    expected.e[1][2] = h, expected.e[2][2] = h;
    ExpectMatrixNear(m, expected, 1e-6);

    struct Case
    {
        Vector3f forward, up;
    };
    // In turn: no forward at all, up parallel to forward, up opposite to forward, and a forward
    // too short to give a direction.
    for (const Case& c : {Case{{0, 0, 0}, {0, 1, 0}}, Case{{0, 2, 0}, {0, 1, 0}}, Case{{0, 0, 1}, {0, 0, -4}},
                          Case{{1e-6f, 0, 0}, {0, 1, 0}}})
    {
        Quaternionf untouched(0.5f, 0.5f, 0.5f, 0.5f);
        EXPECT_FALSE(LookRotationToQuaternion(c.forward, c.up, untouched));
        EXPECT_EQ(untouched, Quaternionf(0.5f, 0.5f, 0.5f, 0.5f));
        Matrix3x3f out;
        // The two functions differ on failure: the quaternion is left as it was, while the matrix
        // is set to the identity. Clearing it first shows that the failing call wrote it.
        out.SetZero();
        EXPECT_FALSE(LookRotationToMatrix(c.forward, c.up, out));
        ExpectMatrixNear(out, ReferenceMatrix(), 0.0);
    }
}

TEST(QuaternionMatrix, EveryBranchOfTheMatrixConversionRoundTrips)
{
    // Small turns take the trace branch; half turns about each axis the
    // branches of the largest diagonal element.
    struct Case
    {
        Vector3f axis;
        float angle;
    };
    // The trace is 1 + 2 cos(angle): about 2.91 for 0.3 radians but -0.98 for 3.0. The half turn
    // about (0.6, 0.8, 0) has the diagonal -0.28, 0.28, -1, so y is the largest element there.
    const Case cases[] = {{{0, 0, 1}, 0.3f},
                          {{1, 0, 0}, 3.0f},
                          {{0, 1, 0}, 3.0f},
                          {{0, 0, 1}, 3.0f},
                          {{0.6f, 0.8f, 0}, 3.1415927f},
                          {{0.48f, 0.6f, 0.64f}, 2.0f}};
    for (const Case& c : cases)
    {
        const Quaternionf q = AxisAngleToQuaternion(c.axis, c.angle);
        const Quaternionf back = Matrix3x3ToQuaternion(QuaternionToMatrix3x3(q));
        EXPECT_NEAR(Dot(back, back), 1.0f, 1e-6f);
        ExpectSameRotation(back, q);
        ExpectSameRotation(MatrixToQuaternion(RotationOf(q)), q);
    }
    // A diagonal that yields no square root answers the identity.
    Matrix3x3f zero;
    zero.Get(0, 0) = std::nanf("");
    EXPECT_EQ(Matrix3x3ToQuaternion(zero), Quaternionf::Identity());
}

TEST(QuaternionProduct, TripleProductAppliesRightToLeft)
{
    const Quaternionf a = AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.5f);
    const Quaternionf b = AxisAngleToQuaternion(Vector3f(0, 1, 0), -1.0f);
    const Quaternionf c = AxisAngleToQuaternion(Vector3f(0, 0, 1), 2.0f);
    // Rotations about different axes do not commute, so multiplying the three in another order
    // would give a different matrix.
    ExpectMatrixNear(RotationOf(MultiplyQuaternionTriple(a, b, c)),
                     ReferenceMatrix::Rotation(0, 0.5) * ReferenceMatrix::Rotation(1, -1.0) *
                         ReferenceMatrix::Rotation(2, 2.0),
                     1e-5);
}

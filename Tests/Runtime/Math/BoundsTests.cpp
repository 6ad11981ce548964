/*
 * Checks the bounding volume code: box and sphere overlap, box transforms, plane and ray tests,
 * frustum corners and polygon clipping. Many cases sit exactly on a boundary, because the
 * functions differ in whether touching counts as overlap. Faster or alternative forms are compared
 * with plainer ones, such as packed plane groups against one plane at a time, or a transformed box
 * against the bounds of its transformed corners. A plane keeps the side where its signed distance
 * is not negative, and the plane, frustum and clipping tests build on that.
 */
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/PolygonClipping.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Ray.h"
#include "Tests/Runtime/Math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// Takes the centre and the half size, so an extent of 1 spans 2 units.
AABB Box(Vector3f centre, Vector3f extent)
{
    return AABB{centre, extent};
}

void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST(BoundsOverlap, TouchingBoxesAndSpheresFollowTheirStrictness)
{
    // Spans -1 to 1 on each axis, so a box of the same size touches it when the centres are 2
    // apart.
    const AABB a = Box({0, 0, 0}, {1, 1, 1});
    struct Case
    {
        AABB other;
        bool strict, inclusive;
    };
    const Case cases[] = {
        {Box({2, 0, 0}, {1, 1, 1}), false, true},       // faces touch
        {Box({2, 2, 2}, {1, 1, 1}), false, true},       // corners touch
        {Box({1.5f, 0, 0}, {1, 1, 1}), true, true},     // overlap
        {Box({2.001f, 0, 0}, {1, 1, 1}), false, false}, // apart
        {Box({0, 0, 0}, {0, 0, 0}), true, true},        // point inside
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.other.m_Center.x);
        EXPECT_EQ(AABBOverlap(a, c.other), c.strict);
        EXPECT_EQ(AABBOverlapInclusive(a, c.other), c.inclusive);
        const MinMaxAABB ma{a.GetMin(), a.GetMax()}, mb{c.other.GetMin(), c.other.GetMax()};
        // The min-max forms count touching as overlap, unlike AABBOverlap.
        EXPECT_EQ(MinMaxAABBOverlap(ma, mb), c.inclusive);
        MinMaxAABB common{{9, 9, 9}, {9, 9, 9}};
        EXPECT_EQ(MinMaxAABBIntersection(ma, mb, common), c.inclusive);
        if (c.inclusive)
        {
            // The common box runs from the larger minimum to the smaller maximum. For faces that
            // touch at x = 1 it has no thickness there, but it is still reported.
            EXPECT_EQ(common.m_Min, Max(ma.m_Min, mb.m_Min));
            EXPECT_EQ(common.m_Max, Min(ma.m_Max, mb.m_Max));
        }
    }

    // A point on a face is at distance 0; a sphere whose squared distance
    // equals its squared radius does not overlap.
    EXPECT_EQ(PointToAABBSqrDistance({1, 0.5f, -1}, a), 0.0f);
    // The point is 2 beyond the box on x and on y, so the squared distance is 4 + 4 = 8.
    EXPECT_EQ(PointToAABBSqrDistance({3, 3, 0}, a), 8.0f);
    EXPECT_EQ(PointToAABBSqrDistance({-4, 0, 0}, a), 9.0f);
    // The centre is 2 from the face and the radius is 2; the comparison is strict, so this is a
    // miss.
    EXPECT_FALSE(AABBSphereOverlap(a, Sphere{{3, 0, 0}, 2}));
    EXPECT_TRUE(AABBSphereOverlap(a, Sphere{{3, 0, 0}, 2.001f}));

    EXPECT_TRUE(Box({0.5f, 0, 0}, {0.5f, 1, 1}).IsContainedIn(a)); // touching faces count
    // Spans 0.1 to 1.1 on x, so it sticks out by 0.1.
    EXPECT_FALSE(Box({0.6f, 0, 0}, {0.5f, 1, 1}).IsContainedIn(a));
    EXPECT_EQ(AABB::zero.m_Extent, Vector3f());
}

TEST(BoundsCorners, BothFormsKeepTheirOwnOrder)
{
    Vector3f corners[8];
    Box({1, 2, 3}, {1, 2, 3}).CornerPoints(corners);
    // Here the index bits choose the sides: bit 0 the maximum x, bit 1 the maximum y, bit 2 the
    // maximum z. Index 3 is therefore (2, 4, 0).
    const Vector3f expected[8] = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {2, 4, 0},
                                  {0, 0, 6}, {2, 0, 6}, {0, 4, 6}, {2, 4, 6}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expected[i]) << i;
    MinMaxAABB{{0, 0, 0}, {2, 4, 6}}.CornerPoints(corners);
    // This form goes round each z face instead, so 2 and 3 are exchanged, and so are 6 and 7. Code
    // that builds faces or edges from indices must know which form filled the array.
    const Vector3f minMaxOrder[8] = {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}, {0, 4, 0},
                                     {0, 0, 6}, {2, 0, 6}, {2, 4, 6}, {0, 4, 6}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], minMaxOrder[i]) << i;
}

TEST(BoundsTransform, AbsoluteMatrixAndCornersAgreeForAffineMatrices)
{
    Matrix4x4f m;
    // Rotation, uneven scale and a negative z scale together; the mirrored axis must still give
    // positive extents.
    m.SetTRS({3, -2, 5}, AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 0.7f), {2, 0.5f, -3});
    const AABB box = Box({1, -1, 0.5f}, {0.5f, 2, 1});
    const AABB byMatrix = TransformAABB(box, m);
    const AABB byCorners = TransformAABBByCorners(box, m);
    ExpectVectorNear(byMatrix.m_Center, byCorners.m_Center, 1e-4f);
    ExpectVectorNear(byMatrix.m_Extent, byCorners.m_Extent, 1e-4f);
    // An affine matrix takes the centre of the box to the centre of the new bounds.
    ExpectVectorNear(byMatrix.m_Center, m.MultiplyPoint3(box.m_Center), 1e-5f);

    const MinMaxAABB minMax = TransformMinMaxAABBByCorners({box.GetMin(), box.GetMax()}, m);
    ExpectVectorNear(minMax.m_Min, byCorners.GetMin(), 1e-4f);
    ExpectVectorNear(minMax.m_Max, byCorners.GetMax(), 1e-4f);
}

TEST(BoundsTransform, SphereAgainstTransformedBoxInEveryScaleKind)
{
    const AABB unit = Box({0, 0, 0}, {1, 1, 1});
    Matrix4x4f uniform, nonUniform, skewed;
    uniform.SetTRS({10, 0, 0}, AxisAngleToQuaternion({0, 0, 1}, 0.5f), {2, 2, 2});
    nonUniform.SetTRS({10, 0, 0}, Quaternionf(0, 0, 0, 1), {4, 1, 1}); // x from 6 to 14
    // An identity with one extra 1 off the diagonal is a shear, so the box axes are no longer
    // perpendicular after the transform.
    skewed = MatrixOf({1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    struct Case
    {
        const char* name;
        const Matrix4x4f* m;
        uint32_t flags;
        Sphere sphere;
        bool overlaps;
    };
    // For the uniform matrix the box reaches z = 2, so a centre at 2.5 is 0.5 away and a radius of
    // 0.6 overlaps. For the uneven one x ends at 14, so a centre at 15 needs a radius above 1. At
    // (13, 2.5, 0) the gap to the face y = 1 is 1.5, more than 1.4.
    const Case cases[] = {
        {"uniform, centre inside", &uniform, kUniformScaleTransform, {{10, 0, 0}, 0.1f}, true},
        {"uniform, far", &uniform, kUniformScaleTransform, {{10, 5, 0}, 1.0f}, false},
        {"uniform, within scaled reach", &uniform, kUniformScaleTransform, {{10, 0, 2.5f}, 0.6f}, true},
        {"non-uniform, beyond the long axis",
         &nonUniform,
         kNonUniformScaleTransform,
         {{15, 0, 0}, 0.9f},
         false},
        {"non-uniform, reaches the long axis",
         &nonUniform,
         kNonUniformScaleTransform,
         {{15, 0, 0}, 1.1f},
         true},
        {"non-uniform, beside the short axis",
         &nonUniform,
         kNonUniformScaleTransform,
         {{13, 2.5f, 0}, 1.4f},
         false},
        {"skewed, centre near", &skewed, kNonUniformScaleTransform, {{0.5f, 0.5f, 0}, 0.1f}, true},
        {"skewed, far", &skewed, kNonUniformScaleTransform, {{0, 0, 5}, 1.0f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransformedAABBSphereOverlap(unit, *c.m, c.flags, c.sphere), c.overlaps) << c.name;
}

TEST(BoundsPlanes, BoxesOnAndAcrossPlanesWithMasksAndCounts)
{
    // A point is inside a plane when the dot product with the normal plus the distance is at least
    // 0; the third plane reads -z + 10 >= 0.
    const Plane planes[3] = {{{1, 0, 0}, 0}, {{0, 1, 0}, 0}, {{0, 0, -1}, 10}}; // x >= 0, y >= 0, z <= 10
    struct Case
    {
        AABB box;
        bool inside;
        // Bit i stands for plane i. The box at (5, -3, 12) spans y from -4 to -2 and z from 11 to
        // 13, so it fails planes 1 and 2, which gives 2 + 4 = 6.
        uint32_t failingPlaneMask; // the planes it lies wholly outside
    };
    const Case cases[] = {
        {Box({-1, 5, 5}, {1, 1, 1}), true, 0},     // exactly on x = 0: inside
        {Box({-1.5f, 5, 5}, {1, 1, 1}), false, 1}, // just past it
        {Box({5, -3, 12}, {1, 1, 1}), false, 6},
        {Box({5, 5, 5}, {100, 100, 100}), true, 0}, // spans all three
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.box.m_Center.x << "," << c.box.m_Center.y);
        EXPECT_EQ(AABBInsidePlanes(c.box, planes, 3), c.inside);
        // With no plane to fail, a box counts as inside; an empty mask behaves the same.
        EXPECT_TRUE(AABBInsidePlanes(c.box, planes, 0));
        EXPECT_TRUE(AABBInsideMaskedPlanes(c.box, planes, 0));
        // Goes through the seven non-empty selections. A failing plane matters only when its bit
        // is chosen.
        for (uint32_t mask = 1; mask < 8; ++mask)
            EXPECT_EQ(AABBInsideMaskedPlanes(c.box, planes, mask), (mask & c.failingPlaneMask) == 0) << mask;
    }
}

TEST(BoundsPlanes, PackedTestsEqualPlaneByPlaneTestsForEveryRemainder)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-10, 10), size(0, 3);
    // Counts 1 to 9 cover each remainder after division by four, with one, two and three groups.
    for (int32_t count = 1; count <= 9; ++count)
    {
        std::vector<Plane> planes(count);
        // Offsets stay within 3 of the origin while the centres range over 10, so the planes cut
        // through the sampled region and both outcomes occur.
        for (Plane& p : planes)
            p = Plane{Normalize(Vector3f(coordinate(random), coordinate(random), coordinate(random))),
                      coordinate(random) * 0.3f};
        std::vector<PackedPlaneGroup> packed(PackedPlaneGroupCount(count));
        const int32_t padded = PackPlanesForSimd(planes.data(), count, packed.data());
        // The count is rounded up to whole groups of four, so 5 planes give 8. The packed tests
        // take this padded count, not the original one.
        ASSERT_EQ(padded, (count + 3) / 4 * 4);
        // Spare slots repeat the last plane, which changes no result, whereas unset slots could
        // reject a box.
        EXPECT_EQ(packed.back().x[3], planes.back().normal.x) << "the last plane fills the last group";
        int passed = 0;
        for (int i = 0; i < 400; ++i)
        {
            const Vector3f centre(coordinate(random), coordinate(random), coordinate(random));
            const AABB box = Box(centre, {size(random), size(random), size(random)});
            const bool expected = AABBInsidePlanes(box, planes.data(), count);
            ASSERT_EQ(AABBInsidePackedPlanes(box, packed.data(), padded), expected)
                << count << " planes, " << i;
            const Sphere sphere{centre, size(random)};
            // A sphere fails when it lies further than its radius behind any one plane.
            bool sphereExpected = true;
            for (const Plane& p : planes)
                sphereExpected = sphereExpected && p.GetDistanceToPoint(centre) >= -sphere.radius;
            ASSERT_EQ(SphereInsidePackedPlanes(sphere, packed.data(), padded), sphereExpected);
            passed += expected;
        }
        // Agreement would prove little if all boxes passed or all failed, so both results must
        // occur.
        EXPECT_GT(passed, 0);
        EXPECT_LT(passed, 400);
    }
}

TEST(BoundsPlanes, PointOutsideDistanceIsTheNearestViolatedPlane)
{
    const Plane planes[3] = {{{1, 0, 0}, 0}, {{0, 1, 0}, 0}, {{0, 0, 1}, 0}};
    EXPECT_EQ(PointOutsidePlanesDistance({1, 1, 1}, planes, 3), 0.0f);
    // The point violates x by 5 and y by 2; the result is the smaller of the violations, not the
    // distance to the whole region.
    EXPECT_EQ(PointOutsidePlanesDistance({-5, -2, 1}, planes, 3), 2.0f);
    EXPECT_EQ(PointOutsidePlanesDistance({-5, -2, 1}, planes, 0), 0.0f);
}

TEST(BoundsRays, ParallelRaysMissAndHitsAtTheOriginCount)
{
    const Plane floor{{0, 1, 0}, 0};
    float t = 42;
    EXPECT_FALSE(RayPlaneHit(Ray{{0, 1, 0}, {1, 0, 0}}, floor, t));
    // A direction this close to parallel is treated as parallel, and t keeps its old value of 42.
    EXPECT_FALSE(RayPlaneHit(Ray{{0, 1, 0}, {1, 1e-7f, 0}}, floor, t));
    EXPECT_EQ(t, 42.0f);
    EXPECT_TRUE(RayPlaneHit(Ray{{0, 2, 0}, {0, -1, 0}}, floor, t));
    EXPECT_EQ(t, 2.0f);
    EXPECT_FALSE(RayPlaneHit(Ray{{0, 2, 0}, {0, 1, 0}}, floor, t)); // behind
    // A plane behind the origin is reported as a miss, yet t is still written, so callers must go
    // by the return value and not by t.
    EXPECT_EQ(t, -2.0f);

    Vector3f point;
    // The segment falls from 1 to -3 and crosses 0 after a quarter of its length. The one below
    // stops at 0.5, before it reaches the plane.
    EXPECT_TRUE(SegmentPlaneHit({0, 1, 0}, {0, -3, 0}, floor, point));
    EXPECT_EQ(point, Vector3f(0, 0, 0));
    EXPECT_FALSE(SegmentPlaneHit({0, 1, 0}, {0, 0.5f, 0}, floor, point));

    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    // Starting on the triangle counts as a hit at distance 0.
    EXPECT_TRUE(RayTriangleHit(Ray{{0.25f, 0.25f, 0}, {0, 0, 1}}, a, b, c, t)); // at t = 0
    EXPECT_EQ(t, 0.0f);
    EXPECT_TRUE(RayTriangleHit(Ray{{0.25f, 0.25f, -3}, {0, 0, 1}}, a, b, c, t));
    EXPECT_FLOAT_EQ(t, 3.0f);
    // The point satisfies x + y = 1.5, beyond the long edge where x + y = 1.
    EXPECT_FALSE(RayTriangleHit(Ray{{0.75f, 0.75f, -3}, {0, 0, 1}}, a, b, c));
    // Starts past the triangle and points away from it.
    EXPECT_FALSE(RayTriangleHit(Ray{{0.25f, 0.25f, 3}, {0, 0, 1}}, a, b, c));
    EXPECT_FALSE(RayTriangleHit(Ray{{-1, 0.25f, 0}, {1, 0, 0}}, a, b, c)); // in its plane
}

TEST(BoundsFrustum, CornersSlicesAndEnclosingSpheres)
{
    Matrix4x4f projection, clipToWorld;
    // A 90 degree field of view with aspect 1 makes the half width equal to the depth: 1 at the
    // near plane z = -1 and 10 at the far plane z = -10.
    projection.SetPerspective(90, 1, 1, 10);
    ASSERT_TRUE(InvertMatrix4x4Full(projection, clipToWorld));
    Vector3f corners[8];
    FrustumCornersFromClipToWorld(clipToWorld, corners);
    // Corners 0 to 3 lie on the near plane and 4 to 7 on the far one, and corner i + 4 continues
    // the edge through corner i.
    ExpectVectorNear(corners[0], {-1, -1, -1}, 1e-4f);
    ExpectVectorNear(corners[2], {1, 1, -1}, 1e-4f);
    ExpectVectorNear(corners[6], {10, 10, -10}, 1e-3f);

    // A w of 0 gives the origin instead of infinities.
    Matrix4x4f flat = clipToWorld;
    // Clearing the last row makes w equal to 0 for any clip point.
    for (int column = 0; column < 4; ++column)
        flat.Get(3, column) = 0;
    FrustumCornersFromClipToWorld(flat, corners);
    for (const Vector3f& corner : corners)
        EXPECT_EQ(corner, Vector3f());

    FrustumCornersFromClipToWorld(clipToWorld, corners);
    Vector3f slice[8];
    FrustumSliceCorners(corners, 0.5f, 1.0f, slice);
    // A fraction of 0.5 is the midpoint of the edge from near to far corner, and a fraction of 1
    // is the far corner itself.
    ExpectVectorNear(slice[0], (corners[0] + corners[4]) * 0.5f, 1e-4f);
    ExpectVectorNear(slice[7], corners[7], 1e-4f);

    // From the full frustum to a thin slice, where the near and far faces are almost the same
    // size. The radius gets a small factor for rounding.
    for (const float nearFraction : {0.0f, 0.5f, 0.95f})
    {
        FrustumSliceCorners(corners, nearFraction, 1.0f, slice);
        const Sphere sphere = FrustumSliceEnclosingSphere(slice);
        for (const Vector3f& corner : slice)
            EXPECT_LE(Magnitude(corner - sphere.center), sphere.radius * 1.0001f) << nearFraction;
    }
}

TEST(BoundsFrustum, SphereThroughFourPointsAndPyramids)
{
    const Vector3f centre(1, -2, 3);
    const float radius = 2.5f;
    // The four points are placed at the radius around a known centre and do not share a plane;
    // points in one plane would not determine a single sphere.
    const Vector3f p0 = centre + Vector3f(radius, 0, 0), p1 = centre + Vector3f(0, radius, 0);
    const Vector3f p2 = centre + Vector3f(0, 0, -radius),
                   p3 = centre + Normalize(Vector3f(-1, -1, 1)) * radius;
    const Sphere sphere = SphereThroughFourPoints(p0, p1, p2, p3);
    ExpectVectorNear(sphere.center, centre, 1e-4f);
    EXPECT_NEAR(sphere.radius, radius, 1e-4f);

    Matrix4x4f m;
    m.SetTranslate({0, 0, 5});
    Vector3f points[5];
    // The apex is the matrix translation, and the base lies 4 further along z at 5 + 4 = 9,
    // reaching 2 to each side. Points 1 and 3 are opposite corners of the base.
    PyramidCornerPoints(m, 4, 2, points);
    EXPECT_EQ(points[0], Vector3f(0, 0, 5));
    EXPECT_EQ(points[1], Vector3f(-2, -2, 9));
    EXPECT_EQ(points[3], Vector3f(2, 2, 9));
}

TEST(BoundsClipping, PolygonsLoseWhatLiesOutside)
{
    const Plane keepPositiveX{{1, 0, 0}, 0};
    dynamic_array<Vector3f> out, edges;
    const Vector3f outside[3] = {{-1, 0, 0}, {-2, 0, 0}, {-1, 1, 0}};
    EXPECT_FALSE(ClipPolygonAgainstPlane(outside, 3, keepPositiveX, out, edges));
    EXPECT_TRUE(out.empty());
    // Both vertices lie on the kept side of this plane, but two vertices do not make a polygon.
    EXPECT_FALSE(ClipPolygonAgainstPlane(outside, 2, {{-1, 0, 0}, 0}, out, edges)); // two vertices

    const Vector3f square[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    ASSERT_TRUE(ClipPolygonAgainstPlane(square, 4, keepPositiveX, out, edges));
    // The cut at x = 0 replaces the two left corners by two new points, so the count stays 4.
    // Those two crossing points are what edges receives.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(edges.size(), 2u);
    for (const Vector3f& v : out)
        EXPECT_GE(v.x, 0.0f);

    // Projected bounds grow from the clipped part only and are clamped on x and y.
    const int32_t counts[1] = {4};
    Matrix4x4f scale;
    scale.SetScale({3, 0.5f, 1});
    // Starts inverted, with the minimum above the maximum, so that the first point sets both.
    MinMaxAABB bounds{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    // After clipping, x runs from 0 to 1, and scaling by 3 gives 0 to 3. The y values of -1 and 1
    // become -0.5 and 0.5, inside the clamp.
    ClipAndProjectPolygonBounds(counts, 1, square, keepPositiveX, scale, bounds);
    EXPECT_EQ(bounds.m_Min.x, 0.0f);
    EXPECT_EQ(bounds.m_Max.x, 1.0f); // 3 clamped
    EXPECT_EQ(bounds.m_Min.y, -0.5f);
    EXPECT_EQ(bounds.m_Max.y, 0.5f);
}

TEST(BoundsClipping, VolumeClippedToABoxAndSweptBack)
{
    // A unit cube volume half inside the box [0,2]^3; swept along -z.
    const MinMaxAABB volumeBox{{-1, 0.5f, 0.5f}, {1, 1.5f, 1.5f}};
    Vector3f corners[8];
    // The corners are passed in the order of MinMaxAABB, which goes round each z face.
    volumeBox.CornerPoints(corners);
    const MinMaxAABB box{{0, 0, 0}, {2, 2, 2}};
    dynamic_array<Vector3f> points;
    ClipBoxFacesAndSweep(corners, {0, 0, -1}, box, points);
    ASSERT_FALSE(points.empty());
    bool sweptToFar = false;
    for (const Vector3f& p : points)
    {
        // The volume starts at x = -1, so the part below 0 must have been cut off, and its own
        // face at x = 1 is the upper limit.
        EXPECT_GE(p.x, -1e-5f);
        EXPECT_LE(p.x, 1 + 1e-5f);
        // The volume itself ends at z = 1.5, so a point at 2 can come only from the sweep.
        sweptToFar = sweptToFar || p.z == 2.0f;
    }
    EXPECT_TRUE(sweptToFar) << "rays against the direction leave the box at z = 2";

    // Cleared first, so the check below sees nothing but what this call adds.
    points.clear();
    const MinMaxAABB apart{{5, 5, 5}, {6, 6, 6}};
    ClipBoxFacesAndSweep(corners, {0, 0, -1}, apart, points);
    EXPECT_TRUE(points.empty());
}

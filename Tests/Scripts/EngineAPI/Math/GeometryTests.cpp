/*
 * Fixes the edge rules of rectangles, boxes, planes and rays with small values that can be worked
 * out by hand. Fields and Components turn the value types into arrays, so these comparisons are
 * exact and bypass any tolerance in the types themselves. Some tests change one rectangle or box
 * step by step, so each expectation there depends on the calls before it.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/EngineValueTypes.h"

#include <array>

namespace
{
using OrvelEngine::Bounds;
using OrvelEngine::Plane;
using OrvelEngine::Ray;
using OrvelEngine::Rect;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

std::array<float, 4> Fields(const Rect& r)
{
    return {r.x, r.y, r.width, r.height};
}
std::array<float, 3> Components(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

using GeometryValueTypes = ScriptFixture;

TEST_F(GeometryValueTypes, RectanglesAreHalfOpenAndOverlapStrictly)
{
    const Rect square{0, 0, 10, 10};
    // The minimum edges belong to the rectangle and the maximum edges do not, so adjacent
    // rectangles never both contain a point on their shared edge.
    EXPECT_FALSE(square.Contains(Vector2{10, 10}));
    EXPECT_TRUE(square.Contains(Vector2{0, 0}));
    // With x 0 and width -5 a point would need x >= 0 and x < -5 at once, so even -1, which lies
    // between the edges, is outside.
    EXPECT_FALSE((Rect{0, 0, -5, 5}.Contains(Vector2{-1, 1}))) << "a negative size contains nothing";
    struct Case
    {
        Rect other;
        bool overlaps, overlapsAllowingInverse;
    };
    // The first rectangle starts at x 10, exactly where the square ends. Touching edges do not
    // count as overlap, while starting at 9.5 does.
    const Case cases[] = {
        {{10, 0, 5, 5}, false, false},
        {{9.5f, 0, 5, 5}, true, true},
        {{2, 2, 2, 2}, true, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(square.Overlaps(c.other), c.overlaps) << c.other.x;
        EXPECT_EQ(square.Overlaps(c.other, true), c.overlapsAllowingInverse) << c.other.x;
    }
    // This rectangle runs from x 10 back to 0. It overlaps only when the flag lets the edges be
    // put in order first; MakePositive does the same by moving x to 0 and making the width 10.
    const Rect inverse{10, 0, -10, 10};
    EXPECT_FALSE(inverse.Overlaps(Rect{2, 2, 2, 2}));
    EXPECT_TRUE(inverse.Overlaps(Rect{2, 2, 2, 2}, true));
    EXPECT_EQ(Fields(Rect::MakePositive(inverse)), (std::array{0.0f, 0.0f, 10.0f, 10.0f}));
}

TEST_F(GeometryValueTypes, EdgeSettersKeepTheOppositeEdge)
{
    Rect r{0, 0, 10, 10};
    // The right edge stays at 10, so the width shrinks to 8. Later, moving yMin to -1 keeps yMax
    // at 4 and makes the height 5.
    r.set_xMin(2);
    EXPECT_EQ(Fields(r), (std::array{2.0f, 0.0f, 8.0f, 10.0f}));
    r.set_yMax(4);
    EXPECT_EQ(Fields(r), (std::array{2.0f, 0.0f, 8.0f, 4.0f}));
    r.set_yMin(-1);
    EXPECT_EQ(Fields(r), (std::array{2.0f, -1.0f, 8.0f, 5.0f}));
    EXPECT_EQ(r.get_center().x, 6.0f);
    EXPECT_FALSE(Rect::AreEqual(Rect{0, 0, 1, 1}, Rect{0, 0, 1, 1.0000001f})) << "exact, no tolerance";
    EXPECT_TRUE(Rect::NotEqual(Rect{0, 0, 1, 1}, Rect{0, 0, 1, 1.0000001f}));
    EXPECT_EQ(r.ToString()->ToUtf8(), "(x:2.00, y:-1.00, width:8.00, height:5.00)");
}

TEST_F(GeometryValueTypes, BoxesGrowToEncapsulate)
{
    // Make takes a centre and a full size, so this box spans -1 to 1 on each axis. Including x 5
    // makes that axis -1 to 5, with centre 2 and extent 3.
    Bounds box = Bounds::Make(Vector3{0, 0, 0}, Vector3{2, 2, 2});
    box.Encapsulate(Vector3{5, 0, 0});
    EXPECT_EQ(Components(box.get_center()), (std::array{2.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Components(box.get_extents()), (std::array{3.0f, 1.0f, 1.0f}));
    box.Encapsulate(Bounds::Make(Vector3{0, 4, 0}, Vector3{2, 2, 2}));
    EXPECT_EQ(Components(box.get_min()), (std::array{-1.0f, -1.0f, -1.0f}));
    EXPECT_EQ(Components(box.get_max()), (std::array{5.0f, 5.0f, 1.0f}));
    const Bounds copy = box;
    EXPECT_TRUE(box.Equals(calvex::Boxed<Bounds>::New(copy).Get()));
    EXPECT_TRUE(Bounds::Equal(box, copy));
    EXPECT_EQ(Bounds::Make(Vector3{1, 2, 3}, Vector3{2, 2, 2}).ToString()->ToUtf8(),
              "Center: (1.0, 2.0, 3.0), Extents: (1.0, 1.0, 1.0)");
}

TEST_F(GeometryValueTypes, PlanesAndRays)
{
    // The normal is scaled to unit length before the distance is taken as minus its dot product
    // with the point: -(1 * 3) = -3.
    const Plane raised(Vector3{0, 2, 0}, Vector3{0, 3, 0});
    EXPECT_EQ(Components(raised.normal), (std::array{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(raised.distance, -3.0f);
    EXPECT_EQ(Vector3::Dot(raised.normal, Vector3{0, 3, 0}) + raised.distance, 0.0f);
    // The order of the corners picks the side: the edge (0, 0, 1) crossed with (1, 0, 0) points
    // up, and swapping the last two corners would turn the normal down.
    const Plane triangle(Vector3{0, 0, 0}, Vector3{0, 0, 1}, Vector3{1, 0, 0});
    EXPECT_EQ(Components(triangle.normal), (std::array{0.0f, 1.0f, 0.0f}));

    const Plane ground(Vector3{0, 1, 0}, 0.0f);
    struct Case
    {
        Vector3 direction;
        float enter;
        bool hit;
    };
    for (const Case& c :
         {Case{{0, -1, 0}, 5.0f, true}, Case{{0, 1, 0}, -5.0f, false}, Case{{1, 0, 0}, 0.0f, false}})
    {
        // The starting value of 99 shows that enter is written on a miss too: -5 for a plane
        // behind the ray and 0 for a parallel ray.
        float enter = 99.0f;
        EXPECT_EQ(ground.Raycast(Ray(Vector3{0, 5, 0}, c.direction), enter), c.hit) << c.direction.y;
        EXPECT_EQ(enter, c.enter) << c.direction.y;
    }
    // The direction is normalized on construction, so GetPoint(2) lies 2 units along the ray, not
    // 10.
    const Ray ray(Vector3{0, 0, 0}, Vector3{0, 0, 5});
    EXPECT_EQ(Components(ray.direction), (std::array{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Components(ray.GetPoint(2)), (std::array{0.0f, 0.0f, 2.0f}));
    EXPECT_EQ(ray.ToString()->ToUtf8(), "Origin: (0.0, 0.0, 0.0), Dir: (0.0, 0.0, 1.0)");
}
} // namespace

/*
 * Answers point, ray, swept circle and 3D ray queries against the Box2D world; without a world
 * they find nothing. Each query puts the depth limits in order, collects fixtures through a Box2D
 * callback object, filters them with Accepted and merges the fixtures of one collider into one
 * result. Rays and circles are sorted by fraction, points by depth, and 3D rays by depth in the
 * direction of travel, so callers that keep only the first results keep the nearest or lowest. The
 * 3D ray query is built on the 2D one: it casts the ray's projection for candidates, then tests
 * each collider at its own depth.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scene/Transform.h"

#include <box2d/b2_distance.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kInfiniteRayLength = 100000.0f;
// A ray whose squared length is no greater counts as a point: it has no usable direction, and
// Box2D's ray cast asserts on a segment of zero length.
constexpr float kTinyLengthSquared = 1.4210855e-14f;

struct DepthRange
{
    float low;
    float high;
};

// Infinite limits become the largest finite values and reversed ones are swapped: (5, -2) gives -2
// to 5. Both ends are inclusive in Accepted, so equal limits select exactly that depth.
DepthRange NormalizedRange(float low, float high)
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    low = std::max(low, -kLargest);
    high = std::min(high, kLargest);
    if (!(low < high))
        std::swap(low, high);
    return {low, high};
}

// Needs a collider with a game object. Accepted checks that before a collider enters any result,
// so the sorts may call this freely.
float DepthOf(const Collider2D& collider)
{
    return collider.GetGameObject()->GetTransform()->GetPosition().z;
}

// The filter every query applies to what the broad phase reports; the collider, or null.
Collider2D* Accepted(b2Fixture* fixture, int32_t layerMask, DepthRange range)
{
    // Without settings, triggers are accepted.
    const Physics2DSettings* settings = GetPhysics2DSettings();
    if (fixture->IsSensor() && settings != nullptr && !settings->queriesHitTriggers)
        return nullptr;
    // A fixture with no collider behind it is never reported. The layer picks one bit of the mask,
    // so layer 5 needs the bit of value 32. The depth comes last because it needs the transform's
    // world position.
    auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
    if (collider == nullptr || collider->GetGameObject() == nullptr ||
        (uint32_t(layerMask) & (1u << collider->GetGameObject()->GetLayer())) == 0)
        return nullptr;
    const float z = DepthOf(*collider);
    return z >= range.low && z <= range.high ? collider : nullptr;
}

// The flag can only switch this on: with flags 0 the settings decide, and missing settings count
// as yes.
bool StartsInColliders(int32_t flags)
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return (flags & Physics2DManager::kStartInColliders) != 0 || settings == nullptr ||
           settings->queriesStartInColliders;
}

class OverlapPointQuery2D : public b2QueryCallback
{
public:
    OverlapPointQuery2D(Vector2f point, int32_t layerMask, DepthRange range,
                        dynamic_array<Collider2D*>& results)
        : m_Point(point), m_LayerMask(layerMask), m_Range(range), m_Results(results)
    {
    }
    bool ReportFixture(b2Fixture* fixture) override
    {
        // The shape test first: it is cheaper than the filter's depth, and most candidates fail it.
        if (!fixture->TestPoint(b2Vec2(m_Point.x, m_Point.y)))
            return true;
        Collider2D* collider = Accepted(fixture, m_LayerMask, m_Range);
        // A collider can own several fixtures that contain the point, but is listed once.
        if (collider != nullptr && std::find(m_Results.begin(), m_Results.end(), collider) == m_Results.end())
            m_Results.push_back(collider);
        return true;
    }
    void Run(b2World& world)
    {
        m_Results.clear();
        b2AABB box;
        // A box of no size is enough, since the broad phase compares it with the fixtures'
        // enlarged boxes. For the same reason a reported fixture need not contain the point, and
        // ReportFixture tests the shape itself.
        box.lowerBound = box.upperBound = b2Vec2(m_Point.x, m_Point.y);
        world.QueryAABB(this, box);
        // Lowest z first, which is what makes the first element the answer of OverlapPoint.
        std::sort(m_Results.begin(), m_Results.end(),
                  [](const Collider2D* a, const Collider2D* b) { return DepthOf(*a) < DepthOf(*b); });
    }

private:
    Vector2f m_Point;
    int32_t m_LayerMask;
    DepthRange m_Range;
    dynamic_array<Collider2D*>& m_Results;
};

class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(Vector2f origin, Vector2f end, int32_t layerMask, DepthRange range,
                   dynamic_array<RaycastHit2D>& hits)
        : m_Origin(origin), m_End(end), m_LayerMask(layerMask), m_Range(range), m_Hits(hits)
    {
    }
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override
    {
        Collider2D* collider = Accepted(fixture, m_LayerMask, m_Range);
        // To Box2D, -1 means ignore this fixture and 1 means carry on with the ray at full length.
        // Nothing is clipped, so every crossing is seen, in no fixed order, and Run has to sort.
        if (collider == nullptr)
            return -1.0f;
        const float dx = point.x - m_Origin.x;
        const float dy = point.y - m_Origin.y;
        const float distance = fraction > 0.0f ? std::sqrt(dx * dx + dy * dy) : 0.0f;
        // One hit per collider, the one with the smallest fraction. A hit recorded at the start
        // has the fraction 0, so no later crossing can replace it.
        auto same = std::find_if(m_Hits.begin(), m_Hits.end(),
                                 [collider](const RaycastHit2D& hit) { return hit.collider == collider; });
        if (same == m_Hits.end())
            m_Hits.push_back({Vector2f(point.x, point.y), Vector2f(point.x, point.y),
                              Vector2f(normal.x, normal.y), distance, fraction, collider});
        else if (fraction < same->fraction)
        {
            same->point = Vector2f(point.x, point.y);
            same->normal = Vector2f(normal.x, normal.y);
            same->distance = distance;
            same->fraction = fraction;
        }
        return 1.0f;
    }
    // Appends without clearing, so the array must come in empty. The start test runs before the
    // cast so that its hits are in place when ReportFixture looks for the same collider.
    int32_t Run(b2World& world, int32_t flags)
    {
        const float ex = m_End.x - m_Origin.x;
        const float ey = m_End.y - m_Origin.y;
        const float lengthSquared = ex * ex + ey * ey;
        if (StartsInColliders(flags))
        {
            dynamic_array<Collider2D*> inside(kMemTempAlloc);
            OverlapPointQuery2D(m_Origin, m_LayerMask, m_Range, inside).Run(world);
            const float length = std::sqrt(lengthSquared);
            // A collider around the start has no surface point to offer, so its normal points back
            // along the ray: (-1, 0) for a ray towards +x, or zero for a ray without length.
            const Vector2f back =
                lengthSquared > kTinyLengthSquared ? Vector2f(-ex / length, -ey / length) : Vector2f();
            for (Collider2D* collider : inside)
                m_Hits.push_back({m_Origin, m_Origin, back, 0.0f, 0.0f, collider});
        }
        // A ray without length keeps just the start hits, which all have the fraction 0 and need
        // no sorting.
        if (lengthSquared > kTinyLengthSquared)
        {
            world.RayCast(this, b2Vec2(m_Origin.x, m_Origin.y), b2Vec2(m_End.x, m_End.y));
            std::sort(m_Hits.begin(), m_Hits.end(),
                      [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
        }
        return int32_t(m_Hits.size());
    }

private:
    Vector2f m_Origin;
    Vector2f m_End;
    int32_t m_LayerMask;
    DepthRange m_Range;
    dynamic_array<RaycastHit2D>& m_Hits;
};

// The swept circle: candidates from the swept box, each child's time of impact, then the
// manifold at the hit poses.
class CircleCast2DQuery : public b2QueryCallback
{
public:
    CircleCast2DQuery(Vector2f origin, Vector2f end, float radius, int32_t layerMask, DepthRange range)
        : m_Origin(origin), m_End(end), m_LayerMask(layerMask), m_Range(range)
    {
        m_Circle.m_radius = radius;
    }
    bool ReportFixture(b2Fixture* fixture) override
    {
        // Only recorded here; Sweep fills in the zeros after the broad phase query has finished.
        if (Accepted(fixture, m_LayerMask, m_Range) != nullptr)
            m_Candidates.push_back({fixture, 0, 0.0f, 0.0f, b2Vec2()});
        return true;
    }
    int32_t Run(b2World& world, int32_t flags, dynamic_array<RaycastHit2D>& hits)
    {
        hits.clear();
        const b2Vec2 origin(m_Origin.x, m_Origin.y);
        const b2Vec2 end(m_End.x, m_End.y);
        b2AABB atOrigin, atEnd;
        // The motion is straight and the circle does not grow, so the box around its first and
        // last positions encloses the whole sweep.
        m_Circle.ComputeAABB(&atOrigin, b2Transform(origin, b2Rot(0.0f)), 0);
        m_Circle.ComputeAABB(&atEnd, b2Transform(end, b2Rot(0.0f)), 0);
        b2AABB swept;
        swept.Combine(atOrigin, atEnd);
        world.QueryAABB(this, swept);
        const bool startInside = StartsInColliders(flags);
        // Sweep does two jobs: it rejects candidates that are not hit, and it writes the fraction,
        // distance and position that the sort and AddHit read.
        std::erase_if(m_Candidates, [&](Candidate& candidate) { return !Sweep(candidate, startInside); });
        std::sort(m_Candidates.begin(), m_Candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.fraction < b.fraction; });
        for (const Candidate& candidate : m_Candidates)
            AddHit(candidate, hits);
        return int32_t(hits.size());
    }

private:
    struct Candidate
    {
        b2Fixture* fixture;
        int32 child;
        float fraction;
        float distance;
        b2Vec2 position;
    };

    bool Sweep(Candidate& candidate, bool startInside) const
    {
        const b2Vec2 origin(m_Origin.x, m_Origin.y);
        const b2Vec2 end(m_End.x, m_End.y);
        const b2Shape* shape = candidate.fixture->GetShape();
        const b2Transform& bodyPose = candidate.fixture->GetBody()->GetTransform();
        bool hit = false;
        for (int32 child = 0; child < shape->GetChildCount(); ++child)
        {
            // Negative means no hit so far; a real fraction lies between 0 and 1.
            float fraction = -1.0f;
            b2DistanceProxy circleProxy, shapeProxy;
            circleProxy.Set(&m_Circle, 0);
            shapeProxy.Set(shape, child);
            if (startInside)
            {
                // Counting the radii makes this the gap between the surfaces, so a value near zero
                // means that the circle touches or overlaps the shape where it starts. The cache
                // count must be 0 because there is no earlier result to start from.
                b2DistanceInput input;
                input.proxyA = circleProxy;
                input.proxyB = shapeProxy;
                input.transformA = b2Transform(origin, b2Rot(0.0f));
                input.transformB = bodyPose;
                input.useRadii = true;
                b2SimplexCache cache;
                cache.count = 0;
                b2DistanceOutput output;
                b2Distance(&output, &cache, &input);
                if (output.distance <= 2.5e-5f)
                    fraction = 0.0f;
            }
            if (fraction < 0.0f)
            {
                b2TOIInput input;
                input.proxyA = circleProxy;
                input.proxyB = shapeProxy;
                // The fields are the local centre, the start and end positions, the start and end
                // angles, and the starting time. The circle travels from origin to end while the
                // collider stands still, so the resulting time is the fraction of the cast.
                input.sweepA = {b2Vec2(0.0f, 0.0f), origin, end, 0.0f, 0.0f, 0.0f};
                input.sweepB = {b2Vec2(0.0f, 0.0f),    bodyPose.p, bodyPose.p, bodyPose.q.GetAngle(),
                                bodyPose.q.GetAngle(), 0.0f};
                input.tMax = 1.0f;
                b2TOIOutput output;
                b2TimeOfImpact(&output, &input);
                // An overlap at the start counts only when start hits are wanted. Otherwise the
                // candidate gets no fraction and is dropped, as it is when the shapes stay apart.
                if (output.state == b2TOIOutput::e_touching ||
                    (output.state == b2TOIOutput::e_overlapped && startInside))
                    fraction = output.t;
            }
            if (fraction < 0.0f)
                continue;
            hit = true;
            candidate.child = child;
            candidate.fraction = fraction;
            // This is the circle's centre at the hit: from (0, 0) to (10, 0), a fraction of 0.25
            // gives (2.5, 0) and a distance of 2.5.
            candidate.position = origin + fraction * (end - origin);
            candidate.distance = (candidate.position - origin).Length();
        }
        return hit;
    }

    void AddHit(const Candidate& candidate, dynamic_array<RaycastHit2D>& hits) const
    {
        // b2Contact::Create is protected: the manifold comes from the shape pair's collide routine.
        const b2Shape* shape = candidate.fixture->GetShape();
        const b2Transform& bodyPose = candidate.fixture->GetBody()->GetTransform();
        const b2Transform circlePose(candidate.position, b2Rot(0.0f));
        b2Manifold manifold;
        // The collide routines take concrete shape types. Polygons and circles are covered; other
        // kinds, such as edges and chains, give no hit from a circle cast.
        if (shape->GetType() == b2Shape::e_polygon)
            b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(shape), bodyPose,
                                      &m_Circle, circlePose);
        else if (shape->GetType() == b2Shape::e_circle)
            b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(shape), bodyPose, &m_Circle,
                             circlePose);
        else
            return;
        if (manifold.pointCount < 1)
            return;
        b2WorldManifold world;
        // Both radii are needed because the world point lies midway between the two surfaces, a
        // polygon's skin included.
        world.Initialize(&manifold, bodyPose, shape->m_radius, circlePose, m_Circle.m_radius);
        // The normal runs from the collider towards the cast circle.
        auto* collider = reinterpret_cast<Collider2D*>(candidate.fixture->GetUserData().pointer);
        const RaycastHit2D hit{Vector2f(candidate.position.x, candidate.position.y),
                               Vector2f(world.points[0].x, world.points[0].y),
                               Vector2f(world.normal.x, world.normal.y),
                               candidate.distance,
                               candidate.fraction,
                               collider};
        // The candidates arrive by rising fraction, so the first hit stored for a collider is its
        // nearest.
        auto same = std::find_if(hits.begin(), hits.end(),
                                 [collider](const RaycastHit2D& h) { return h.collider == collider; });
        if (same == hits.end())
            hits.push_back(hit);
        else if (candidate.fraction < same->fraction)
            *same = hit;
    }

    Vector2f m_Origin;
    Vector2f m_End;
    int32_t m_LayerMask;
    DepthRange m_Range;
    b2CircleShape m_Circle;
    std::vector<Candidate> m_Candidates;
};

Vector2f Normalized(Vector2f v)
{
    const float lengthSquared = v.x * v.x + v.y * v.y;
    // A zero vector comes back unchanged, which makes the cast's end equal its origin.
    if (lengthSquared == 0.0f)
        return v;
    const float length = std::sqrt(lengthSquared);
    return Vector2f(v.x / length, v.y / length);
}

Vector2f EndPoint(Vector2f origin, Vector2f direction, float length)
{
    Vector2f end(origin.x + direction.x * length, origin.y + direction.y * length);
    const float dx = end.x - origin.x;
    const float dy = end.y - origin.y;
    if (!std::isfinite(std::sqrt(dx * dx + dy * dy)))
        end = Vector2f(origin.x + direction.x * kInfiniteRayLength,
                       origin.y + direction.y * kInfiniteRayLength);
    return end;
}

float RayLength(float distance)
{
    return distance == std::numeric_limits<float>::infinity() ? kInfiniteRayLength : distance;
}

int32_t CopyHits(dynamic_array<RaycastHit2D>& found, RaycastHit2D* hits, int32_t maximum, float distance)
{
    // The hits are already sorted, so cutting the list at the maximum drops the farthest ones.
    const int32_t count = std::min(maximum, int32_t(found.size()));
    for (int32_t i = 0; i < count; ++i)
    {
        hits[i] = found[size_t(i)];
        if (distance == std::numeric_limits<float>::infinity())
            hits[i].fraction *= kInfiniteRayLength;
    }
    return count;
}
} // namespace

int32_t Physics2DManager::RaycastAll(Vector2f origin, Vector2f direction, int32_t layerMask, int32_t flags,
                                     dynamic_array<RaycastHit2D>& hits, float distance, float minDepth,
                                     float maxDepth)
{
    // Cleared before the world is checked, so the caller never keeps stale hits beside a count of
    // 0.
    hits.clear();
    if (GetWorld() == nullptr)
        return 0;
    const Vector2f end = EndPoint(origin, Normalized(direction), RayLength(distance));
    Raycast2DQuery(origin, end, layerMask, NormalizedRange(minDepth, maxDepth), hits).Run(*GetWorld(), flags);
    if (distance == std::numeric_limits<float>::infinity())
        for (RaycastHit2D& hit : hits)
            hit.fraction *= kInfiniteRayLength;
    return int32_t(hits.size());
}

int32_t Physics2DManager::Raycast(Vector2f origin, Vector2f direction, int32_t layerMask, int32_t flags,
                                  RaycastHit2D* hits, int32_t maximum, float distance, float minDepth,
                                  float maxDepth)
{
    if (maximum <= 0 || GetWorld() == nullptr)
        return 0;
    dynamic_array<RaycastHit2D> found(kMemTempAlloc);
    const Vector2f end = EndPoint(origin, Normalized(direction), RayLength(distance));
    Raycast2DQuery(origin, end, layerMask, NormalizedRange(minDepth, maxDepth), found)
        .Run(*GetWorld(), flags);
    return CopyHits(found, hits, maximum, distance);
}

Collider2D* Physics2DManager::OverlapPoint(Vector2f point, int32_t layerMask, float minDepth, float maxDepth)
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    return OverlapPointAll(point, layerMask, colliders, minDepth, maxDepth) > 0 ? colliders[0] : nullptr;
}

int32_t Physics2DManager::OverlapPointAll(Vector2f point, int32_t layerMask,
                                          dynamic_array<Collider2D*>& colliders, float minDepth,
                                          float maxDepth)
{
    colliders.clear();
    if (GetWorld() == nullptr)
        return 0;
    OverlapPointQuery2D(point, layerMask, NormalizedRange(minDepth, maxDepth), colliders).Run(*GetWorld());
    return int32_t(colliders.size());
}

int32_t Physics2DManager::CircleCast(Vector2f origin, Vector2f direction, int32_t layerMask,
                                     RaycastHit2D* hits, int32_t maximum, float radius, float distance,
                                     float minDepth, float maxDepth)
{
    // Written as a negated comparison so that a NaN radius is refused along with tiny, zero and
    // negative ones.
    if (!(radius > 1e-4f) || maximum <= 0 || GetWorld() == nullptr)
        return 0;
    const Vector2f unit = Normalized(direction);
    const float length = RayLength(distance);
    const Vector2f end(origin.x + unit.x * length, origin.y + unit.y * length);
    dynamic_array<RaycastHit2D> found(kMemTempAlloc);
    // Flags of 0 leave the choice about colliders around the start to the settings.
    CircleCast2DQuery(origin, end, radius, layerMask, NormalizedRange(minDepth, maxDepth))
        .Run(*GetWorld(), 0, found);
    return CopyHits(found, hits, maximum, distance);
}

int32_t Physics2DManager::CircleCastBatch(const CircleCast2D* casts, int32_t castCount,
                                          CircleCast2DResult* results, int32_t layerMask, int32_t limit)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Misses leave no record, so results and casts do not line up by index: if the second of three
    // casts misses, results[1] belongs to casts[2]. The identifier tells the caller which cast a
    // record came from.
    int32_t written = 0;
    // Room is for limit records: the batch stops once they are written.
    for (int32_t i = 0; i < castCount && written < limit; ++i)
    {
        const CircleCast2D& cast = casts[i];
        const Vector2f along(cast.end.x - cast.start.x, cast.end.y - cast.start.y);
        RaycastHit2D hit;
        // The direction is normalized inside, so the segment's own length is passed as the
        // distance to make the sweep end at cast.end. A maximum of 1 keeps the nearest hit, and
        // the infinite limits leave the depth open.
        if (CircleCast(Vector2f(cast.start.x, cast.start.y), along, layerMask, &hit, 1, cast.radius,
                       std::sqrt(along.x * along.x + along.y * along.y), -kInfinity, kInfinity) == 0)
            continue;
        const float skin = GetPolygonSkinRadius();
        const Rigidbody2D* owner = hit.collider->GetAttachedRigidbody(false);
        results[written++] = {
            cast.identifier,
            Vector3f(hit.centroid.x + hit.normal.x * skin, hit.centroid.y + hit.normal.y * skin, cast.end.z),
            Vector3f(hit.normal.x, hit.normal.y, 0.0f), hit.collider->GetInstanceID(),
            owner != nullptr ? owner->GetInstanceID() : hit.collider->GetInstanceID()};
    }
    return written;
}

int32_t Physics2DManager::GetRayIntersectionAll(const Ray& ray, int32_t layerMask,
                                                dynamic_array<RaycastHit2D>& hits, float distance)
{
    hits.clear();
    if (GetWorld() == nullptr)
        return 0;
    // Made a unit vector so that t below is a distance along the ray; a zero direction stays zero
    // and is turned away by the depth test.
    Vector3f direction = ray.direction;
    const float directionLength = std::sqrt(Dot(direction, direction));
    if (directionLength > 0.0f)
        direction = direction * (1.0f / directionLength);
    const float length = RayLength(distance);
    const float endZ = ray.origin.z + length * direction.z;
    // Each collider is treated as lying in a plane of constant z, so a ray that hardly changes its
    // depth crosses none of them.
    if (std::fabs(ray.origin.z - endZ) <= 1e-6f)
        return 0;
    const Vector2f origin(ray.origin.x, ray.origin.y);
    const Vector2f end(origin.x + length * direction.x, origin.y + length * direction.y);
    // Where the ray meets a collider's plane lies on this projected segment, so a collider that
    // the segment neither crosses nor starts in cannot be hit. The start flag is essential: a ray
    // straight along z projects to a single point, and only the start test finds anything for it.
    dynamic_array<RaycastHit2D> found(kMemTempAlloc);
    Raycast2DQuery(origin, end, layerMask, NormalizedRange(ray.origin.z, endZ), found)
        .Run(*GetWorld(), kStartInColliders);
    const bool forward = endZ > ray.origin.z;
    // Replaces the 2D order by the order in which the ray reaches the depths: rising z when it
    // travels towards +z, falling z otherwise.
    std::sort(found.begin(), found.end(),
              [forward](const RaycastHit2D& a, const RaycastHit2D& b)
              {
                  return forward ? DepthOf(*a.collider) < DepthOf(*b.collider)
                                 : DepthOf(*a.collider) > DepthOf(*b.collider);
              });
    const Ray unitRay{ray.origin, direction};
    for (RaycastHit2D hit : found)
    {
        float t = 0.0f;
        // Finds where the ray meets the plane at the collider's depth. From (0, 0, -8) along (0.6,
        // 0, 0.8), the plane z = 0 is met at t = 10, so the point tested is (6, 0).
        if (!RayPlaneHit(unitRay, Plane{Vector3f(0.0f, 0.0f, 1.0f), -DepthOf(*hit.collider)}, t))
            continue;
        const Vector2f point(origin.x + t * direction.x, origin.y + t * direction.y);
        // Being a candidate shows only that the projected ray passes over the collider somewhere.
        // It may do so before or after reaching the collider's depth, so the exact point is
        // tested.
        if (!hit.collider->OverlapPoint(point))
            continue;
        hit.point = point;
        hit.distance = hit.fraction = distance == std::numeric_limits<float>::infinity() ? t : t / distance;
        hits.push_back(hit);
    }
    return int32_t(hits.size());
}

bool Physics2DManager::GetRayIntersection(const Ray& ray, int32_t layerMask, RaycastHit2D& hit,
                                          float distance)
{
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    if (GetRayIntersectionAll(ray, layerMask, hits, distance) == 0)
        return false;
    // The first hit is the one the ray reaches first. When nothing is hit, the caller's record is
    // left untouched.
    hit = hits[0];
    return true;
}
